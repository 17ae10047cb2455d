// SPDX-License-Identifier: Apache-2.0
// ART's layout, shared by its reader, its recognition evidence and its check:
// four little-endian words (0, width, 0, height), then rows of one bit a
// pixel, each padded to a whole number of 16-bit words.
#pragma once

#include <cstdint>

namespace quorvane::art {

inline constexpr int64_t kHeaderSize = 8;
inline constexpr int kFirstZeroAt = 0, kWidthAt = 2, kSecondZeroAt = 4, kHeightAt = 6;

constexpr int64_t RowBytes(int64_t width) { return (width + 15) / 16 * 2; }

// The largest side a picture of this one-bit format is taken to have: a
// page of clip art, at a printer's resolution.
inline constexpr int kMostSide = 4096;

}  // namespace quorvane::art
