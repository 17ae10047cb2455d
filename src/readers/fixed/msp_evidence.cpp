// SPDX-License-Identifier: Apache-2.0
// MSP: a key, and a header checksum or a size that adds up.
#include <string>

#include "readers/fixed/msp_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Msp(Sample& s) {
    const ByteView& h = s.Head();
    const bool first = h.Holds(0, msp::kKeys[0]);
    if (!first && !h.Holds(0, msp::kKeys[1])) return {};
    const std::string key = "key " + std::string(msp::kKeys[first ? 0 : 1]);
    if (!h.Has(0, msp::kHeaderSize)) return Damaged(s, key + ", but the 32-byte header is cut short");
    const uint16_t width = h.Le16(msp::kWidthAt), height = h.Le16(msp::kHeightAt);
    const std::string seen = key + ", " + Size(width, height);
    if (width == 0 || height == 0) return Damaged(s, seen + ", but the picture is empty");

    // The checksum word makes the first thirteen words XOR to zero.
    uint16_t sum = 0;
    for (size_t off = 0; off < 2 * msp::kChecksumWords; off += 2) sum ^= h.Le16(off);
    if (sum == 0) return Sure(seen + ", header checksum right");

    // Else the size must add up: plain rows, or a map of row lengths.
    int64_t expected = msp::kHeaderSize + height * msp::RowBytes(width);
    if (!first) {
        const ByteView map = s.Look(msp::kHeaderSize, size_t{2} * height);
        if (!map.Has(0, size_t{2} * height)) return Damaged(s, seen + ", but its row map is cut short");
        expected = msp::kHeaderSize + 2 * int64_t{height};
        for (size_t row = 0; row < height; ++row) expected += map.Le16(2 * row);
    }
    if (expected != s.Size()) return Damaged(s, seen + ", but neither the header checksum nor the size adds up");
    return Sure(seen + ", size adds up");
}

}  // namespace quorvane::evidence
