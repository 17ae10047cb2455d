// SPDX-License-Identifier: Apache-2.0
// MacPaint and its MacBinary wrapper, shared by the reader, the recognition
// evidence and the check. Numbers in both are big-endian.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane::mac {

// The MacBinary header: 128 bytes, then the parts below, each padded to 128.
inline constexpr int64_t kMacBinaryHeader = 128;
inline constexpr int64_t kBlock = 128;
inline constexpr int kNameAt = 1;  // a length byte, then up to 63 characters
inline constexpr int kNameField = 64;
inline constexpr int kLongestName = 63;
inline constexpr int kTypeAt = 65, kCreatorAt = 69;
inline constexpr int kZeroAt = 0, kZero2At = 74, kZero3At = 82;  // bytes that must be zero
inline constexpr int kDataForkAt = 83, kResourceForkAt = 87;     // 32-bit sizes
inline constexpr int kCreatedAt = 91, kModifiedAt = 95;          // seconds since 1904
// MacBinary II: the Finder's "get info" comment (after the resource fork), a
// secondary header (right after this header), the version that wrote the
// file, and the CRC of bytes 0..123.
inline constexpr int kCommentAt = 99, kSecondaryHeaderAt = 120;  // 16-bit sizes
inline constexpr int kWrittenByAt = 122, kCrcAt = 124;
inline constexpr int kMacBinaryII = 129;
inline constexpr int kCrcCovers = 124;
inline constexpr std::string_view kPaintType = "PNTG";

// Whether 128 bytes, given by `byte(i)`, are a MacBinary header: version 0,
// a name of 1 to 63 characters and the two other bytes that must be zero. A
// bare MacPaint file starts with its version long, whose second byte is 0.
template <class ByteAt>
constexpr bool IsMacBinaryHeader(ByteAt byte) {
    const int nameLength = byte(kNameAt);
    return byte(kZeroAt) == 0 && nameLength >= 1 && nameLength <= kLongestName && byte(kZero2At) == 0 &&
           byte(kZero3At) == 0;
}

constexpr int64_t Padded(int64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

// The picture: a 512-byte header (version, 38 patterns, reserved), then 720
// rows of 576 pixels, 72 bytes each packed with PackBits. MacPaint writes
// whole 512-byte blocks.
inline constexpr int64_t kPaintHeader = 512;
inline constexpr int64_t kReservedAt = 4 + 38 * 8;  // past the version and the patterns: writers leave it 0
inline constexpr int64_t kPaintBlock = 512;
inline constexpr int64_t kRows = 720, kRowBytes = 72, kWidth = 576;
// Version 0 uses the default patterns, 2 and 3 its own.
constexpr bool IsPaintVersion(uint32_t version) { return version == 0 || version == 2 || version == 3; }

}  // namespace quorvane::mac
