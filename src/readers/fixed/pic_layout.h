// SPDX-License-Identifier: Apache-2.0
// PC Paint PIC's header layout and blocks, shared by its reader, its
// recognition evidence and its check.
#pragma once

#include <cstdint>

namespace quorvane::pic {

// The 17-byte header: mark, width, height, two offsets, plane info, the
// second mark, video mode, palette type and palette size. Files without the
// second mark stop after the plane info, 11 bytes.
inline constexpr int64_t kHeaderSize = 17;
inline constexpr int64_t kOldHeaderSize = 11;
inline constexpr uint16_t kMark = 0x1234;
inline constexpr uint8_t kNewHeaderMark = 0xFF;
inline constexpr int kWidthAt = 2, kHeightAt = 4, kLeftAt = 6, kTopAt = 8, kPlaneInfoAt = 10, kNewHeaderMarkAt = 11,
                     kVideoAt = 12, kPaletteTypeAt = 13, kPaletteSizeAt = 15;

// Plane info: the high nibble is the planes less one, the low one the bits
// a pixel in one plane.
constexpr int Planes(uint8_t planeInfo) { return planeInfo / 16 + 1; }
constexpr int PlaneBits(uint8_t planeInfo) { return planeInfo % 16; }

// Video modes are the letters A to O; palette types 0 (none) to 4 (VGA).
inline constexpr char kFirstVideo = 'A', kLastVideo = 'O';
inline constexpr int kLastPaletteType = 4;

// After the palette, the number of blocks; each block's head gives its size
// with the head, its size unpacked and its run marker.
inline constexpr int64_t kBlockHeadSize = 5;

}  // namespace quorvane::pic
