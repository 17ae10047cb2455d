// SPDX-License-Identifier: Apache-2.0
// Targa: a header in range, and a size or run-length packets that fill the
// picture; a TRUEVISION-XFILE footer.
#include <iterator>
#include <string>

#include "readers/fixed/tga_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

}  // namespace

bool TargaHeader(const ByteView& h) {
    const uint8_t mapType = h.U8(tga::kMapTypeAt), mapBits = h.U8(tga::kMapBitsAt);
    const uint8_t descriptor = h.U8(tga::kDescriptorAt);
    const tga::ImageType* type = tga::FindImageType(h.U8(tga::kImageTypeAt));
    if (!h.Has(0, tga::kHeaderSize) || mapType > 1 || !type) return false;
    if (h.Le16(tga::kWidthAt) == 0 || h.Le16(tga::kHeightAt) == 0 || !tga::DepthFits(*type, h.U8(tga::kDepthAt)) ||
        (descriptor & tga::kInterleave))
        return false;
    if (type->mapped && mapType != 1) return false;
    // Without a colour map its fields stay 0, but for an entry size some writers fill in.
    const uint16_t mapLength = h.Le16(tga::kMapLengthAt);
    if (mapType == 0) return h.Le16(tga::kMapFirstAt) == 0 && mapLength == 0 && (mapBits == 0 || tga::IsColourBits(mapBits));
    return mapLength > 0 && tga::IsColourBits(mapBits);
}

namespace {

// The fields writers fill in as they leave them: the origin at 0 (or the
// height, for rows from the bottom), and alpha bits the depth holds. An
// uncompressed picture has nothing else that chance bytes would not show:
// only its size, which a carver takes from this very header.
bool FieldsAsWritten(const ByteView& h) {
    const uint16_t y = h.Le16(tga::kYStartAt);
    return h.Le16(tga::kXStartAt) == 0 && (y == 0 || y == h.Le16(tga::kHeightAt)) &&
           tga::AlphaFits(h.U8(tga::kDepthAt), h.U8(tga::kDescriptorAt) & tga::kAlphaBits);
}

// Walks run-length packets over `data`; true when they fill `pixels`
// exactly as the data ends.
bool TargaPacketsFill(const ByteView& data, int64_t pixels, size_t pixelBytes) {
    size_t pos = 0;
    while (pixels > 0 && pos < data.size()) {
        const uint8_t head = data.U8(pos);
        const int64_t count = tga::PacketPixels(head);
        pos += 1 + (head & tga::kRunPacket ? pixelBytes : pixelBytes * count);
        pixels -= count;
    }
    return pixels == 0 && pos == data.size();
}

}  // namespace

std::optional<Finding> Targa(Sample& s) {
    const ByteView& h = s.Head();
    if (!TargaHeader(h)) return {};
    const uint16_t width = h.Le16(tga::kWidthAt), height = h.Le16(tga::kHeightAt);
    const uint8_t type = h.U8(tga::kImageTypeAt), depth = h.U8(tga::kDepthAt);
    const int64_t map = h.U8(tga::kMapTypeAt) * h.Le16(tga::kMapLengthAt) * tga::BytesFor(h.U8(tga::kMapBitsAt));
    const int64_t data = tga::kHeaderSize + h.U8(tga::kIdLengthAt) + map;
    const std::string seen = "image type " + Num(type) + ", " + Size(width, height) + ", " + Count(depth, "bit");
    const int64_t signatureSize = std::ssize(tga::kSignature);
    if (s.Size() >= data + tga::kFooterSize &&
        s.Look(s.Size() - signatureSize, signatureSize).Holds(0, tga::kSignature))
        return Finding{Confidence::High, seen + ", TRUEVISION-XFILE footer"};

    const size_t pixelBytes = tga::BytesFor(depth);
    const int64_t pixels = int64_t{width} * height;
    if (!tga::FindImageType(type)->runLength) {
        if (s.Size() != data + pixels * static_cast<int64_t>(pixelBytes) || !FieldsAsWritten(h)) return {};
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
