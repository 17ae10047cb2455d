// SPDX-License-Identifier: Apache-2.0
// GIF's layout, shared by its reader, its recognition evidence and its check.
// Numbers are little-endian.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane::gif {

// The signature with its version, then the logical screen: width, height,
// flags, background colour, aspect ratio.
inline constexpr std::string_view kSignature = "GIF", kVersion87 = "87a", kVersion89 = "89a";
inline constexpr int64_t kHeaderSize = 13;
inline constexpr int kWidthAt = 6, kHeightAt = 8, kScreenFlagsAt = 10, kBackgroundAt = 11, kAspectAt = 12;

// The flags of the screen and of an image: a colour table follows (top bit)
// of 2^(n + 1) colours of 3 bytes (n, the low three bits); an image may be
// interlaced.
inline constexpr uint8_t kColourTable = 0x80, kInterlaced = 0x40, kColourBits = 0x07;
constexpr int64_t ColourTableSize(int flags) { return int64_t{3} << ((flags & kColourBits) + 1); }

// Each block begins with an introducer; the trailer ends the file.
inline constexpr uint8_t kImageIntroducer = 0x2C, kExtensionIntroducer = 0x21, kTrailer = 0x3B;
// After an image's introducer: left, top, width, height, flags.
inline constexpr int64_t kDescriptorSize = 9;
inline constexpr int kDescriptorFlagsAt = 8;

// The labels of the extensions GIF89a defines.
inline constexpr uint8_t kPlainTextLabel = 0x01, kControlLabel = 0xF9, kCommentLabel = 0xFE, kApplicationLabel = 0xFF;

}  // namespace quorvane::gif
