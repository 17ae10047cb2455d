// SPDX-License-Identifier: Apache-2.0
// Targa: a header in range, and a size or run-length packets that fill the
// picture; a TRUEVISION-XFILE footer.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

bool TargaDepthFits(uint8_t type, uint8_t depth) {
    // Colour-mapped and grey pictures take 8 or 16 bits, true colour 15 to 32.
    return (type & 7) == 2 ? OneOf(depth, 15, 16, 24, 32) : OneOf(depth, 8, 16);
}

bool TargaHeaderFits(const ByteView& h) {
    const uint8_t mapType = h.U8(1), type = h.U8(2), mapBits = h.U8(7), descriptor = h.U8(17);
    if (!h.Has(0, 18) || mapType > 1 || !OneOf(type, 1, 2, 3, 9, 10, 11)) return false;
    if (h.Le16(12) == 0 || h.Le16(14) == 0 || !TargaDepthFits(type, h.U8(16)) || (descriptor & 0xC0)) return false;
    if ((type & 7) == 1 && mapType != 1) return false;
    // Without a colour map its fields stay 0, but for an entry size some writers fill in.
    if (mapType == 0) return h.Le16(3) == 0 && h.Le16(5) == 0 && OneOf(mapBits, 0, 15, 16, 24, 32);
    return h.Le16(5) > 0 && OneOf(mapBits, 15, 16, 24, 32);
}

// Walks run-length packets over `data`; true when they fill `pixels`
// exactly as the data ends.
bool TargaPacketsFill(const ByteView& data, int64_t pixels, size_t pixelBytes) {
    size_t pos = 0;
    while (pixels > 0 && pos < data.size()) {
        const uint8_t head = data.U8(pos);
        const int count = (head & 0x7F) + 1;
        pos += 1 + (head & 0x80 ? pixelBytes : pixelBytes * count);
        pixels -= count;
    }
    return pixels == 0 && pos == data.size();
}

}  // namespace

std::optional<Finding> Targa(Sample& s) {
    const ByteView& h = s.Head();
    if (!TargaHeaderFits(h)) return {};
    const uint16_t width = h.Le16(12), height = h.Le16(14);
    const uint8_t type = h.U8(2), depth = h.U8(16);
    const int64_t data = 18 + h.U8(0) + int64_t{h.Le16(5)} * ((h.U8(7) + 7) / 8) * h.U8(1);
    const std::string seen = "image type " + Num(type) + ", " + Size(width, height) + ", " + Count(depth, "bit");
    if (s.Size() >= data + 26 && s.Look(s.Size() - 18, 18).Holds(0, "TRUEVISION-XFILE.\0"sv))
        return Finding{Confidence::High, seen + ", TRUEVISION-XFILE footer"};

    const size_t pixelBytes = (depth + 7) / 8;
    const int64_t pixels = int64_t{width} * height;
    if (type < 8) {
        if (s.Size() != data + pixels * static_cast<int64_t>(pixelBytes)) return {};
        return Fits(seen + ", size fits");
    }
    if (s.Size() - data > static_cast<int64_t>(kLook)) {
        // Too long to walk: the size must lie between the best and the worst packing.
        const int64_t least = (pixels + 127) / 128 * static_cast<int64_t>(1 + pixelBytes);
        if (s.Size() - data < least || s.Size() - data > pixels * static_cast<int64_t>(1 + pixelBytes)) return {};
        return Finding{Confidence::Low, seen + ", size within run-length bounds"};
    }
    if (!TargaPacketsFill(s.Look(data, kLook), pixels, pixelBytes)) return {};
    return Fits(seen + ", run-length packets fill the picture");
}

}  // namespace quorvane::evidence
