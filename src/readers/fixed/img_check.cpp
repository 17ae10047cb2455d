// SPDX-License-Identifier: Apache-2.0
// GEM IMG: the check of the whole file. A header of big-endian words whose
// second gives its length, then the picture line by line: each line holds
// one row per plane of (width + 7) / 8 bytes, made of solid runs, pattern
// runs and bit strings, and a line may be preceded by a count of repeats.
#include <cstdint>
#include <string>

#include "readers/fixed/img_layout.h"
#include "readers/readers.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

using check::At;
using check::Id;
using check::Thousands;

using img::kFixedWords;

struct ImgHeader {
    Field<int32_t> version, words, planes, patternLength, pixelWidth, pixelHeight, width, height;
};

struct LineWalk {
    int64_t lines = 0;
    int64_t crossings = 0;
    int64_t firstCrossing = -1;
    int64_t misplacedRepeats = 0;
    int64_t firstMisplacedRepeat = -1;
};

// Says what the header holds that no reader can go on from. False when the
// lines cannot be walked.
bool HeaderFits(check::CheckState& c, const ImgHeader& h) {
    if (h.version != 1)
        c.Add(Id::Unusual, "the version is " + Thousands(h.version) + "; writers give 1", h.version.span);
    if (h.words < kFixedWords) {
        c.Add(Id::BadValue, check::Severity::Error,
              "the header length is " + Thousands(h.words) + " words, less than the 8 its own fields take",
              h.words.span);
        return false;
    }
    if (!c.Need("the header", 0, h.words * 2)) return false;
    c.Claim(Span{0, h.words * 2}, "Header");
    if (h.planes == 0) {
        c.Add(Id::BadValue, check::Severity::Error, "the number of planes is 0", h.planes.span);
        return false;
    }
    if (h.patternLength == 0)
        c.Add(Id::BadValue, "the pattern length is 0: pattern runs give no bytes", h.patternLength.span);
    if (h.width == 0 || h.height == 0) {
        c.Add(Id::BadValue,
              "the picture is " + Thousands(h.width) + " × " + Thousands(h.height) + " pixels: it has no lines",
              Spans{h.width.span, h.height.span});
        return false;
    }
    return true;
}

// Walks the lines from the current position until `height` are given or
// the file ends. Each item reads at least one byte, so the walk ends.
LineWalk WalkLines(check::CheckState& c, const ImgHeader& h) {
    BinaryFile& f = c.File();
    const int64_t rowBytes = img::RowBytes(h.width);
    LineWalk walk;
    int64_t planeRows = 0;  // rows of the current line done
    int64_t filled = 0;     // bytes of the current plane's row
    int64_t repeat = 1;     // times the line being walked counts
    while (walk.lines < h.height && !f.AtEnd()) {
        const int64_t at = f.Offset();
        const uint8_t b = f.GetByte();
        int64_t count = 0;
        if (b == img::kPatternRun) {
            const uint8_t n = f.GetByte();
            if (n == 0x00) {  // 00 00 FF n: the next line n times
                f.GetByte();
                repeat = f.GetByte();
                if ((planeRows != 0 || filled != 0) && walk.misplacedRepeats++ == 0) walk.firstMisplacedRepeat = at;
                continue;
            }
            count = n * int64_t{h.patternLength};
            f.Skip(h.patternLength);
        } else if (b == img::kBitString) {
            count = f.GetByte();
            f.Skip(count);
        } else {
            count = b & img::kSolidCount;
        }
        if (filled + count > rowBytes && walk.crossings++ == 0) walk.firstCrossing = at;
        filled += count;
        planeRows += filled / rowBytes;
        filled %= rowBytes;
        if (planeRows >= h.planes) {
            walk.lines += repeat + (planeRows / h.planes - 1);
            planeRows %= h.planes;
            repeat = 1;
        }
    }
    return walk;
}

}  // namespace

void ImgCheck(check::CheckState& c) {
    c.s.IntelOrder = false;
    c.File().Seek(1);
    if (!c.Need("the header", 0, kFixedWords * 2)) return;
    ImgHeader h;
    for (Field<int32_t>* word : {&h.version, &h.words, &h.planes, &h.patternLength, &h.pixelWidth, &h.pixelHeight,
                                 &h.width, &h.height})
        *word = GetWordField(c.s);
    if (!HeaderFits(c, h)) {
        c.EndsAt(std::max<int64_t>(h.words, kFixedWords) * 2);
        return;
    }
    const int64_t from = h.words * 2;
    BinaryFile& f = c.File();
    f.Seek(from + 1);
    const LineWalk walk = WalkLines(c, h);
    const int64_t end = f.Offset();
    c.Claim(Span{from, std::min(end, c.Length()) - from}, "Lines");
    if (walk.crossings > 0)
        c.Add(Id::BadData, check::Severity::Warning,
              Thousands(walk.crossings) + " runs go on past the end of their plane's row of " +
                  Thousands(img::RowBytes(h.width)) + " bytes, the first at " + At(walk.firstCrossing),
              Span{walk.firstCrossing, 1});
    if (walk.misplacedRepeats > 0)
        c.Add(Id::BadData, check::Severity::Warning,
              Thousands(walk.misplacedRepeats) + " line repeats stand inside a line, the first at " +
                  At(walk.firstMisplacedRepeat),
              Span{walk.firstMisplacedRepeat, 4});
    if (walk.lines < h.height || end > c.Length()) {
        c.Add(Id::Truncated,
              "the lines end after " + Thousands(walk.lines) + " of " + Thousands(h.height) +
                  ": the file ends at " + At(c.Length()),
              Span{from, std::max(end, c.Length() + 1) - from});
        return;
    }
    c.EndsAt(end);
}

}  // namespace quorvane
