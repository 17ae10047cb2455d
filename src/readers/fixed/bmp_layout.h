// SPDX-License-Identifier: Apache-2.0
// BMP's header layout, shared by its reader and its recognition evidence.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvane::bmp {

// The file header ("BM", file size, reserved words, pixel data offset).
inline constexpr int kFileHeaderSize = 14;

// The sizes of the OS/2 and Windows information headers, versions 1 to 5.
inline constexpr std::array<uint32_t, 8> kInfoHeaderSizes = {12, 16, 40, 52, 56, 64, 108, 124};
inline constexpr uint32_t kOs2InfoHeaderSize = 12;

constexpr bool IsInfoHeaderSize(uint32_t size) {
    return std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), size) != kInfoHeaderSizes.end();
}

// Where planes and bit count sit in an information header: OS/2's has 16-bit
// width and height, the others 32-bit ones.
constexpr int PlanesAt(uint32_t infoSize) { return infoSize == kOs2InfoHeaderSize ? 8 : 12; }
constexpr int BitsAt(uint32_t infoSize) { return PlanesAt(infoSize) + 2; }
// Fields of the Windows information headers (40 bytes and longer).
inline constexpr int kWidthAt = 4, kHeightAt = 8, kCompressionAt = 16, kSizeImageAt = 20, kClrUsedAt = 32;

// Compression 3 (bit fields) in a 40-byte header: three colour masks follow it.
inline constexpr int kBitFields = 3, kMasksSize = 12;
// Compression 4 and 5: the pixel data is a whole JPEG or PNG, the bit count 0.
constexpr bool IsEmbedded(uint32_t compression) { return compression == 4 || compression == 5; }

}  // namespace quorvane::bmp
