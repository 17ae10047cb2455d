// SPDX-License-Identifier: Apache-2.0
// WPG's header layout and record heads, shared by its reader, its
// recognition evidence and its check.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane::wpg {

using namespace std::string_view_literals;

// The 16-byte file header: the WordPerfect mark, the first record's offset,
// product and file type, major and minor version, encryption key, reserved.
inline constexpr int64_t kHeaderSize = 16;
inline constexpr std::string_view kMark = "\xFFWPC"sv;
inline constexpr int kFirstRecordAt = 4, kProductAt = 8, kFileTypeAt = 9, kMajorAt = 10, kMinorAt = 11,
                     kEncryptionAt = 12, kReservedAt = 14;
inline constexpr uint8_t kProduct = 1;      // WordPerfect
inline constexpr uint8_t kFileType = 0x16;  // graphics; WordPerfect documents share the mark
inline constexpr uint8_t kFirstVersion = 1, kSecondVersion = 2;

// Version 1 record types.
inline constexpr uint8_t kBitmapRecord = 0x0B;
inline constexpr uint8_t kColourMapRecord = 0x0E;
inline constexpr uint8_t kStartRecord = 0x0F;
inline constexpr uint8_t kEndRecord = 0x10;
// The second bitmap form starts its data with a rotation angle and the four
// corner coordinates, five words, before width, height and bits.
inline constexpr uint8_t kSecondFormBitmapRecord = 0x14;
inline constexpr int64_t kSecondFormPlacement = 10;

// Version 2 records begin with a class byte and a type byte, then an
// extension and the data length, both in the length form below.
inline constexpr uint8_t kSecondVersionStartRecord = 0x01;
inline constexpr uint8_t kSecondVersionEndRecord = 0x02;

// A number in the length form: one byte below 255; else (255) a
// little-endian word after it; a word with its top bit set holds the high
// 15 bits of a 31-bit number whose low 16 bits follow in a second word.
struct Length {
    int64_t value = 0;
    int64_t fieldSize = 0;  // 1, 3 or 5 bytes
};

// `byte` and `word` read on from the field's first byte; the form decides
// how many of them are read.
template <class Byte, class Word>
Length ReadLength(Byte byte, Word word) {
    const int64_t a = byte();
    if (a < 255) return {a, 1};
    const int64_t w1 = word();
    if (w1 < 0x8000) return {w1, 3};
    const int64_t w2 = word();
    return {(w1 - 0x8000) << 16 | w2, 5};
}

}  // namespace quorvane::wpg
