// SPDX-License-Identifier: Apache-2.0
// CUT: run-length lines that give the width.
#include <algorithm>
#include <optional>
#include <string>

#include "readers/fixed/cut_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

// The bytes of one run-length line up to and with its closing 0, and the
// pixels they give; nothing when the line runs off the data.
struct CutLine {
    size_t bytes;
    int pixels;
};
std::optional<CutLine> CutLineAt(const ByteView& d, size_t start) {
    int pixels = 0;
    for (size_t pos = start; d.Has(pos, 1);) {
        const uint8_t op = d.U8(pos++);
        if (op == 0) return CutLine{pos - start, pixels};
        pixels += op & cut::kCount;
        pos += op & cut::kRepeat ? 1 : op;
    }
    return std::nullopt;
}

}  // namespace

bool CutHeader(const ByteView& h) {
    // Width and height are unsigned: a picture may be up to 65535 wide.
    if (!h.Has(0, cut::kHeaderSize) || h.Le16(cut::kWidthAt) < 1 || h.Le16(cut::kHeightAt) < 1 ||
        h.Le16(cut::kReservedAt) != 0)
        return false;
    // Its first line, where the bytes at hand hold it, gives the width: what
    // chance bytes with a zero word in place seldom do, and cheap to tell
    // before a carver walks them.
    const uint16_t length = h.Le16(cut::kHeaderSize);
    const auto line = CutLineAt(h, cut::kHeaderSize + 2);
    return !line || ((length == line->bytes || length == line->bytes + 2) && line->pixels == h.Le16(cut::kWidthAt));
}

std::optional<Finding> Cut(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t width = h.Le16(cut::kWidthAt), height = h.Le16(cut::kHeightAt);
    if (!CutHeader(h)) return {};
    // Each line: its length, then runs giving `width` pixels and a closing 0.
    const ByteView d = s.Look(cut::kHeaderSize, kLook);
    const bool wholeFile = s.Size() - cut::kHeaderSize <= static_cast<int64_t>(kLook);
    size_t pos = 0;
    int lines = 0;
    while (lines < height && d.Has(pos, 2)) {
        const uint16_t length = d.Le16(pos);
        auto line = CutLineAt(d, pos + 2);
        if (!line) break;
        if ((length != line->bytes && length != line->bytes + 2) || line->pixels != width) return {};
        pos += 2 + line->bytes;
        ++lines;
    }
    if (lines < std::min<int>(height, 2) || (wholeFile && lines < height)) return {};
    return Fits(Size(width, height) + ", " + Count(lines, "run-length line") + " of " + Count(width, "pixel"));
}

}  // namespace quorvane::evidence
