// SPDX-License-Identifier: Apache-2.0
// ART: a header of a plausible size that fits a one-bit picture, whose rows
// are padded with zero bits.
#include <algorithm>
#include <string>

#include "readers/fixed/art_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// The bits that pad the rows to whole words are 0, as every writer known
// leaves them and chance bytes seldom do: a byte's worth of them at least,
// unless the width needs none. Only the size speaks otherwise, and a carver,
// which takes the size from the header, cannot weigh that. The first rows
// tell: a file cut short and followed by another keeps them.
bool PaddingClear(Sample& s, uint16_t width, uint16_t height) {
    constexpr int64_t kPadBits = 8;
    const int64_t rowBytes = art::RowBytes(width), pad = rowBytes * 8 - width;
    if (pad == 0) return true;
    const int64_t rows = (kPadBits + pad - 1) / pad;
    const ByteView d = s.Look(art::kHeaderSize, rows * rowBytes);
    if (rows > height || !d.Has(0, static_cast<size_t>(rows * rowBytes))) return false;
    const size_t firstPadByte = width / 8;
    for (int64_t row = 0; row < rows; ++row) {  // ends after the rows that hold a byte's worth
        const size_t at = static_cast<size_t>(row * rowBytes);
        if (d.U8(at + firstPadByte) & (0xFF >> (width % 8))) return false;
        for (size_t b = firstPadByte + 1; b < static_cast<size_t>(rowBytes); ++b)  // ends at the row's end
            if (d.U8(at + b) != 0) return false;
    }
    return true;
}

}  // namespace

bool ArtHeader(const ByteView& h) {
    return h.Has(0, art::kHeaderSize) && h.Le16(art::kFirstZeroAt) == 0 && h.Le16(art::kSecondZeroAt) == 0 &&
           h.Le16(art::kWidthAt) != 0 && h.Le16(art::kHeightAt) != 0;
}

std::optional<Finding> Art(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t width = h.Le16(art::kWidthAt), height = h.Le16(art::kHeightAt);
    if (!ArtHeader(h)) return {};
    if (width > art::kMostSide || height > art::kMostSide) return {};
    if (s.Size() != art::kHeaderSize + height * art::RowBytes(width) || !PaddingClear(s, width, height)) return {};
    return Fits(Size(width, height) + ", size fits one bit a pixel, padding bits 0");
}

}  // namespace quorvane::evidence
