// SPDX-License-Identifier: Apache-2.0
// HRZ's layout, shared by its reader, its recognition evidence and its check:
// no header, a raw picture of a fixed size, so the size is its only mark.
#pragma once

#include <cstdint>

namespace quorvane::hrz {

inline constexpr int64_t kWidth = 256, kHeight = 240;
inline constexpr int64_t kPixelBytes = 3;  // a six-bit sample for each of red, green and blue
inline constexpr int64_t kFileSize = kWidth * kHeight * kPixelBytes;
inline constexpr uint8_t kLargestSample = 63;

}  // namespace quorvane::hrz
