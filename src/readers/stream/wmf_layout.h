// SPDX-License-Identifier: Apache-2.0
// The Windows metafile's header layouts and record heads, shared by its
// reader, its recognition evidence and its check.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::wmf {

using namespace std::string_view_literals;

// The optional placeable header: key, handle, bounding box (left, top,
// right, bottom), units per inch, reserved, and a checksum that is the XOR
// of the ten words before it.
inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr int64_t kPlaceableSize = 22;
inline constexpr int kLeftAt = 6, kTopAt = 8, kRightAt = 10, kBottomAt = 12, kUnitsPerInchAt = 14, kChecksumAt = 20;

// The metafile header: type, header size in words, version, file size in
// words, number of objects, largest record in words, number of parameters.
inline constexpr int64_t kMetaHeaderSize = 18;
inline constexpr int64_t kMetaHeaderWords = kMetaHeaderSize / 2;
inline constexpr int kTypeAt = 0, kHeaderWordsAt = 2, kVersionAt = 4, kSizeAt = 6, kObjectsAt = 10,
                     kMaxRecordAt = 12, kParametersAt = 16;
inline constexpr int16_t kMemoryMetafile = 1, kDiskMetafile = 2;
inline constexpr int16_t kNoDibVersion = 0x0100, kDibVersion = 0x0300;
inline constexpr std::array<int16_t, 2> kTypes = {kMemoryMetafile, kDiskMetafile};
inline constexpr std::array<int16_t, 2> kVersions = {kNoDibVersion, kDibVersion};
constexpr bool IsType(int16_t t) { return std::find(kTypes.begin(), kTypes.end(), t) != kTypes.end(); }
constexpr bool IsVersion(int16_t v) { return std::find(kVersions.begin(), kVersions.end(), v) != kVersions.end(); }

// Each record: its size in words (32 bits) and its function, then the
// parameters. The closing record is the head alone, of function 0.
inline constexpr int64_t kRecordHeadWords = 3;
inline constexpr uint16_t kClosingFunction = 0x0000;
inline constexpr std::string_view kClosingRecord = "\3\0\0\0\0\0"sv;

}  // namespace quorvane::wmf
