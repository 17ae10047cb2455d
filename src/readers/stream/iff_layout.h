// SPDX-License-Identifier: Apache-2.0
// IFF ILBM: the FORM and its chunks, and the bitmap header (BMHD), shared by
// the reader, the recognition evidence and the check. Numbers are big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvane::iff {

// "FORM", the size of what follows, the FORM's type.
inline constexpr std::string_view kForm = "FORM";
inline constexpr std::string_view kIlbm = "ILBM";  // planes, row by row
inline constexpr std::string_view kPbm = "PBM ";   // one byte a pixel
inline constexpr int64_t kFormHeader = 12;
inline constexpr int kFormSizeAt = 4, kFormTypeAt = 8;
// A chunk: four characters, the size of its data, the data and a pad byte
// when the size is odd.
inline constexpr int64_t kChunkHeader = 8;

// The chunks a picture is read from: its bitmap header, colour map, display
// mode (Amiga) and picture data.
inline constexpr std::string_view kBmhd = "BMHD", kCmap = "CMAP", kCamg = "CAMG", kBody = "BODY";

// BMHD: its size and where its fields sit.
inline constexpr uint32_t kBmhdSize = 20;
inline constexpr int kWidthAt = 0, kHeightAt = 2, kLeftAt = 4, kTopAt = 6, kPlanesAt = 8, kMaskingAt = 9,
                     kCompressionAt = 10, kXAspectAt = 14, kPageWidthAt = 16, kPageHeightAt = 18;

// Masking values 0..3, as the listing names them; 1 stores a plane of its own.
inline constexpr std::array<std::string_view, 4> kMaskings = {
    "No mask present", "Mask present", "Mask w/transparent color", "Lasso mask"};
inline constexpr int kMaskPlane = 1;

// Compression: none, ByteRun1 (PackBits), or Atari DPaint's vertical
// run-length coding, whose BODY holds a VDAT chunk a plane.
inline constexpr int kUncompressed = 0, kByteRun1 = 1, kVertical = 2;
inline constexpr std::string_view kVerticalChunk = "VDAT";

}  // namespace quorvane::iff
