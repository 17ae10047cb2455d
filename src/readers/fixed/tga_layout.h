// SPDX-License-Identifier: Apache-2.0
// Targa's header layout, image types, packets and footer, shared by its
// reader, its recognition evidence and its check.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::tga {

using namespace std::string_view_literals;

// The 18-byte header: image ID length, colour map type, image type, the
// colour map's first entry, length and entry bits, the picture's origin,
// width, height, bits a pixel and the image descriptor.
inline constexpr int64_t kHeaderSize = 18;
inline constexpr int kIdLengthAt = 0, kMapTypeAt = 1, kImageTypeAt = 2, kMapFirstAt = 3, kMapLengthAt = 5,
                     kMapBitsAt = 7, kXStartAt = 8, kYStartAt = 10, kWidthAt = 12, kHeightAt = 14, kDepthAt = 16,
                     kDescriptorAt = 17;

struct ImageType {
    uint8_t code;
    std::string_view name;
    bool mapped, grey, runLength;
};
inline constexpr ImageType kImageTypes[] = {
    {1, "Uncompressed palette-driven", true, false, false},
    {2, "Uncompressed RGB", false, false, false},
    {3, "Uncompressed monochrome", false, true, false},
    {9, "Run-length encoded palette-driven", true, false, true},
    {10, "Run-length encoded RGB", false, false, true},
    {11, "Run-length encoded monochrome", false, true, true},
};
constexpr const ImageType* FindImageType(uint8_t code) {
    for (const ImageType& t : kImageTypes)
        if (t.code == code) return &t;
    return nullptr;
}

// Colour map entries and true-colour pixels take 15 to 32 bits; mapped and
// grey pixels 8 or 16.
inline constexpr std::array<uint8_t, 4> kColourBits = {15, 16, 24, 32};
constexpr bool IsColourBits(uint8_t bits) {
    return std::find(kColourBits.begin(), kColourBits.end(), bits) != kColourBits.end();
}
constexpr bool DepthFits(const ImageType& type, uint8_t depth) {
    return type.mapped || type.grey ? depth == 8 || depth == 16 : IsColourBits(depth);
}
constexpr int64_t BytesFor(int64_t bits) { return (bits + 7) / 8; }

// Image descriptor bits: line order, pixel order within a line, and the
// interleaving of version 1, which version 2 leaves 0.
inline constexpr uint8_t kTopFirst = 32, kRightToLeft = 16, kInterleave = 0xC0, kAlphaBits = 0x0F;
// The alpha bits a pixel of `depth` bits has: none, or as writers set them
// (8 of 32, 1 of 16 for 5-5-5-1, 8 of 16 for grey with alpha).
constexpr bool AlphaFits(uint8_t depth, uint8_t alpha) {
    return alpha == 0 || (depth == 32 && alpha == 8) || (depth == 16 && (alpha == 1 || alpha == 8));
}

// A run-length packet's head: the top bit makes a run of one pixel, the low
// seven bits give the pixels less one.
inline constexpr uint8_t kRunPacket = 0x80;
constexpr int64_t PacketPixels(uint8_t head) { return (head & 0x7F) + 1; }

// The version 2 footer: extension and developer area offsets, then the
// signature with its dot and zero.
inline constexpr int64_t kFooterSize = 26;
inline constexpr int64_t kSignatureAt = 8;
inline constexpr std::string_view kSignature = "TRUEVISION-XFILE.\0"sv;

}  // namespace quorvane::tga
