// SPDX-License-Identifier: Apache-2.0
// MSP's header layout, shared by its reader, its recognition evidence and its
// check.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::msp {

// The 32-byte header: two key words, width, height, screen and printer
// aspects, ..., a checksum as its thirteenth word that makes the first
// thirteen XOR to 0. Version 2 files follow it with a map of each row's
// stored length.
inline constexpr int64_t kHeaderSize = 32;
inline constexpr int kWidthAt = 4, kHeightAt = 6;
inline constexpr int kChecksumWords = 13;

// The key words spell "DanM" in version 1 files and "LinS" in version 2.
inline constexpr std::array<std::string_view, 2> kKeys = {"DanM", "LinS"};
// The version whose key `first` (the first four bytes) is; 0 for neither.
constexpr int VersionOf(std::string_view first) {
    for (size_t i = 0; i < kKeys.size(); ++i)
        if (first == kKeys[i]) return static_cast<int>(i) + 1;
    return 0;
}

// A row: the width in bits, rounded up to bytes.
constexpr int64_t RowBytes(int64_t width) { return (width + 7) / 8; }

}  // namespace quorvane::msp
