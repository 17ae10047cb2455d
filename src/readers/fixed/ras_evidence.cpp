// SPDX-License-Identifier: Apache-2.0
// Sun raster: the magic number and a whole header.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> SunRaster(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\x59\xA6\x6A\x95"sv)) return {};
    if (!h.Has(0, 32)) return Damaged(s, "magic number 59A66A95, but the 32-byte header is cut short");
    const uint32_t width = h.Be32(4), height = h.Be32(8), depth = h.Be32(12), type = h.Be32(20), map = h.Be32(24);
    const std::string seen = "magic number 59A66A95, " + Size(width, height) + ", " + Count(depth, "bit");
    if (width == 0 || height == 0) return Damaged(s, seen + ", but the picture is empty");
    if (!OneOf(depth, 1u, 4u, 8u, 24u, 32u)) return Damaged(s, seen + ", but no raster has that depth");
    // Types 0 to 5, and 0xFFFF for an experimental one; colour maps none, RGB or raw.
    if ((type > 5 && type != 0xFFFF) || map > 2) return Damaged(s, seen + ", but of an unknown type or colour map type");
    return Sure(seen);
}

}  // namespace quorvane::evidence
