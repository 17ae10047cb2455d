// SPDX-License-Identifier: Apache-2.0
// CUT's layout, shared by its reader, its recognition evidence and its check.
#pragma once

#include <cstdint>

namespace quorvane::cut {

// The 6-byte header: width, height and a reserved word.
inline constexpr int64_t kHeaderSize = 6;
inline constexpr int kWidthAt = 0, kHeightAt = 2, kReservedAt = 4;

// Each line: a word counting its bytes, then runs, each led by a control
// byte: the low seven bits count pixels, the top bit makes them one value
// repeated rather than that many bytes as they are. A count of 0 ends the line.
inline constexpr uint8_t kRepeat = 0x80, kCount = 0x7F;

}  // namespace quorvane::cut
