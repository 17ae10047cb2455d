// SPDX-License-Identifier: Apache-2.0
// PCX's header layout, shared by its reader, its recognition evidence and its
// check.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvane::pcx {

// The 128-byte header: manufacturer, version, encoding, bits a pixel in one
// plane, the window's edges, resolutions, then the planes, the bytes a line
// of one plane takes and the palette type.
inline constexpr int64_t kHeaderSize = 128;
inline constexpr int kManufacturerAt = 0, kVersionAt = 1, kEncodingAt = 2, kBitsAt = 3;
inline constexpr int kXMinAt = 4, kYMinAt = 6, kXMaxAt = 8, kYMaxAt = 10, kHResolutionAt = 12, kVResolutionAt = 14;
inline constexpr int kPlanesAt = 65, kLineBytesAt = 66, kPaletteTypeAt = 68;

inline constexpr uint8_t kManufacturer = 10;
// The paint program's releases that wrote a header; 5 is the one of 256-colour pictures.
inline constexpr std::array<uint8_t, 5> kVersions = {0, 2, 3, 4, 5};
inline constexpr uint8_t kVgaVersion = 5;
constexpr bool IsVersion(uint8_t v) { return std::find(kVersions.begin(), kVersions.end(), v) != kVersions.end(); }

inline constexpr uint8_t kPlain = 0, kRunLength = 1;  // encodings
inline constexpr std::array<uint8_t, 4> kBitsPerPlane = {1, 2, 4, 8};
constexpr bool IsBitsPerPlane(uint8_t b) {
    return std::find(kBitsPerPlane.begin(), kBitsPerPlane.end(), b) != kBitsPerPlane.end();
}
inline constexpr int16_t kColourPalette = 1, kGreyPalette = 2;

// The bytes a line of `width` pixels needs in one plane; the stored line
// length may be longer (it is even).
constexpr int64_t LineBytesNeeded(int64_t width, int64_t bits) { return (width * bits + 7) / 8; }

}  // namespace quorvane::pcx
