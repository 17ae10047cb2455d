// SPDX-License-Identifier: Apache-2.0
// MacPaint: a MacBinary header of type PNTG, or a raw picture whose 720 rows
// unpack.
#include <optional>
#include <string>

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
    if (!h.Has(0, 128) || !h.Holds(65, "PNTG")) return {};
    const uint8_t nameLength = h.U8(1);
    if (h.U8(0) != 0 || nameLength < 1 || nameLength > 63 || h.U8(74) != 0 || h.U8(82) != 0) return {};
    if (h.Be32(83) > s.Size() - 128) return {};
    return Sure("MacBinary header of type PNTG, data fork of " + Num(h.Be32(83)) + " bytes");
}

std::optional<Finding> RawMacPaint(Sample& s) {
    constexpr int kRows = 720, kRowBytes = 72, kHeader = 512;
    const ByteView& h = s.Head();
    const uint32_t version = h.Be32(0);
    if (!h.Has(0, kHeader) || (version != 0 && version != 2 && version != 3)) return {};
    if (s.Size() < kHeader + 2 * kRows || s.Size() > kHeader + (kRowBytes + 1) * kRows + kHeader) return {};
    auto used = PackBitsRows(s.Look(kHeader, kLook), kRows, kRowBytes);
    // What follows the picture is at most the padding to a whole block.
    if (!used || s.Size() - kHeader - static_cast<int64_t>(*used) >= kHeader) return {};
    return Fits("version " + Num(version) + ", 720 rows of 576 pixels unpack");
}

}  // namespace quorvane::evidence
