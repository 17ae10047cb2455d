// SPDX-License-Identifier: Apache-2.0
// Sun raster's header layout, shared by its reader, its recognition evidence
// and its check.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::ras {

using namespace std::string_view_literals;

// Eight big-endian 32-bit numbers: magic number, width, height, bits a
// pixel, image size, type, colour map type, colour map length.
inline constexpr int64_t kHeaderSize = 32;
inline constexpr uint32_t kMagic = 0x59A66A95;
inline constexpr std::string_view kMagicBytes = "\x59\xA6\x6A\x95"sv;
inline constexpr int kWidthAt = 4, kHeightAt = 8, kDepthAt = 12, kLengthAt = 16, kTypeAt = 20, kMapTypeAt = 24,
                     kMapLengthAt = 28;

// Types: rows as the header gives them (old, standard, byte-encoded, RGB),
// or a picture of another format (TIFF, IFF, experimental).
enum Type : int32_t { kOld = 0, kStandard = 1, kByteEncoded = 2, kRgb = 3, kTiff = 4, kIff = 5, kExperimental = 0xFFFF };
inline constexpr std::array<int32_t, 4> kRowTypes = {kOld, kStandard, kByteEncoded, kRgb};
inline constexpr std::array<int32_t, 3> kForeignTypes = {kTiff, kIff, kExperimental};
constexpr bool IsType(int64_t type) { return (type >= kOld && type <= kIff) || type == kExperimental; }

enum MapType : int32_t { kMapNone = 0, kMapRgb = 1, kMapRaw = 2 };

// Byte-encoded data: 0x80, a count and a byte repeat that byte count + 1
// times; 0x80 then 0 is one 0x80.
inline constexpr uint8_t kEscape = 0x80;

// Rows are padded to 16 bits.
constexpr int64_t RowBytes(int64_t width, int64_t depth) { return (width * depth + 15) / 16 * 2; }

}  // namespace quorvane::ras
