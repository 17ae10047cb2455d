// SPDX-License-Identifier: Apache-2.0
// JPEG: the check of the whole file. From the start-of-image marker, marker
// by marker to the end-of-image marker: every segment by its length, the
// frame header before the first scan, the tables a scan needs, and each
// scan's entropy-coded data walked to the marker that ends it, its restart
// markers in order. Nothing is decoded.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "readers/readers.h"
#include "readers/stream/jpg_layout.h"
#include "shell/check.h"
#include "shell/format.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

using check::Id;
using check::Severity;

using namespace jpg;

constexpr uint8_t kStuffed = 0x00;  // 0xFF 0x00 in scan data is a data byte 0xFF
constexpr int kMaxSampling = 4;     // sampling factors run from 1 to 4
constexpr int32_t kUnknownInterval = -1;  // a DRI segment too short to say it

std::string Code(uint8_t code) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0xFF") + kDigits[code >> 4] + kDigits[code & 15];
}

// A component of the frame, with its sampling factors (0 when out of range).
struct Sampling {
    bool present = false;
    uint8_t h = 0, v = 0;
};

struct Frame {
    uint8_t code = 0;
    uint16_t width = 0, lines = 0;
    int maxH = 1, maxV = 1;
    bool countable = false;  // its MCUs can be counted from the header
    std::array<Sampling, 256> component{};  // by component identifier
};

struct JpgWalkState {
    std::optional<Frame> frame;
    bool huffman = false;
    bool quantisation = false;
    bool impliedTablesSaid = false;
    int scans = 0;
    int32_t restartInterval = 0;  // in MCUs, as the last DRI segment said; 0: none
    int64_t scanMcus = 0;          // the MCUs of the scan being walked; 0: not known
};

// Blocks of 8 samples that `samples` at `factor` of the largest factor `most` fill.
int64_t Blocks(int64_t samples, int factor, int most) {
    const int64_t per = int64_t{kBlockSide} * most;
    return (samples * factor + per - 1) / per;
}

// The MCUs of a scan of the components `ids`: one block of its
// component each when the scan holds one, the frame's largest sampling
// factors' worth of samples each when it interleaves several. 0 where the
// frame's process or header leaves them uncounted: lossless and
// hierarchical pictures, a height left to a DNL segment.
int64_t ScanMcus(const Frame& f, std::span<const uint8_t> ids) {
    if (!f.countable || ids.empty()) return 0;
    if (ids.size() == 1) {
        const Sampling one = f.component[ids[0]];
        return Blocks(f.width, one.h, f.maxH) * Blocks(f.lines, one.v, f.maxV);
    }
    return Blocks(f.width, 1, f.maxH) * Blocks(f.lines, 1, f.maxV);
}

// The segment whose length word sits at `at` (the marker 2 bytes before it),
// when it lies in the file: its length, or 0 after a finding.
int32_t SegmentLength(check::CheckState& c, uint8_t code, int64_t at) {
    const std::string what = "the " + Code(code) + " segment";
    if (!c.Need(what, at - 2, 4)) return 0;
    c.File().Seek(at + 1);
    const auto length = GetWordField(c.s);
    if (length < 2) {
        c.Add(Id::BadData, what + " has the length " + check::Thousands(length) + ", below the 2 of its own length field",
              length.span);
        return 0;
    }
    if (!c.Need(what, at - 2, length + 2)) return 0;
    return length;
}

void CheckFrameHeader(check::CheckState& c, JpgWalkState& w, uint8_t code, int64_t at, int32_t length) {
    const auto precision = GetByteField(c.s);
    const auto lines = GetWordField(c.s);
    const auto width = GetWordField(c.s);
    const auto components = GetByteField(c.s);
    if (w.frame) c.Add(Id::Unusual, "a second frame header at " + check::At(at - 2), Span{at - 2, length + 2});
    w.frame.emplace();
    w.frame->code = code;
    const int32_t expected = 8 + 3 * components;
    if (length != expected)
        c.Add(Id::LengthMismatch,
              "the frame header's length is " + check::Thousands(length) + ", its " + check::Thousands(components) +
                  " components make it " + check::Thousands(expected),
              Span{at, 2});
    if (width == 0) c.Add(Id::BadValue, Severity::Error, "the frame is 0 samples wide", width.span);
    if (components == 0) c.Add(Id::BadValue, Severity::Error, "the frame has no components", components.span);
    const bool lossless = IsLossless(code);
    if ((lossless && (precision < 2 || precision > 16)) || (!lossless && precision != 8 && precision != 12))
        c.Add(Id::BadValue, "a sample precision of " + check::Thousands(precision) + " bits", precision.span);
    if (lines == 0) c.Add(Id::Unusual, "the frame's height is left to a DNL segment after the first scan", lines.span);
    Frame& f = *w.frame;
    f.width = width;
    f.lines = lines;
    f.countable = width > 0 && lines > 0 && components > 0 && !lossless && !IsDifferential(code);
    const int present = std::min<int>(components, (length - 8) / 3);
    f.countable = f.countable && present == components;
    for (int i = 0; i < present; ++i) {  // the components the segment holds
        const uint8_t id = GetByte(c.s);
        const auto sampling = GetByteField(c.s);
        c.File().Skip(1);
        const int h = sampling >> 4, v = sampling & 15;
        f.component[id].present = true;
        if (h < 1 || h > kMaxSampling || v < 1 || v > kMaxSampling) {
            c.Add(Id::BadValue, Severity::Error,
                  "component " + check::Thousands(id) + " has the sampling factors " + std::to_string(h) + " × " +
                      std::to_string(v) + ", not 1 to 4",
                  sampling.span);
            f.countable = false;
            continue;
        }
        f.component[id] = {true, static_cast<uint8_t>(h), static_cast<uint8_t>(v)};
        f.maxH = std::max(f.maxH, h);
        f.maxV = std::max(f.maxV, v);
    }
}

// A Huffman (DHT) or quantisation (DQT) segment holds whole tables: each a
// byte of class and identifier, then 16 code counts and the values they
// count, or 64 entries of 1 or 2 bytes.
void CheckTables(check::CheckState& c, uint8_t code, int64_t at, int32_t length) {
    BinaryFile& f = c.File();
    const int64_t end = at + length;
    int64_t pos = at + 2;
    while (pos < end) {  // each table moves `pos` forward by at least 17 bytes or 65
        f.Seek(pos + 1);
        const uint8_t head = f.GetByte();
        int64_t size = 1;
        if (code == kDht) {
            std::array<uint8_t, 16> counts;
            f.Read(counts.data(), counts.size());
            size += 16;
            for (uint8_t n : counts) size += n;
        } else {
            size += (head >> 4 ? 128 : 64);
        }
        if (pos + size > end) {
            c.Add(Id::LengthMismatch,
                  std::string(code == kDht ? "a Huffman" : "a quantisation") + " table at " + check::At(pos) +
                      " needs " + check::Bytes(size) + ", its segment holds " + check::Bytes(end - pos),
                  Span{pos, end - pos});
            return;
        }
        pos += size;
    }
}

// A DRI segment: the restart interval of the scans after it.
void RestartInterval(check::CheckState& c, JpgWalkState& w, int64_t at, int32_t length) {
    if (length != 4)
        c.Add(Id::LengthMismatch, "the restart interval segment's length is " + check::Thousands(length) + ", not 4",
              Span{at, 2});
    w.restartInterval = length >= 4 ? GetWord(c.s) : kUnknownInterval;
}

// A scan header, and the tables it needs.
void CheckScanHeader(check::CheckState& c, JpgWalkState& w, int64_t at, int32_t length) {
    const Span marker{at - 2, 2};
    ++w.scans;
    w.scanMcus = 0;
    if (!w.frame) {
        c.Add(Id::MissingStructure, "scan " + check::Thousands(w.scans) + " comes before any frame header", marker);
        return;
    }
    const auto count = GetByteField(c.s);
    const int32_t expected = 6 + 2 * count;
    if (length != expected) {
        c.Add(Id::LengthMismatch,
              "the scan header's length is " + check::Thousands(length) + ", its " + check::Thousands(count) +
                  " components make it " + check::Thousands(expected),
              Span{at, 2});
        return;
    }
    std::array<uint8_t, 255> ids;
    for (int i = 0; i < count; ++i) {
        const auto id = GetByteField(c.s);
        ids[i] = id;
        GetByte(c.s);
        if (!w.frame->component[id].present)
            c.Add(Id::BadValue, Severity::Error,
                  "scan " + check::Thousands(w.scans) + " names component " + check::Thousands(id) +
                      ", which the frame does not have",
                  id.span);
    }
    const auto start = GetByteField(c.s);
    const auto endBand = GetByteField(c.s);
    const auto approximation = GetByteField(c.s);
    w.scanMcus = ScanMcus(*w.frame, std::span(ids.data(), count));
    const uint8_t frame = w.frame->code;
    const bool bands = IsProgressive(frame) ? start <= endBand && endBand <= 63 && (start > 0 || endBand == 0)
                                            : IsLossless(frame) || (start == 0 && endBand == 63 && approximation == 0);
    if (!bands)
        c.Add(Id::BadValue,
              "scan " + check::Thousands(w.scans) + " codes the spectral band " + check::Thousands(start) + ".." +
                  check::Thousands(endBand) + ", which its frame's process does not allow",
              Span{start.span.offset, 3});
    if (!w.quantisation && !IsLossless(frame))
        c.Add(Id::MissingStructure, "scan " + check::Thousands(w.scans) + " comes before any quantisation table",
              marker);
    if (!w.huffman && !IsArithmetic(frame) && !w.impliedTablesSaid) {
        w.impliedTablesSaid = true;
        c.Add(Id::Unusual,
              "no Huffman table before the first scan: the standard tables are implied, as in a motion-JPEG frame",
              marker);
    }
}

// The number of restart markers in a scan's data against its MCUs: an
// interval of N MCUs puts one between every N, none after the last. Fewer
// mean the data stops early and the rest of the scan is lost (an error, as
// with bytes missing, though the file goes on); more are intervals a reader
// has no MCUs for.
void CheckRestartCount(check::CheckState& c, const JpgWalkState& w, int64_t restarts, Span data) {
    const std::string scan = "scan " + check::Thousands(w.scans);
    if (w.restartInterval == 0) {
        if (restarts > 0)
            c.Add(Id::LengthMismatch,
                  scan + " holds " + check::Thousands(restarts) + " restart markers, but no restart interval is set",
                  data);
        return;
    }
    if (w.scanMcus == 0 || w.restartInterval == kUnknownInterval) return;
    const int64_t intervals = (w.scanMcus + w.restartInterval - 1) / w.restartInterval;
    const std::string mcus =
        check::Thousands(w.scanMcus) + " MCUs in intervals of " + check::Thousands(w.restartInterval);
    if (restarts + 1 < intervals)
        c.Add(Id::LengthMismatch, Severity::Error,
              scan + " ends after " + check::Thousands(restarts + 1) + " of the " + check::Thousands(intervals) +
                  " restart intervals its " + mcus + " make: the rest of it is missing",
              data);
    else if (restarts + 1 > intervals)
        c.Add(Id::LengthMismatch,
              scan + " holds " + check::Thousands(restarts) + " restart markers, where its " + mcus + " need " +
                  check::Thousands(intervals - 1),
              data);
}

// Walks entropy-coded data from the position to the marker that ends it,
// checking that its restart markers cycle RST0..RST7 and that there are as
// many as the scan's MCUs make. Leaves the position on that marker's 0xFF;
// false when the file ends first.
bool WalkScanData(check::CheckState& c, const JpgWalkState& w) {
    BinaryFile& f = c.File();
    const int64_t start = f.Offset();
    int expected = 0;
    int64_t restarts = 0;
    for (;;) {  // each round passes at least one byte; the end of the file ends it
        f.SkipUntilUnfollowed(kMarker, kStuffed);
        const int64_t marker = f.Offset();
        f.GetByte();
        // Fill bytes before a marker are rare: read one by one. A stuffed
        // 0xFF 0x00 is met here only where a buffer ends between its bytes.
        uint8_t code = f.GetByte();
        while (code == kMarker && !f.Eof()) code = f.GetByte();
        if (f.Eof()) {
            c.Add(Id::Truncated,
                  "the data of scan " + check::Thousands(w.scans) +
                      " runs to the end of the file, which has no end-of-image marker",
                  Span{start, c.Length() - start});
            c.Claim({start, c.Length() - start}, "Scan data");
            return false;
        }
        if (code == kStuffed) continue;
        if (!IsRestart(code)) {
            const Span data{start, f.Offset() - 2 - start};
            c.Claim(data, "Scan data");
            CheckRestartCount(c, w, restarts, data);
            f.Seek(f.Pos() - 2);
            return true;
        }
        ++restarts;
        if (code - kRst0 != expected)
            c.Add(Id::OutOfOrder,
                  "restart marker RST" + std::to_string(code - kRst0) + " where RST" + std::to_string(expected) +
                      " comes next: the intervals between are lost",
                  Span{marker, f.Offset() - marker});
        expected = (code - kRst0 + 1) & 7;
    }
}

}  // namespace

void JpgCheck(check::CheckState& c) {
    BinaryFile& f = c.File();
    c.s.IntelOrder = false;
    f.Seek(1);
    const uint8_t first = f.GetByte();
    if (first != kMarker || f.GetByte() != kSoi || f.Eof()) {
        c.Add(Id::MissingStructure, "the file does not begin with the start-of-image marker 0xFFD8", Span{0, 2});
        return;
    }
    JpgWalkState w;
    for (;;) {  // each round passes a marker, so the position only grows; EOI or the end of the file ends it
        const int64_t before = f.Offset();
        const int64_t garbage = f.SkipUntil(kMarker);
        if (garbage > 0)
            c.Add(Id::BadData, Severity::Warning,
                  check::Bytes(garbage) + " that are no marker where a marker should begin", Span{before, garbage});
        const int64_t fillFrom = f.Offset();
        f.GetByte();
        f.SkipWhile(kMarker);
        const uint8_t code = f.GetByte();
        const int64_t at = f.Offset();  // just after the code: the segment's length word
        if (f.Eof()) {
            c.Add(Id::Truncated, "the file ends before the end-of-image marker 0xFFD9", Span{c.Length(), 2});
            return;
        }
        const Span marker{at - 2, 2};
        if (code == kEoi) {
            if (!w.frame) c.Add(Id::MissingStructure, "the image ends without a frame header", marker);
            if (w.scans == 0) c.Add(Id::MissingStructure, "the image ends without a scan", marker);
            c.EndsAt(at);
            return;
        }
        if (code == kStuffed || code == kTem || IsRestart(code) || code == kSoi) {
            c.Add(Id::OutOfOrder, "marker " + Code(code) + " outside scan data", Span{fillFrom, at - fillFrom});
            continue;
        }
        const int32_t length = SegmentLength(c, code, at);
        if (length == 0) return;  // without a length the next marker cannot be found
        const Span segment{at - 2, length + 2};
        c.Claim(segment, "Segment");
        f.Seek(at + 3);  // the segment's body
        if (IsFrame(code))
            CheckFrameHeader(c, w, code, at, length);
        else if (code == kDht || code == kDqt)
            CheckTables(c, code, at, length);
        else if (code == kDri)
            RestartInterval(c, w, at, length);
        else if (IsReserved(code))
            c.Add(Id::UnknownStructure, "a segment with the reserved marker " + Code(code), segment);
        if (code == kDht) w.huffman = true;
        if (code == kDqt) w.quantisation = true;
        if (code == kSos) CheckScanHeader(c, w, at, length);
        f.Seek(at + length + 1);
        if (code == kSos && !WalkScanData(c, w)) return;
    }
}

}  // namespace quorvane
