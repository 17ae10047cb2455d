// SPDX-License-Identifier: Apache-2.0
// GEM IMG's header layout and line operations, shared by its reader, its
// recognition evidence and its check.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane::img {

using namespace std::string_view_literals;

// Big-endian words: version, header length in words, planes, pattern length,
// pixel width and height (microns), picture width and height; a ninth word,
// when the header length says so, gives the colour model.
inline constexpr int64_t kFixedWords = 8;
inline constexpr int kVersionAt = 0, kHeaderWordsAt = 2, kPlanesAt = 4, kPatternLengthAt = 6, kWidthAt = 12,
                     kHeightAt = 14;

// XIMG, the extended header: after the fixed words, "XIMG" and a word for
// the colour model, then, when the header is that long, the palette: three
// words (red, green, blue) for each of the 2^planes colours.
inline constexpr int kXimgAt = 16;
inline constexpr std::string_view kXimg = "XIMG";
inline constexpr int64_t kXimgWords = kFixedWords + 3;
inline constexpr int kMostPalettePlanes = 8;
constexpr int64_t XimgPaletteWords(int planes) { return kXimgWords + 3 * (int64_t{1} << planes); }

// The operations of a plane's row: 00 n and a pattern repeated n times
// (00 00 FF n, before a line, gives the next line n times), 80 n and n bytes
// as they are, else a solid run of the low seven bits' bytes.
inline constexpr uint8_t kPatternRun = 0x00, kBitString = 0x80, kSolidCount = 0x7F;
inline constexpr std::string_view kLineRepeat = "\0\0\xFF"sv;

// A plane's row: the width in bits, rounded up to bytes.
constexpr int64_t RowBytes(int64_t width) { return (width + 7) / 8; }

}  // namespace quorvane::img
