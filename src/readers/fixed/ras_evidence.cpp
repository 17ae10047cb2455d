// SPDX-License-Identifier: Apache-2.0
// Sun raster: the magic number and a whole header.
#include <string>

#include "readers/fixed/ras_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> SunRaster(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, ras::kMagicBytes)) return {};
    if (!h.Has(0, ras::kHeaderSize)) return Damaged(s, "magic number 59A66A95, but the 32-byte header is cut short");
    const uint32_t width = h.Be32(ras::kWidthAt), height = h.Be32(ras::kHeightAt), depth = h.Be32(ras::kDepthAt);
    const uint32_t type = h.Be32(ras::kTypeAt), map = h.Be32(ras::kMapTypeAt);
    const std::string seen = "magic number 59A66A95, " + Size(width, height) + ", " + Count(depth, "bit");
    if (width == 0 || height == 0) return Damaged(s, seen + ", but the picture is empty");
    if (!OneOf(depth, 1u, 4u, 8u, 24u, 32u)) return Damaged(s, seen + ", but no raster has that depth");
    // Types 0 to 5, and 0xFFFF for an experimental one; colour maps none, RGB or raw.
    if (!ras::IsType(type) || map > ras::kMapRaw) return Damaged(s, seen + ", but of an unknown type or colour map type");
    return Sure(seen);
}

}  // namespace quorvane::evidence
