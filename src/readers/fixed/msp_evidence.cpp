// MSP: a key, and a header checksum or a size that adds up.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

std::optional<Finding> Msp(Sample& s) {
    const ByteView& h = s.Head();
    const bool first = h.Holds(0, "DanM");
    if (!(first || h.Holds(0, "LinS")) || !h.Has(0, 32)) return {};
    const uint16_t width = h.Le16(4), height = h.Le16(6);
    if (width == 0 || height == 0) return {};
    const std::string seen = std::string("key ") + (first ? "DanM" : "LinS") + ", " + Size(width, height);

    // The checksum word makes the first thirteen words XOR to zero.
    uint16_t sum = 0;
    for (size_t off = 0; off < 26; off += 2) sum ^= h.Le16(off);
    if (sum == 0) return Sure(seen + ", header checksum right");

    // Else the size must add up: plain rows, or a map of row lengths.
    int64_t expected = 32 + static_cast<int64_t>(height) * ((width + 7) / 8);
    if (!first) {
        const ByteView map = s.Look(32, size_t{2} * height);
        if (!map.Has(0, size_t{2} * height)) return {};
        expected = 32 + 2 * int64_t{height};
        for (size_t row = 0; row < height; ++row) expected += map.Le16(2 * row);
    }
    if (expected != s.Size()) return {};
    return Sure(seen + ", size adds up");
}

}  // namespace quorvane::evidence
