// SPDX-License-Identifier: Apache-2.0
// JPEG's marker codes, shared by its reader, its recognition evidence and its
// check. A marker is 0xFF and one of these codes; fill bytes 0xFF may come
// before it.
#pragma once

#include <cstdint>

#include "shell/name_table.h"

namespace quorvane::jpg {

inline constexpr uint8_t kMarker = 0xFF;
inline constexpr uint8_t kTem = 0x01;
inline constexpr uint8_t kDht = 0xC4;
inline constexpr uint8_t kJpg = 0xC8;
inline constexpr uint8_t kDac = 0xCC;
inline constexpr uint8_t kRst0 = 0xD0;
inline constexpr uint8_t kRst7 = 0xD7;
inline constexpr uint8_t kSoi = 0xD8;
inline constexpr uint8_t kEoi = 0xD9;
inline constexpr uint8_t kSos = 0xDA;
inline constexpr uint8_t kDqt = 0xDB;
inline constexpr uint8_t kDri = 0xDD;
inline constexpr uint8_t kCom = 0xFE;

// The frame-header (SOFn) codes and their process names.
inline constexpr Named<int16_t> kProcesses[] = {
    {0xC0, "Baseline"},
    {0xC1, "Extended sequential"},
    {0xC2, "Progressive"},
    {0xC3, "Lossless"},
    {0xC5, "Differential sequential"},
    {0xC6, "Differential progressive"},
    {0xC7, "Differential lossless"},
    {0xC9, "Extended sequential, arithmetic coding"},
    {0xCA, "Progressive, arithmetic coding"},
    {0xCB, "Lossless, arithmetic coding"},
    {0xCD, "Differential sequential, arithmetic coding"},
    {0xCE, "Differential progressive, arithmetic coding"},
    {0xCF, "Differential lossless, arithmetic coding"},
};

constexpr bool IsFrame(int code) { return FindName(kProcesses, static_cast<int16_t>(code)) != nullptr; }
// What a frame's code says of its process: arithmetic coding from 0xC9 (no
// Huffman tables), spectral bands in the progressive ones, samples coded
// one by one in the lossless ones, a hierarchical picture in the
// differential ones.
constexpr bool IsArithmetic(int code) { return code >= 0xC9; }
constexpr bool IsProgressive(int code) { return (code & 3) == 2; }
constexpr bool IsLossless(int code) { return (code & 3) == 3; }
constexpr bool IsDifferential(int code) { return (code & 4) != 0; }

constexpr bool IsRestart(int code) { return code >= kRst0 && code <= kRst7; }
// Codes reserved for extensions: 0x02..0xBF.
constexpr bool IsReserved(int code) { return code >= 0x02 && code < 0xC0; }

// A DCT block is 8 by 8 samples.
inline constexpr int kBlockSide = 8;

}  // namespace quorvane::jpg
