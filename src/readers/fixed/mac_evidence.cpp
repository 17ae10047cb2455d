// SPDX-License-Identifier: Apache-2.0
// MacPaint: a MacBinary header of type PNTG, or a raw picture whose 720 rows
// unpack.
#include <algorithm>
#include <optional>
#include <string>

#include "readers/fixed/mac_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// Unpacks `rows` rows of `rowBytes` each, no packet crossing a row's end.
// Returns the bytes used, or nothing when the data does not unpack so.
std::optional<size_t> PackBitsRows(const ByteView& data, int rows, int rowBytes) {
    size_t pos = 0;
    for (int row = 0; row < rows; ++row) {
        for (int done = 0; done < rowBytes;) {
            if (!data.Has(pos, 1)) return std::nullopt;
            const int n = static_cast<int8_t>(data.U8(pos++));
            if (n == -128) continue;
            const int count = n >= 0 ? n + 1 : 1 - n;
            pos += n >= 0 ? static_cast<size_t>(count) : 1;
            done += count;
            if (done > rowBytes || pos > data.size()) return std::nullopt;
        }
    }
    return pos;
}

}  // namespace

std::optional<Finding> MacBinaryPaint(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, mac::kMacBinaryHeader) || !h.Holds(mac::kTypeAt, mac::kPaintType)) return {};
    if (!mac::IsMacBinaryHeader([&h](int i) { return h.U8(i); })) return {};
    const uint32_t dataFork = h.Be32(mac::kDataForkAt);
    if (dataFork > s.Size() - mac::kMacBinaryHeader) return {};
    return Sure("MacBinary header of type PNTG, data fork of " + Num(dataFork) + " bytes");
}

bool RawMacPaintHeader(const ByteView& h) {
    // Its patterns may all be 0 (netpbm writes none), so the rows must begin
    // with something other than zeros: no packer writes a row of zeros so.
    // The reserved bytes after the patterns are 0, which chance bytes before
    // data that unpacks trivially (runs of FF) seldom are.
    constexpr size_t kLook = 16;
    if (!h.Has(0, mac::kPaintHeader + kLook) || !mac::IsPaintVersion(h.Be32(0))) return false;
    const auto reserved = h.Bytes().subspan(mac::kReservedAt, mac::kPaintHeader - mac::kReservedAt);
    const auto rows = h.Bytes().subspan(mac::kPaintHeader, kLook);
    return std::all_of(reserved.begin(), reserved.end(), [](uint8_t b) { return b == 0; }) &&
           std::any_of(rows.begin(), rows.end(), [](uint8_t b) { return b != 0; });
}

std::optional<Finding> RawMacPaint(Sample& s) {
    constexpr int kRows = mac::kRows, kRowBytes = mac::kRowBytes, kHeader = mac::kPaintHeader;
    const ByteView& h = s.Head();
    const uint32_t version = h.Be32(0);
    if (!RawMacPaintHeader(h)) return {};
    if (s.Size() < kHeader + 2 * kRows || s.Size() > kHeader + (kRowBytes + 1) * kRows + kHeader) return {};
    auto used = PackBitsRows(s.Look(kHeader, kLook), kRows, kRowBytes);
    // What follows the picture is at most the padding to a whole block.
    if (!used || s.Size() - kHeader - static_cast<int64_t>(*used) >= kHeader) return {};
    return Fits("version " + Num(version) + ", 720 rows of 576 pixels unpack");
}

}  // namespace quorvane::evidence
