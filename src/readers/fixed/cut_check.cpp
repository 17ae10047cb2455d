// SPDX-License-Identifier: Apache-2.0
// CUT (Dr. Halo): the check of the whole file. After the 6-byte header come
// `height` lines, each a 16-bit count of its bytes and then runs of one byte
// a pixel (count byte: high bit set, one value repeated; clear, that many
// bytes as they are), ended by a count of 0.
#include <algorithm>
#include <cstdint>
#include <string>

#include "readers/fixed/cut_layout.h"
#include "readers/readers.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Id;
using check::Thousands;

using cut::kHeaderSize;

struct CutLine {
    int64_t pixels = 0;
    int64_t end = 0;  // just past its closing 0
    bool closed = false;
};

// Walks the runs of one line from `from`; each run reads a byte, so the
// walk ends by the end of the file.
CutLine WalkLine(BinaryFile& f, int64_t from) {
    f.Seek(from + 1);
    CutLine line;
    while (!f.AtEnd()) {
        const uint8_t control = f.GetByte();
        const int64_t count = control & cut::kCount;
        if (count == 0) {
            line.closed = true;
            break;
        }
        if (control & cut::kRepeat)
            f.GetByte();
        else
            f.Skip(count);
        line.pixels += count;
    }
    line.end = f.Offset();
    return line;
}

}  // namespace

void CutCheck(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kHeaderSize>(c.s);
    if (!c.Need("the header", 0, kHeaderSize)) return;
    c.Claim(Span{0, kHeaderSize}, "Header");
    // Unsigned, as recognition reads them: a picture may be up to 65,535 pixels wide.
    const auto width = h.u16(cut::kWidthAt);
    const auto height = h.u16(cut::kHeightAt);
    if (width == 0 || height == 0) {
        c.Add(Id::BadValue, "the picture is " + Thousands(width) + " × " + Thousands(height) + " pixels",
              Spans{width.span, height.span});
        c.EndsAt(kHeaderSize);
        return;
    }
    BinaryFile& f = c.File();
    int64_t at = kHeaderSize;
    int64_t wrongWidths = 0, firstWrongWidth = -1, wrongCounts = 0, firstWrongCount = -1;
    // A line moves on by at least its count and closing byte.
    for (int64_t row = 0; row < height; ++row) {
        if (at + 2 >= c.Length()) {
            c.Add(Id::Truncated,
                  "the lines end after " + Thousands(row) + " of " + Thousands(height) + ": the file ends at " +
                      At(c.Length()),
                  Span{at, std::max(at + 3, c.Length()) - at});
            return;
        }
        f.Seek(at + 1);
        const auto count = ReadRecord<2>(c.s).u16(0);
        const CutLine line = WalkLine(f, at + 2);
        if (!line.closed) {
            c.Add(Id::Truncated,
                  "line " + Thousands(row + 1) + " of " + Thousands(height) + " at " + At(at) +
                      " runs past the end of the file",
                  Span{at, std::max(line.end, c.Length() + 1) - at});
            return;
        }
        if (line.pixels != width && wrongWidths++ == 0) firstWrongWidth = at;
        if (line.end != at + 2 + count && wrongCounts++ == 0) firstWrongCount = at;
        at = line.end;
    }
    c.Claim(Span{kHeaderSize, at - kHeaderSize}, "Lines");
    if (wrongWidths > 0)
        c.Add(Id::LengthMismatch,
              Thousands(wrongWidths) + " lines do not hold " + Thousands(width) + " pixels, the first at " +
                  At(firstWrongWidth),
              Span{firstWrongWidth, 2});
    if (wrongCounts > 0)
        c.Add(Id::LengthMismatch,
              Thousands(wrongCounts) + " lines' byte counts disagree with their runs, the first at " +
                  At(firstWrongCount),
              Span{firstWrongCount, 2});
    c.EndsAt(at);
}

}  // namespace quorvane
