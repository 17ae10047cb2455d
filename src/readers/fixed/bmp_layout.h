// SPDX-License-Identifier: Apache-2.0
// BMP's header layout, shared by its reader, its recognition evidence and its
// check.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::bmp {

// The file header: the mark, the file size, two reserved words, the pixel
// data offset.
inline constexpr int kFileHeaderSize = 14;
inline constexpr std::string_view kMark = "BM";
inline constexpr int kFileSizeAt = 2, kFirstReservedAt = 6, kSecondReservedAt = 8, kPixelOffsetAt = 10;

// The sizes of the OS/2 and Windows information headers, versions 1 to 5.
inline constexpr std::array<uint32_t, 8> kInfoHeaderSizes = {12, 16, 40, 52, 56, 64, 108, 124};
inline constexpr uint32_t kOs2InfoHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte colours
inline constexpr uint32_t kWindowsInfoHeaderSize = 40;
inline constexpr uint32_t kV5InfoHeaderSize = 124;

constexpr bool IsInfoHeaderSize(uint32_t size) {
    return std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), size) != kInfoHeaderSizes.end();
}

// Where planes and bit count sit in an information header: OS/2's has 16-bit
// width and height, the others 32-bit ones.
constexpr int PlanesAt(uint32_t infoSize) { return infoSize == kOs2InfoHeaderSize ? 8 : 12; }
constexpr int BitsAt(uint32_t infoSize) { return PlanesAt(infoSize) + 2; }
// Fields of the Windows information headers (40 bytes and longer).
inline constexpr int kWidthAt = 4, kHeightAt = 8, kCompressionAt = 16, kSizeImageAt = 20, kClrUsedAt = 32;
// The OS/2 1.x header's 16-bit width and height.
inline constexpr int kOs2WidthAt = 4, kOs2HeightAt = 6;

// A bare DIB, as the clipboard keeps it, begins with its information header:
// no mark, a known size and one plane where the planes sit. `first` is the
// file's first bytes as a record.
template <class Head>
bool StartsWithInfoHeader(const Head& first) {
    const uint32_t info = first.u32(0);
    return first.text(0, kMark.size()).value != kMark && IsInfoHeaderSize(info) && first.u16(PlanesAt(info)) == 1;
}

// The bit counts a pixel may have.
inline constexpr int kBitCounts[] = {1, 2, 4, 8, 16, 24, 32, 64};

// Compression codes of the Windows headers.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };
// Bit fields in a 40-byte header: three colour masks follow it.
inline constexpr int kMasksSize = 12;
// Compression 4 and 5: the pixel data is a whole JPEG or PNG, the bit count 0.
constexpr bool IsEmbedded(uint32_t compression) { return compression == kJpeg || compression == kPng; }

// A colour table entry: blue, green, red, and a fourth byte after the OS/2
// 1.x header.
constexpr int ColourEntrySize(uint32_t infoSize) { return infoSize == kOs2InfoHeaderSize ? 3 : 4; }

// Uncompressed rows are padded to 4 bytes.
constexpr int64_t RowBytes(int64_t width, int64_t bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace quorvane::bmp
