// SPDX-License-Identifier: Apache-2.0
// Windows metafiles: the placeable key, or a plain header whose size ends on
// the closing record.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

std::optional<Finding> PlaceableWmf(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xD7\xCD\xC6\x9A"sv)) return {};
    const uint16_t type = h.Le16(22);
    if (!h.Has(0, 40) || (type != 1 && type != 2) || h.Le16(24) != 9)
        return Damaged(s, "placeable key 9AC6CDD7, but no metafile header follows it");
    return Sure("placeable key 9AC6CDD7, then a metafile header");
}

std::optional<Finding> PlainWmf(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t type = h.Le16(0), version = h.Le16(4);
    if (!h.Has(0, 18) || !OneOf(type, 1, 2) || h.Le16(2) != 9 || !OneOf(version, 0x100, 0x300)) return {};
    // The size in words must end on the closing record: 3 words, function 0.
    const int64_t end = 2 * int64_t{h.Le32(6)};
    if (end < 18 + 6 || end > s.Size() || !s.Look(end - 6, 6).Holds(0, "\3\0\0\0\0\0"sv)) return {};
    return Fits("metafile header of type " + Num(type) + ", version " + Hex(version) + ", closing record at " +
                Num(end - 6));
}

}  // namespace quorvane::evidence
