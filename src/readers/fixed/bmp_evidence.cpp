// SPDX-License-Identifier: Apache-2.0
// BMP: the mark BM, a known information header and one plane; or, without
// the file header (a DIB as the clipboard holds it), an information header
// whose picture fills the file.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "readers/fixed/bmp_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// What in the information header of `info` bytes at `at` is out of range,
// as evidence says it ("a width of 0 and a bit count of 7"); empty when
// width, height, planes and bit count all fit.
std::string OutOfRange(const ByteView& h, uint32_t info, size_t at) {
    const bool os2 = info == bmp::kOs2InfoHeaderSize;
    const int64_t width = os2 ? h.Le16(at + bmp::kOs2WidthAt) : static_cast<int32_t>(h.Le32(at + bmp::kWidthAt));
    const int64_t height = os2 ? h.Le16(at + bmp::kOs2HeightAt) : static_cast<int32_t>(h.Le32(at + bmp::kHeightAt));
    const uint16_t planes = h.Le16(at + bmp::PlanesAt(info)), bits = h.Le16(at + bmp::BitsAt(info));
    const uint32_t compression = os2 ? 0 : h.Le32(at + bmp::kCompressionAt);
    std::string faults;
    const auto add = [&faults](const std::string& fault) { faults += (faults.empty() ? "" : " and ") + fault; };
    if (width < 1) add("a width of " + Num(width));
    if (height == 0) add("a height of 0");  // negative: the rows go top down
    if (planes != 1) add(Count(planes, "plane"));
    if (bits == 0 && !bmp::IsEmbedded(compression)) add("a bit count of 0 without JPEG or PNG data");
    if (bits != 0 && std::ranges::find(bmp::kBitCounts, bits) == std::end(bmp::kBitCounts))
        add("a bit count of " + Num(bits));
    return faults;
}

// The information header at `at`, all in range. Returns its size, 0 when it
// does not fit.
uint32_t InfoHeaderFits(const ByteView& h, size_t at) {
    const uint32_t info = h.Le32(at);
    if (!bmp::IsInfoHeaderSize(info) || !h.Has(at, bmp::BitsAt(info) + 2)) return 0;
    return OutOfRange(h, info, at).empty() ? info : 0;
}

// The bytes a headerless DIB's colour table, masks and pixels take after its
// information header; 0 when they cannot be told or could not fit in
// `fileSize` bytes.
int64_t DibDataSize(const ByteView& h, uint32_t info, int64_t fileSize) {
    const bool os2 = info == bmp::kOs2InfoHeaderSize;
    const int64_t width = os2 ? h.Le16(bmp::kOs2WidthAt) : static_cast<int32_t>(h.Le32(bmp::kWidthAt));
    const int64_t height = os2 ? h.Le16(bmp::kOs2HeightAt) : std::abs(int64_t{static_cast<int32_t>(h.Le32(bmp::kHeightAt))});
    const uint16_t bits = h.Le16(bmp::BitsAt(info));
    const uint32_t compression = os2 ? 0 : h.Le32(bmp::kCompressionAt);
    if (width < 1 || height < 1 || compression > 6) return 0;
    const uint32_t used = os2 ? 0 : h.Le32(bmp::kClrUsedAt);
    if (used > 256 && bits <= 8) return 0;
    const int64_t colours = bits <= 8 && bits > 0 ? (used ? used : int64_t{1} << bits) : 0;
    int64_t size = colours * bmp::ColourEntrySize(info) +
                   (info == bmp::kWindowsInfoHeaderSize && compression == bmp::kBitFields ? bmp::kMasksSize : 0);
    if (compression == 0 || compression == bmp::kBitFields) {
        const int64_t rowBytes = bmp::RowBytes(width, bits);
        if (rowBytes == 0 || height > fileSize / rowBytes) return 0;  // and the product cannot overflow
        return size + rowBytes * height;
    }
    const uint32_t stored = h.Le32(bmp::kSizeImageAt);
    return stored ? size + stored : 0;
}

}  // namespace

std::optional<Finding> Bmp(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, bmp::kMark) || !h.Has(0, 30)) return {};
    const uint32_t info = h.Le32(bmp::kFileHeaderSize), pixels = h.Le32(bmp::kPixelOffsetAt);
    if (!bmp::IsInfoHeaderSize(info)) return {};
    const std::string seen = "mark BM, information header of " + Num(info) + " bytes";
    // The mark and a known header size say BMP; a damaged one is named with what does not fit.
    if (const std::string faults = OutOfRange(h, info, bmp::kFileHeaderSize); !faults.empty())
        return Damaged(s, seen + ", but " + faults);
    if (pixels < bmp::kFileHeaderSize + info || pixels > s.Size())
        return Damaged(s, seen + ", but its pixel data at " + Num(pixels) + " lies outside the file or in its headers");
    const uint16_t bits = h.Le16(bmp::kFileHeaderSize + bmp::BitsAt(info));
    if (bits == 0) {
        const bool jpeg = h.Le32(bmp::kFileHeaderSize + bmp::kCompressionAt) == bmp::kJpeg;
        return Sure(seen + ", embedded " + (jpeg ? "JPEG" : "PNG"));
    }
    return Sure(seen + ", " + Count(bits, "bit"));
}

bool HeaderlessDibHeader(const ByteView& h) { return InfoHeaderFits(h, 0) != 0; }

std::optional<Finding> HeaderlessDib(Sample& s) {
    const ByteView& h = s.Head();
    const uint32_t info = InfoHeaderFits(h, 0);
    if (info == 0) return {};
    const int64_t data = DibDataSize(h, info, s.Size());
    if (data == 0 || s.Size() != info + data) return {};
    return Fits("no file header, information header of " + Num(info) + " bytes, " +
                Count(h.Le16(bmp::BitsAt(info)), "bit") + ", size fits");
}

}  // namespace quorvane::evidence
