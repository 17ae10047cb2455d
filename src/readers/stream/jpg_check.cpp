// SPDX-License-Identifier: Apache-2.0
// JPEG: the check of the whole file. From the start-of-image marker, marker
// by marker to the end-of-image marker: every segment by its length, the
// frame header before the first scan, the tables a scan needs, and each
// scan's entropy-coded data walked to the marker that ends it, its restart
// markers in order. Nothing is decoded.
#include <array>
#include <optional>
#include <string>

#include "readers/readers.h"
#include "shell/check.h"
#include "shell/format.h"
#include "shell/primitives.h"

namespace quorvane {

namespace {

using check::Id;
using check::Severity;

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStuffed = 0x00;  // 0xFF 0x00 in scan data is a data byte 0xFF
constexpr uint8_t kTem = 0x01;
constexpr uint8_t kDht = 0xC4;
constexpr uint8_t kJpg = 0xC8;
constexpr uint8_t kDac = 0xCC;
constexpr uint8_t kRst0 = 0xD0;
constexpr uint8_t kRst7 = 0xD7;
constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kDqt = 0xDB;
constexpr uint8_t kDri = 0xDD;

// Frame headers are 0xC0..0xCF but for DHT, JPG and DAC; the processes with
// arithmetic coding (from 0xC9) need no Huffman tables, the progressive ones
// (0xC2, 0xC6, 0xCA, 0xCE) code their scans by spectral bands.
constexpr bool IsFrame(uint8_t code) { return code >= 0xC0 && code <= 0xCF && code != kDht && code != kJpg && code != kDac; }
constexpr bool IsArithmetic(uint8_t code) { return code >= 0xC9; }
constexpr bool IsProgressive(uint8_t code) { return (code & 3) == 2; }
constexpr bool IsLossless(uint8_t code) { return (code & 3) == 3; }
constexpr bool IsRestart(uint8_t code) { return code >= kRst0 && code <= kRst7; }
// Codes the standard reserves: 0x02..0xBF.
constexpr bool IsReserved(uint8_t code) { return code >= 0x02 && code < 0xC0; }

std::string Code(uint8_t code) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0xFF") + kDigits[code >> 4] + kDigits[code & 15];
}

struct Frame {
    uint8_t code = 0;
    std::array<bool, 256> component{};  // by component identifier
};

struct JpgWalkState {
    std::optional<Frame> frame;
    bool huffman = false;
    bool quantisation = false;
    bool impliedTablesSaid = false;
    int scans = 0;
};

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
    for (int i = 0; i < components && 6 + 3 * i + 3 <= length - 2; ++i) {
        w.frame->component[GetByte(c.s)] = true;
        c.File().Skip(2);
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

// A scan header, and the tables it needs.
void CheckScanHeader(check::CheckState& c, JpgWalkState& w, int64_t at, int32_t length) {
    const Span marker{at - 2, 2};
    ++w.scans;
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
    for (int i = 0; i < count; ++i) {
        const auto id = GetByteField(c.s);
        GetByte(c.s);
        if (!w.frame->component[id])
            c.Add(Id::BadValue, Severity::Error,
                  "scan " + check::Thousands(w.scans) + " names component " + check::Thousands(id) +
                      ", which the frame does not have",
                  id.span);
    }
    const auto start = GetByteField(c.s);
    const auto endBand = GetByteField(c.s);
    const auto approximation = GetByteField(c.s);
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

// Walks entropy-coded data from the position to the marker that ends it,
// checking that its restart markers cycle RST0..RST7. Leaves the position on
// that marker's 0xFF; false when the file ends first.
bool WalkScanData(check::CheckState& c, int scan) {
    BinaryFile& f = c.File();
    const int64_t start = f.Offset();
    int expected = 0;
    for (;;) {  // each round passes at least one byte; the end of the file ends it
        f.SkipUntil(kMarker);
        const int64_t marker = f.Offset();
        f.GetByte();
        // Fill bytes before a marker are rare: read one by one, so that a
        // stuffed 0xFF 0x00, met every few hundred bytes, costs no scan.
        uint8_t code = f.GetByte();
        while (code == kMarker && !f.Eof()) code = f.GetByte();
        if (f.Eof()) {
            c.Add(Id::Truncated,
                  "the data of scan " + check::Thousands(scan) + " runs to the end of the file, which has no end-of-image marker",
                  Span{start, c.Length() - start});
            c.Claim({start, c.Length() - start}, "Scan data");
            return false;
        }
        if (code == kStuffed) continue;
        if (!IsRestart(code)) {
            c.Claim({start, f.Offset() - 2 - start}, "Scan data");
            f.Seek(f.Pos() - 2);
            return true;
        }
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
        else if (code == kDri && length != 4)
            c.Add(Id::LengthMismatch, "the restart interval segment's length is " + check::Thousands(length) + ", not 4",
                  Span{at, 2});
        else if (IsReserved(code))
            c.Add(Id::UnknownStructure, "a segment with the reserved marker " + Code(code), segment);
        if (code == kDht) w.huffman = true;
        if (code == kDqt) w.quantisation = true;
        if (code == kSos) CheckScanHeader(c, w, at, length);
        f.Seek(at + length + 1);
        if (code == kSos && !WalkScanData(c, w.scans)) return;
    }
}

}  // namespace quorvane
