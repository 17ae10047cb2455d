// SPDX-License-Identifier: Apache-2.0
// JPEG: the start-of-image check, the JFIF header, then a walk from marker to
// marker that lists frame headers, shows comments and skips every other
// segment by its length, up to the first scan, image start or image end.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "readers/readers.h"
#include "readers/stream/jpg_layout.h"
#include "shell/format.h"
#include "shell/name_table.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using jpg::kProcesses;

constexpr int64_t kFirstSegment = 3;  // file position of the byte after SOI

// What JpgNextMarker gives instead of a code when it has closed the file.
constexpr int16_t kGarbage = -1;    // bytes other than 0xFF came before the marker
constexpr int16_t kEndOfFile = -2;  // the file ended before a marker code

// The codes that end the walk, with the line each leaves.
constexpr Named<int16_t> kEndMarkers[] = {
    {jpg::kSos, "Start of scan"},
    {jpg::kSoi, "Start of image"},
    {jpg::kEoi, "End of image"},
};

// The names of the codes 0xC0..0xFE, for the byte map's names of segments.
constexpr std::array<std::string_view, 0xFF - 0xC0> kMarkerNames = {
    "SOF0",  "SOF1",  "SOF2",  "SOF3",  "DHT",   "SOF5",  "SOF6",  "SOF7",  "JPG",   "SOF9",  "SOF10",
    "SOF11", "DAC",   "SOF13", "SOF14", "SOF15", "RST0",  "RST1",  "RST2",  "RST3",  "RST4",  "RST5",
    "RST6",  "RST7",  "SOI",   "EOI",   "SOS",   "DQT",   "DNL",   "DRI",   "DHP",   "EXP",   "APP0",
    "APP1",  "APP2",  "APP3",  "APP4",  "APP5",  "APP6",  "APP7",  "APP8",  "APP9",  "APP10", "APP11",
    "APP12", "APP13", "APP14", "APP15", "JPG0",  "JPG1",  "JPG2",  "JPG3",  "JPG4",  "JPG5",  "JPG6",
    "JPG7",  "JPG8",  "JPG9",  "JPG10", "JPG11", "JPG12", "JPG13", "COM",
};

constexpr RegionName SegmentName(int16_t code) {
    if (code < 0xC0 || code > 0xFE) return "Segment";
    return RegionName(kMarkerNames[static_cast<size_t>(code - 0xC0)], "segment");
}

constexpr std::array<std::string_view, 3> kDensityUnits = {"None", "Dots per Inch", "Dots per Centimeter"};

// The start-of-image code, or -1 after warning and closing the file; either
// way with where the two bytes sit.
Field<int16_t> JpgCheckSoi(ReaderState& s) {
    const int64_t start = NextOffset(s);
    const int16_t first = GetByte(s);
    const int16_t second = GetByte(s);
    const Span read = SpanSince(s, start);
    if (first == jpg::kMarker && second == jpg::kSoi) return {jpg::kSoi, read};
    Warn(s, "Not a JPEG file", read);
    CloseFile(s);
    return {-1, read};
}

// JfifHeader, the 18 bytes after the start-of-image code; listed only when
// its identifier says JFIF.
void JfifLines(ReaderState& s, const Record<18>& h) {
    const auto identifier = h.text(4, 5);
    if (identifier.value != std::string_view("JFIF\0", 5)) return;
    AppendBare(s, "JFIF Image", identifier.span);
    AppendInfo(s, "Version", Num(h.u8(9)) + "." + Num(h.u8(10)));
    const auto units = h.u8(11);
    AppendInfo(s, "Resolution Units", units < kDensityUnits.size() ? kDensityUnits[units] : "Unknown",
               units.span);
    if (units != 0) {
        AppendInfo(s, "XDensity", Num(h.u16be(12)));
        AppendInfo(s, "YDensity", Num(h.u16be(14)));
    } else {
        AppendInfo(s, "Aspect Ratio", Num(h.u16be(12)) + ":" + Num(h.u16be(14)));
    }
    AppendInfo(s, "XThumbnail", Num(h.u8(16)));
    AppendInfo(s, "YThumbnail", Num(h.u8(17)));
}

// Searches the buffer for the next 0xFF and over any run of fill bytes after
// it; returns the code that follows with where its marker (0xFF and code)
// sits, or kGarbage / kEndOfFile after warning and closing the file, with
// where the garbage or the fruitless search lies. The first 0xFF is read, not
// scanned: it belongs to the marker, and only the fill bytes after it were
// looked for.
Field<int16_t> JpgNextMarker(ReaderState& s) {
    BinaryFile& f = *s.File();
    const int64_t start = f.Offset();
    const int64_t garbage = f.SkipUntil(jpg::kMarker);
    if (!f.AtEnd()) f.GetByte();
    f.SkipWhile(jpg::kMarker);
    if (f.AtEnd()) {
        // A truncated file must not look complete.
        const Span searched{start, f.Offset() - start};
        Warn(s, "Unexpected end of JPEG file", searched);
        CloseFile(s);
        return {kEndOfFile, searched};
    }
    const Span marker{f.Offset() - 1, 2};  // the last fill byte is the marker's own 0xFF
    const int16_t code = GetByte(s);
    if (garbage == 0) return {code, marker};
    const Span junk{start, garbage};
    Warn(s, "Garbage found in JPEG file", junk);
    CloseFile(s);
    return {kGarbage, junk};
}

// The body length of a segment after its self-counting length word, or -1
// after warning and closing the file when that word is below 2.
int32_t JpgBodyLength(ReaderState& s) {
    const auto length = GetWordField(s);
    if (length >= 2) return length - 2;
    Warn(s, "Errroneous JPEG marker length", length.span);
    CloseFile(s);
    return -1;
}

// Each returns false once it has closed the file.
bool JpgSkipSegment(ReaderState& s, int16_t code) {
    const int32_t body = JpgBodyLength(s);
    if (body < 0) return false;
    s.File()->Skip(body, SegmentName(code));
    return true;
}

bool JpgComment(ReaderState& s) {
    const int32_t body = JpgBodyLength(s);
    if (body < 0) return false;
    std::string bytes(static_cast<size_t>(body), '\0');
    const int64_t at = NextOffset(s);
    s.File()->Read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    s.Out.ShowMessage(FileText(ShownText(bytes)), Icon::Information, "JPEG Comment", SpanSince(s, at));
    return true;
}

// `code` is the frame header's marker code, with where the marker sits.
void JpgFrameInfo(ReaderState& s, const Field<int16_t>& code) {
    const int32_t length = GetWord(s);
    const auto precision = GetByteField(s);
    const auto lines = GetWordField(s);
    const auto samplesPerLine = GetWordField(s);
    const auto components = GetByteField(s);
    AppendInfo(s, "Process", NameOr(kProcesses, code, "Unknown"));
    AppendInfo(s, "Width", Num(samplesPerLine));
    AppendInfo(s, "Height", Num(lines));
    AppendInfo(s, "Color components", Num(components));
    AppendInfo(s, "Bits per sample", Num(precision));
    if (length == 8 + 3 * components) {
        s.File()->Skip(3 * components, "Component specifications");  // not listed
        return;
    }
    Warn(s, "Bogus SOF marker length", SpanSince(s, code.span.offset));
    CloseFile(s);
    s.SofAbort = true;
}

void JpgWalk(ReaderState& s) {
    for (;;) {
        const auto code = JpgNextMarker(s);
        if (code == kEndOfFile) return;
        if (code == kGarbage) {
            Warn(s, "Error ocurred", code.span, "JPEG Reader");
            return;
        }
        if (jpg::IsFrame(code)) {
            JpgFrameInfo(s, code);
            if (s.SofAbort) return;
        } else if (const std::string_view* endLine = FindName(kEndMarkers, code)) {
            AppendBare(s, *endLine, code.span);
            s.File()->EndWalk(code == jpg::kSos ? "Scan data" : "Trailing data");
            return;
        } else if (!(code == jpg::kCom ? JpgComment(s) : JpgSkipSegment(s, code))) {
            return;
        }
    }
}

}  // namespace

void JpgInfo(ReaderState& s) {
    s.IntelOrder = false;
    s.SofAbort = false;
    if (!OpenFilePath(s)) return;
    const auto soi = JpgCheckSoi(s);
    if (soi != jpg::kSoi) {
        Warn(s, "Expected SOI marker first", soi.span);
        CloseFile(s);
        return;
    }
    JfifLines(s, ReadRecord<18>(s));
    // The first segment is walked like any other, whatever it is: an Exif
    // APP1, a JFIF APP0 with a thumbnail or a table straight after SOI.
    s.File()->Seek(kFirstSegment);
    JpgWalk(s);
}

}  // namespace quorvane
