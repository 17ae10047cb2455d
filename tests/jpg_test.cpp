// SPDX-License-Identifier: Apache-2.0
// The JPEG reader: JFIF header lines, the marker walk, its ends and warnings.
#include <gtest/gtest.h>

#include "shell/info_command.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be16;
using test::Bytes;
using Lines = std::vector<std::string>;

// Start of image and a JFIF APP0 segment, with keyword-like defaults.
struct Jfif {
    // Five bytes including the closing zero. Bytes() counts on that size for the segment length,
    // so a replacement id must also have five.
    std::string id = std::string("JFIF\0", 5);
    // Version, units and thumbnail sizes are written as single bytes, the two densities as 16-bit
    // words. Values must stay within 255 and 65535 respectively.
    int major = 1, minor = 1, units = 0, xDensity = 1, yDensity = 1, xThumb = 0, yThumb = 0;
    std::string thumbnail = {};  // pixel bytes after the 18-byte header

    // The base length 16 is 2 for the length field, 5 for the id, 3 for version and units, 4 for
    // the densities and 2 for the thumbnail size. The length field lies at offset 4 of the result,
    // where one case below overwrites it.
    std::string Bytes() const {
        // The qualified name is needed because this member hides the helper of the same name.
        return test::Bytes({0xFF, 0xD8, 0xFF, 0xE0}) + Be16(16 + static_cast<int>(thumbnail.size())) + id +
               test::Bytes({major, minor, units}) + Be16(xDensity) + Be16(yDensity) +
               test::Bytes({xThumb, yThumb}) + thumbnail;
    }
};

std::string Marker(int code) { return Bytes({0xFF, code}); }
std::string Segment(int code, const std::string& body) {
    // The stored length includes its own two bytes, so an empty body gives 2, the smallest length
    // the reader accepts.
    return Marker(code) + Be16(static_cast<int>(body.size()) + 2) + body;
}
// A frame header with `nf` components; `lf` overrides its length field.
std::string Sof(int code, int width, int height, int nf = 3, int precision = 8, int lf = -1) {
    // Height is written before width, the reverse of the parameter order and of the listed lines.
    std::string body = Bytes({precision}) + Be16(height) + Be16(width) + Bytes({nf});
    for (int i = 0; i < nf; ++i) body += Bytes({i + 1, 0x11, 0});
    // A negative lf means the matching length, 8 + 3 * nf, so 17 for three components. An lf of 0
    // is written as it is.
    return Marker(code) + Be16(lf >= 0 ? lf : 8 + 3 * nf) + body;
}
// The contents of this table and the next are filler, since the reader passes over both by their
// length.
const std::string kDqt = Segment(0xDB, std::string(65, '\x01'));
const std::string kDht = Segment(0xC4, std::string(29, '\x02'));
// The bytes after the scan header stand for coded data. The walk ends at the scan marker, so they
// must leave no trace in a transcript.
const std::string kSos = Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0})) + Bytes({0x12, 0x34, 0xFF, 0x00, 0x56});

// What a default Jfif lists. With units 0 one ratio line takes the place of the two density lines,
// which puts the thumbnail lines at indexes 4 and 5.
const Lines kJfifLines = {"JFIF Image",          "Version\t: 1.1",  "Resolution Units\t: None",
                          "Aspect Ratio\t: 1:1", "XThumbnail\t: 0", "YThumbnail\t: 0"};
// The defaults for nf and precision match those of Sof, so a plain Sof(code, w, h) pairs with a
// plain FrameLines(process, w, h).
Lines FrameLines(const std::string& process, int width, int height, int nf = 3, int precision = 8) {
    return {"Process\t: " + process, "Width\t: " + std::to_string(width), "Height\t: " + std::to_string(height),
            "Color components\t: " + std::to_string(nf), "Bits per sample\t: " + std::to_string(precision)};
}
// Joins the parts in order into one expected transcript; an empty part adds nothing.
Lines Concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// In a transcript a message appears as its title and icon in brackets, then its text. The tests
// compare these strings letter for letter, spelling included.
const std::string kGarbage = "[Quorvane/warning] Garbage found in JPEG file";
// Follows the garbage warning in the transcripts below and carries a different title, so the two
// must not be merged.
const std::string kErrorOcurred = "[JPEG Reader/warning] Error ocurred";
const std::string kBadLength = "[Quorvane/warning] Errroneous JPEG marker length";
const std::string kBogusSof = "[Quorvane/warning] Bogus SOF marker length";
const std::string kUnexpectedEnd = "[Quorvane/warning] Unexpected end of JPEG file";

TEST(JpgInfo, ListsABaselineJfifFileUpToTheScan) {
    auto r = test::InspectBytes("photo.jpg", Jfif{}.Bytes() + kDqt + Sof(0xC0, 640, 480) + kDht + kSos);
    EXPECT_EQ(r.reader, "JpgInfo");
    // The transcript holds lines and messages in the order they came, so equality also proves that
    // no warning was raised and that the two tables were passed over silently.
    EXPECT_EQ(r.transcript, Concat({kJfifLines, FrameLines("Baseline", 640, 480), {"Start of scan"}}));
}

TEST(JpgInfo, ListsTheJfifHeaderFields) {
    // Units 0 lists the densities as a ratio, 1 and 2 name the unit, and other values read Unknown
    // but still list both densities. The version parts are plain decimals, so minor 10 gives 2.10.
    // Densities are unsigned: 0x8001 is 32769.
    const struct {
        Jfif header;
        Lines lines;  // those after "JFIF Image"
    } cases[] = {
        {{.minor = 2, .units = 0, .xDensity = 1, .yDensity = 1},
         {"Version\t: 1.2", "Resolution Units\t: None", "Aspect Ratio\t: 1:1", "XThumbnail\t: 0", "YThumbnail\t: 0"}},
        {{.units = 1, .xDensity = 72, .yDensity = 96},
         {"Version\t: 1.1", "Resolution Units\t: Dots per Inch", "XDensity\t: 72", "YDensity\t: 96",
          "XThumbnail\t: 0", "YThumbnail\t: 0"}},
        {{.units = 2, .xDensity = 28, .yDensity = 28},
         {"Version\t: 1.1", "Resolution Units\t: Dots per Centimeter", "XDensity\t: 28", "YDensity\t: 28",
          "XThumbnail\t: 0", "YThumbnail\t: 0"}},
        {{.major = 2, .minor = 10, .units = 3, .xDensity = 5, .yDensity = 6},
         {"Version\t: 2.10", "Resolution Units\t: Unknown", "XDensity\t: 5", "YDensity\t: 6", "XThumbnail\t: 0",
          "YThumbnail\t: 0"}},
        {{.major = 255, .minor = 0, .units = 0, .xDensity = 0x8000, .yDensity = 0xFFFF},
         {"Version\t: 255.0", "Resolution Units\t: None", "Aspect Ratio\t: 32768:65535", "XThumbnail\t: 0",
          "YThumbnail\t: 0"}},
        {{.units = 255, .xDensity = 0xFFFF, .yDensity = 0x8001},
         {"Version\t: 1.1", "Resolution Units\t: Unknown", "XDensity\t: 65535", "YDensity\t: 32769",
          "XThumbnail\t: 0", "YThumbnail\t: 0"}},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.jpg", c.header.Bytes() + Sof(0xC0, 1, 1) + kSos);
        EXPECT_EQ(r.transcript, Concat({{"JFIF Image"}, c.lines, FrameLines("Baseline", 1, 1), {"Start of scan"}}));
    }
}

TEST(JpgInfo, OtherIdentifiersListNoHeader) {
    // All five bytes must match, case included. The second id differs only in its last byte, a
    // space in place of the zero.
    for (const std::string& id : {std::string("JFXX\0", 5), std::string("JFIF "), std::string("jfif\0", 5)}) {
        auto r = test::InspectBytes("a.jpg", Jfif{.id = id}.Bytes() + Sof(0xC0, 3, 2) + kSos);
        // Only the header lines are dropped; the segment is still skipped by its length and the
        // frame after it is listed.
        EXPECT_EQ(r.transcript, Concat({FrameLines("Baseline", 3, 2), {"Start of scan"}}));
    }
}

TEST(JpgInfo, WalksTheFirstSegmentLikeAnyOther) {
    const std::string soi = Bytes({0xFF, 0xD8});
    // The explicit sizes, 16 here and 12 below, are needed because both bodies contain zero bytes
    // at which a plain literal would end.
    const std::string exif = Segment(0xE1, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\0", 16));
    const std::string adobe = Segment(0xEE, std::string("Adobe\0\x64\0\0\0\0\x01", 12));
    const std::string frame = Sof(0xC0, 16, 9) + kDht + kSos;
    const Lines frameLines = Concat({FrameLines("Baseline", 16, 9), {"Start of scan"}});
    // Copies the default lines and changes the two thumbnail entries by index, so it depends on
    // the order in kJfifLines.
    const auto withThumbnail = [](int width, int height) {
        Lines lines = kJfifLines;
        lines[4] = "XThumbnail\t: " + std::to_string(width);
        lines[5] = "YThumbnail\t: " + std::to_string(height);
        return lines;
    };
    // The thumbnails hold three bytes per pixel: 2 × 1 takes 6, and 7 × 1 takes 21, made of a
    // 19-byte frame header and two zeros. Walking into the latter would list a Progressive frame
    // of 1 × 1. After a bad length the walk stops, so the frame behind it must not appear.
    const struct {
        const char* what;
        std::string bytes;
        Lines transcript;
    } cases[] = {
        {"JFIF without thumbnail", Jfif{}.Bytes() + kDqt + frame, Concat({kJfifLines, frameLines})},
        {"Exif APP1, as cameras write", soi + exif + kDqt + frame, frameLines},
        {"JFIF with a 2x1 thumbnail",
         Jfif{.xThumb = 2, .yThumb = 1, .thumbnail = Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60})}.Bytes() + kDqt +
             frame,
         Concat({withThumbnail(2, 1), frameLines})},
        // A thumbnail whose bytes look like markers is passed over all the same.
        {"JFIF thumbnail holding a frame",
         Jfif{.xThumb = 7, .yThumb = 1, .thumbnail = Sof(0xC2, 1, 1) + Bytes({0, 0})}.Bytes() + frame,
         Concat({withThumbnail(7, 1), frameLines})},
        {"Adobe APP14", soi + adobe + kDqt + frame, frameLines},
        {"DQT straight after SOI", soi + kDqt + frame, frameLines},
        {"frame straight after SOI", soi + frame, frameLines},
        {"comment straight after SOI", soi + Segment(0xFE, "hi") + frame,
         Concat({{"[JPEG Comment/information] hi"}, frameLines})},
        {"image end straight after SOI", soi + Marker(0xD9), {"End of image"}},
        {"first segment length 1", soi + Marker(0xE1) + Be16(1) + exif + frame, {kBadLength}},
        // The header lines come from the identifier alone; the walk then
        // meets the length like any other.
        {"JFIF APP0 of length 0", Jfif{}.Bytes().replace(4, 2, Be16(0)) + frame, Concat({kJfifLines, {kBadLength}})},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.jpg", c.bytes);
        EXPECT_EQ(r.transcript, c.transcript) << c.what;
    }
}

TEST(JpgInfo, NamesTheProcessOfEveryFrameCode) {
    // C4, C8 and CC are absent because they are not frame headers; the test of skipped segments
    // covers them.
    const struct {
        int code;
        const char* process;
    } cases[] = {
        {0xC0, "Baseline"},
        {0xC1, "Extended sequential"},
        {0xC2, "Progressive"},
        {0xC3, "Lossless"},
        {0xC5, "Differential sequential"},
        {0xC6, "Differential progressive"},
        {0xC7, "Differential lossless"},
        {0xC9, "Extended sequential, arithmetic coding"},
        {0xCA, "Progressive, arithmetic coding"},
        {0xCB, "Lossless, arithmetic coding"},
        {0xCD, "Differential sequential, arithmetic coding"},
        {0xCE, "Differential progressive, arithmetic coding"},
        {0xCF, "Differential lossless, arithmetic coding"},
    };
    for (const auto& c : cases) {
        // The sizes are above 32767, so a signed 16-bit read would show as negative numbers. One
        // component and 12 bits differ from the helper defaults.
        auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + Sof(c.code, 65535, 32768, 1, 12) + kSos);
        EXPECT_EQ(r.transcript, Concat({kJfifLines, FrameLines(c.process, 65535, 32768, 1, 12), {"Start of scan"}}))
            << c.code;
    }
}

TEST(JpgInfo, SkipsEveryOtherSegmentByItsLength) {
    // DHT, JPG, DAC, every APPn, DQT, DNL, DRI, DHP, EXP, JPGn, RSTn, TEM and codes no one assigned.
    std::vector<int> codes = {0xC4, 0xC8, 0xCC, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xD0, 0xD7, 0xF0, 0xFD, 0x01, 0x00, 0x42};
    for (int app = 0xE0; app <= 0xEF; ++app) codes.push_back(app);
    for (int code : codes) {
        // The body holds a fake frame header that must not be looked at.
        auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + Segment(code, Sof(0xC0, 9, 9)) + Sof(0xC2, 4, 5) + kSos);
        // Entering the body would list a Baseline frame of 9 × 9 first. Only the Progressive frame
        // after the segment may show.
        EXPECT_EQ(r.transcript, Concat({kJfifLines, FrameLines("Progressive", 4, 5), {"Start of scan"}})) << code;
    }
}

TEST(JpgInfo, EndsAtTheFirstScanImageStartOrImageEnd) {
    // A second start-of-image marker ends the walk just as a scan or the image end does.
    const struct {
        int code;
        const char* line;
    } cases[] = {{0xDA, "Start of scan"}, {0xD8, "Start of image"}, {0xD9, "End of image"}};
    for (const auto& c : cases) {
        // What follows the end would be garbage and a frame, were it read.
        auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + kDqt + Marker(c.code) + "junk" + Sof(0xC0, 1, 1));
        // No garbage warning may appear, which shows that nothing after the marker was read.
        EXPECT_EQ(r.transcript, Concat({kJfifLines, {c.line}}));
    }
}

TEST(JpgInfo, AcceptsAnyRunOfFillBytesBeforeACode) {
    const std::string fill(5000, '\xFF');
    // substr(1) drops the 0xFF of a marker so that the last byte of the run before it serves
    // instead. The table follows 5000 such bytes, the frame a single one, and the end marker 5001
    // in all.
    auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + fill + kDqt.substr(1) + "\xFF" + Sof(0xC1, 2, 3).substr(1) +
                                             fill + Marker(0xD9));
    EXPECT_EQ(r.transcript, Concat({kJfifLines, FrameLines("Extended sequential", 2, 3), {"End of image"}}));
}

TEST(JpgInfo, FrameLengthMustMatchItsComponents) {
    // The length must equal 8 + 3 times the component count: 17 for three, 8 for none. One more or
    // one less is bogus, and so is 0 for 255 components, which would need 773.
    const struct {
        std::string frame;
        Lines tail;
    } cases[] = {
        {Sof(0xC0, 8, 8, 3, 8, 17), FrameLines("Baseline", 8, 8)},
        {Sof(0xC0, 8, 8, 0, 8, 8), FrameLines("Baseline", 8, 8, 0)},
        {Sof(0xC0, 8, 8, 3, 8, 18), Concat({FrameLines("Baseline", 8, 8), {kBogusSof}})},
        {Sof(0xC0, 8, 8, 3, 8, 16), Concat({FrameLines("Baseline", 8, 8), {kBogusSof}})},
        {Sof(0xCF, 8, 8, 255, 16, 0), Concat({FrameLines("Differential lossless, arithmetic coding", 8, 8, 255, 16),
                                               {kBogusSof}})},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + c.frame + kSos);
        // A bogus length stops the walk, so the scan marker behind it is never reported.
        const bool bogus = c.tail.back() == kBogusSof;
        EXPECT_EQ(r.transcript, Concat({kJfifLines, c.tail, bogus ? Lines{} : Lines{"Start of scan"}}));
    }
}

// One ReaderState serves two inspections here, unlike the tests that go through InspectBytes.
// SofAbort stays set after the bad file, and the next inspection has to clear it, or the good file
// would be cut short too.
TEST(JpgInfo, ABogusFrameDoesNotSpillIntoTheNextInspection) {
    test::TempDir dir;
    test::RecordingSink sink;
    // The state is built on the sink, so the sink is declared first and is destroyed last.
    ReaderState s(sink);
    InspectPath(s, dir.Write("bad.jpg", Jfif{}.Bytes() + Sof(0xC0, 8, 8, 3, 8, 18) + kSos).string());
    EXPECT_TRUE(s.SofAbort);
    // Drops the events of the bad file, so the final transcript covers the good one alone.
    sink.events.clear();
    InspectPath(s, dir.Write("good.jpg", Jfif{}.Bytes() + Sof(0xC0, 8, 8) + kSos).string());
    EXPECT_FALSE(s.SofAbort);
    EXPECT_EQ(sink.Transcript(), Concat({kJfifLines, FrameLines("Baseline", 8, 8), {"Start of scan"}}));
}

TEST(JpgInfo, ShowsCommentsInBoxesInFileOrder) {
    const std::string text = "Made with care";
    auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + Segment(0xFE, text) + Segment(0xFE, "") + kDqt +
                                             Sof(0xC0, 8, 8) + Segment(0xFE, "late") + kSos);
    // An empty comment, with length 2, is valid and still shows a message, whose transcript entry
    // ends in the space after the bracket. A comment between frame and scan appears between their
    // lines.
    EXPECT_EQ(r.transcript, Concat({kJfifLines,
                                    {"[JPEG Comment/information] " + text, "[JPEG Comment/information] "},
                                    FrameLines("Baseline", 8, 8),
                                    {"[JPEG Comment/information] late", "Start of scan"}}));
    // The count is asserted first because the next line indexes the list.
    ASSERT_EQ(r.messages.size(), 3u);
    EXPECT_EQ(r.messages[1].text, "");
}

TEST(JpgInfo, CommentTextEndsAtItsFirstZeroAndReadsAsWindows1252) {
    // Byte 0x80 tells the code pages apart: it is the euro sign in Windows-1252 but a control code
    // in Latin-1. 0xE9 is the same letter in both.
    auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + Segment(0xFE, Bytes({'c', 'a', 'f', 0xE9, ' ', 0x80})) +
                                             Segment(0xFE, std::string("seen\0hidden", 11)) + kSos);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].text, "caf\u00e9 \u20ac");
    EXPECT_EQ(r.messages[1].text, "seen");
    EXPECT_EQ(r.messages[1].icon, Icon::Information);
    EXPECT_EQ(r.messages[1].title, "JPEG Comment");
}

// These faults all end the walk. A missing start marker gives two warnings and no header lines.
// Stray bytes before a marker give the garbage warning and then the error one. Lengths 0 and 1
// cannot cover the length field itself and are refused, for comments before any text is shown.
TEST(JpgInfo, WarnsAndStopsOnMalformedFiles) {
    const std::string head = Jfif{}.Bytes();
    const struct {
        const char* what;
        std::string bytes;
        Lines transcript;
    } cases[] = {
        {"empty file", "", {"[Quorvane/warning] Not a JPEG file", "[Quorvane/warning] Expected SOI marker first"}},
        {"no SOI", Bytes({0xFF, 0xD9}) + head.substr(2) + kSos,
         {"[Quorvane/warning] Not a JPEG file", "[Quorvane/warning] Expected SOI marker first"}},
        {"one byte", Bytes({0xFF}),
         {"[Quorvane/warning] Not a JPEG file", "[Quorvane/warning] Expected SOI marker first"}},
        {"garbage before a marker", head + "xy" + Sof(0xC0, 8, 8) + kSos,
         Concat({kJfifLines, {kGarbage, kErrorOcurred}})},
        {"garbage after a frame", head + Sof(0xC0, 8, 8) + Bytes({0}) + kSos,
         Concat({kJfifLines, FrameLines("Baseline", 8, 8), {kGarbage, kErrorOcurred}})},
        {"segment length 0", head + Marker(0xDB) + Be16(0) + kSos, Concat({kJfifLines, {kBadLength}})},
        {"segment length 1", head + Marker(0xE1) + Be16(1) + kSos, Concat({kJfifLines, {kBadLength}})},
        {"comment length 0", head + Marker(0xFE) + Be16(0) + kSos, Concat({kJfifLines, {kBadLength}})},
        {"comment length 1", head + Marker(0xFE) + Be16(1) + kSos, Concat({kJfifLines, {kBadLength}})},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.jpg", c.bytes);
        EXPECT_EQ(r.transcript, c.transcript) << c.what;
    }
}

// Reaching the end while searching is reported once, and fill bytes or stray bytes before it add
// nothing. In the garbage row no 0xFF follows the text, so the search never reaches a marker and
// the garbage warning is not given. A comment cut short still shows the text that is there.
TEST(JpgInfo, EndOfFileWhileLookingForAMarkerEndsTheWalkWithOneWarning) {
    const std::string head = Jfif{}.Bytes();
    const struct {
        const char* what;
        std::string bytes;
        Lines transcript;
    } cases[] = {
        {"only SOI", Bytes({0xFF, 0xD8}), {kUnexpectedEnd}},
        {"nothing after the header", head, Concat({kJfifLines, {kUnexpectedEnd}})},
        {"cut after a frame", head + Sof(0xC0, 8, 8),
         Concat({kJfifLines, FrameLines("Baseline", 8, 8), {kUnexpectedEnd}})},
        {"ends in fill bytes", head + kDqt + "\xFF\xFF\xFF", Concat({kJfifLines, {kUnexpectedEnd}})},
        {"ends in garbage", head + kDqt + "trailing", Concat({kJfifLines, {kUnexpectedEnd}})},
        {"segment reaches past the end", head + Marker(0xE1) + Be16(1000) + "short",
         Concat({kJfifLines, {kUnexpectedEnd}})},
        {"comment reaches past the end", head + Marker(0xFE) + Be16(100) + "cut",
         Concat({kJfifLines, {"[JPEG Comment/information] cut", kUnexpectedEnd}})},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.jpg", c.bytes);
        EXPECT_EQ(r.transcript, c.transcript) << c.what;
    }
}

// Eight bytes end after the high byte of the width, so 300, or 0x012C, reads as 0x0100. The
// component count reads as 0 and calls for length 8, but the field says 17; the warning is
// therefore the bogus length, not the unexpected end.
TEST(JpgInfo, TruncatedFrameHeaderReadsZerosAndIsBogus) {
    auto r = test::InspectBytes("a.jpg", Jfif{}.Bytes() + Sof(0xC2, 300, 200).substr(0, 8));
    // Lf 17, precision 8, lines 200, then 01 and zeros: samples per line 256, no components.
    EXPECT_EQ(r.transcript, Concat({kJfifLines, FrameLines("Progressive", 256, 200, 0), {kBogusSof}}));
}

}  // namespace
}  // namespace quorvane
