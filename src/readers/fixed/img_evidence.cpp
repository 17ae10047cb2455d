// SPDX-License-Identifier: Apache-2.0
// GEM IMG: a header in range whose first lines decode to the width.
#include <algorithm>
#include <optional>
#include <string>

#include "readers/fixed/img_layout.h"
#include "shell/evidence.h"

namespace quorvane::evidence {

namespace {

struct GemLayout {
    int rowBytes, planes, patternLength;
};

// Decodes one plane's row at `pos`. Returns the position after it; `fault`
// is set when the operations overfill the row, and `pos` is left past the
// data when the data ends first.
size_t GemPlaneRow(const ByteView& d, size_t pos, const GemLayout& g, bool& fault) {
    for (int done = 0; done < g.rowBytes && pos < d.size();) {
        const uint8_t op = d.U8(pos++);
        if (op == img::kPatternRun || op == img::kBitString) {
            if (pos >= d.size()) break;  // the data ends before the count
            const uint8_t n = d.U8(pos++);
            // A vertical replication (00 00 FF) inside a row; a pattern run of 0
            // repetitions is odd but harmless.
            fault = d.Holds(pos - 2, img::kLineRepeat);
            done += op == img::kPatternRun ? n * g.patternLength : n;
            pos += op == img::kPatternRun ? static_cast<size_t>(g.patternLength) : n;
        } else {
            done += op & img::kSolidCount;
        }
        if (fault || done > g.rowBytes) {
            fault = true;
            return pos;
        }
        if (done == g.rowBytes && pos <= d.size()) return pos;
    }
    return d.size() + 1;
}

// Counts the whole lines (all planes) the data decodes to, up to `lines`;
// nothing when an operation is wrong before the data ends.
std::optional<int> GemLines(const ByteView& d, const GemLayout& g, int lines) {
    size_t pos = 0;
    int done = 0;
    while (done < lines && pos < d.size()) {
        int repeat = 1;
        if (d.Holds(pos, img::kLineRepeat)) {
            repeat = d.U8(pos + 3);
            pos += 4;
        }
        for (int plane = 0; plane < g.planes; ++plane) {
            bool fault = false;
            pos = GemPlaneRow(d, pos, g, fault);
            if (fault) return std::nullopt;
            if (pos > d.size()) return done;
        }
        done += repeat;
    }
    return done;
}

// An XIMG header may carry the whole palette: 779 words for 256 colours.
bool HoldsPalette(const ByteView& h) {
    const uint16_t planes = h.Be16(img::kPlanesAt);
    return h.Holds(img::kXimgAt, img::kXimg) && planes >= 1 && planes <= img::kMostPalettePlanes &&
           h.Be16(img::kHeaderWordsAt) == img::XimgPaletteWords(planes);
}

}  // namespace

bool GemImgHeader(const ByteView& h) {
    if (!h.Has(0, 2 * img::kFixedWords)) return false;
    const uint16_t version = h.Be16(img::kVersionAt), headerWords = h.Be16(img::kHeaderWordsAt);
    const uint16_t planes = h.Be16(img::kPlanesAt), pattern = h.Be16(img::kPatternLengthAt);
    const bool ximg = h.Holds(img::kXimgAt, img::kXimg);
    if (version < 1 || version > 2 || headerWords < img::kFixedWords || (headerWords > 64 && !HoldsPalette(h)))
        return false;
    if (headerWords > 9 && !ximg) return false;
    if (planes < 1 || (planes > 8 && !OneOf(planes, 16, 24, 32))) return false;
    return pattern >= 1 && pattern <= 8 && h.Be16(img::kWidthAt) != 0 && h.Be16(img::kHeightAt) != 0;
}

std::optional<Finding> GemImg(Sample& s) {
    const ByteView& h = s.Head();
    if (!GemImgHeader(h)) return {};
    const uint16_t version = h.Be16(img::kVersionAt), headerWords = h.Be16(img::kHeaderWordsAt);
    const uint16_t planes = h.Be16(img::kPlanesAt), pattern = h.Be16(img::kPatternLengthAt);
    const uint16_t width = h.Be16(img::kWidthAt), height = h.Be16(img::kHeightAt);

    const int64_t data = 2 * int64_t{headerWords};
    const bool wholeFile = s.Size() - data <= static_cast<int64_t>(kLook);
    const GemLayout layout{static_cast<int>(img::RowBytes(width)), planes, pattern};
    auto lines = GemLines(s.Look(data, kLook), layout, height);
    if (!lines) return {};
    const bool palette = HoldsPalette(h);
    std::string seen = "version " + Num(version) + ", " + Count(planes, "plane") + ", " + Size(width, height);
    if (palette) seen += ", XIMG palette of " + Count(int64_t{1} << planes, "colour");
    if (*lines < std::min<int>(height, 2) || (wholeFile && *lines < height)) {
        // Every operation right, but the data ends early (some writers cut
        // long rows short): the header alone speaks, weakly.
        if (!wholeFile) return {};
        return Finding{Confidence::Low, seen + ", but the data ends after " + Count(*lines, "line")};
    }
    return Fits(seen + ", " + Count(std::min<int>(*lines, height), "line") + " decode");
}

}  // namespace quorvane::evidence
