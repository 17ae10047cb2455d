// SPDX-License-Identifier: Apache-2.0
// The JPEG check: segments, frame and scan headers, tables, scan data and its
// restart markers, the end-of-image marker and what follows it.
#include <gtest/gtest.h>

#include <functional>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be16;
using test::Bytes;

// The length field counts its own two bytes but not the marker, so a body of n bytes takes n + 4
// in the file. The 65-byte DQT body stores 67 and fills 69 bytes, from offset 20 to 89.
std::string Segment(int code, const std::string& body) {
    return Bytes({0xFF, code}) + Be16(static_cast<int>(body.size()) + 2) + body;
}

// A small baseline JPEG, piece by piece, with keyword-like defaults.
struct Jpeg {
    // The explicit size 5 keeps the zero after JFIF, which a plain string literal would lose.
    std::string app = Segment(0xE0, std::string("JFIF\0", 5) + Bytes({1, 1, 0, 0, 1, 0, 1, 0, 0}));
    std::string dqt = Segment(0xDB, std::string(65, '\x01'));
    int frame = 0xC0, precision = 8, width = 8, lines = 8, components = 1;
    // It may be shorter than the component count. The high half of each byte is the horizontal
    // factor and the low half the vertical one, so 0x22 means 2 × 2.
    std::vector<int> sampling;  // by component; 0x11 where not given
    // The marker value is negative so that 0 remains usable as a length to write.
    int sofLength = -1;  // -1: as the components make it
    // One table: a class and id byte, sixteen counts of codes by length, then the symbols. Only
    // the first count is 1, so one symbol follows and the body has 1 + 16 + 1 = 18 bytes.
    std::string dht = Segment(0xC4, Bytes({0x00, 1}) + std::string(15, '\0') + Bytes({0}));
    // Empty unless a case sets it. When present it sits before the scan header and moves the scan
    // and all after it by 6 bytes.
    std::string dri;
    std::string scanHeader = Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0}));
    // FF 00 is a data byte of 0xFF with its stuffed zero, not a marker, so the scan data must be
    // taken to run on past it.
    std::string data = Bytes({0x12, 0x34, 0xFF, 0x00, 0x56});
    std::string more;  // between the scan data and EOI
    std::string end = Bytes({0xFF, 0xD9});

    // The height comes before the width in the file. Overriding sofLength changes only the stored
    // length, never the body, which is how a case makes the two disagree.
    std::string Sof() const {
        std::string body = Bytes({precision}) + Be16(lines) + Be16(width) + Bytes({components});
        for (int i = 0; i < components; ++i)
            body += Bytes({i + 1, i < static_cast<int>(sampling.size()) ? sampling[i] : 0x11, 0});
        return Bytes({0xFF, frame}) + Be16(sofLength >= 0 ? sofLength : 8 + 3 * components) + body;
    }
    // Pieces are joined in file order, so emptying or growing one shifts the offsets of the later
    // ones. Without the 69-byte DQT, the scan header moves from 124 to 55.
    std::string Build() const { return Bytes({0xFF, 0xD8}) + app + dqt + Sof() + dht + dri + scanHeader + data + more + end; }
    // A restart interval of `mcus`, and `restarts` markers RST0, RST1, ... in the data.
    void Restarts(int mcus, int restarts) {
        // This replaces the interval but the loop below appends to the data, so a case can clear
        // dri afterwards and keep the markers.
        dri = Segment(0xDD, Be16(mcus));
        // Marker numbers wrap after RST7, so ten restarts end with RST0 and RST1. Each adds three
        // bytes, and n markers separate n + 1 intervals. A width of 40 gives 5 MCUs, which in
        // intervals of 2 make 3 intervals and need 2 markers.
        for (int k = 0; k < restarts; ++k) data += Bytes({0xFF, 0xD0 + k % 8, 0x11});
    }
};

// Each entry of found reads as kind, severity, then offset+length in the file. Notes alone leave
// the verdict sound, a warning makes it warnings, and an error makes it broken.
struct Case {
    const char* name;
    std::function<void(Jpeg&)> change;
    std::vector<std::string> found;
    const char* verdict;
};

// Offsets below: SOI 0, APP0 2, DQT 20, SOF0 89, DHT 102, SOS 124, data 134.
const Case kCases[] = {
    {"sound", [](Jpeg&) {}, {}, "sound"},
    {"bytes after EOI", [](Jpeg& j) { j.end += "PK\3\4"; }, {"trailing-data warning 141+4"}, "warnings"},
    {"no EOI", [](Jpeg& j) { j.end = ""; }, {"truncated error 134+5"}, "broken"},
    {"segment past the end", [](Jpeg& j) { j.end = Bytes({0xFF, 0xFE, 0x01, 0x00, 'a'}); },
     {"truncated error 139+258"}, "broken"},
    {"length below 2", [](Jpeg& j) { j.app = Bytes({0xFF, 0xE1, 0, 1}); }, {"bad-data error 4+2"}, "broken"},
    {"scan before frame", [](Jpeg& j) { j.frame = 0xFE; }, {"missing-structure error 124+2", "missing-structure error 139+2"},
     "broken"},
    {"no quantisation table", [](Jpeg& j) { j.dqt = ""; }, {"missing-structure error 55+2"}, "broken"},
    {"implied Huffman tables", [](Jpeg& j) { j.dht = ""; }, {"unusual note 102+2"}, "sound"},
    {"arithmetic coding needs no Huffman table", [](Jpeg& j) { j.dht = ""; j.frame = 0xC9; }, {}, "sound"},
    {"frame length", [](Jpeg& j) { j.sofLength = 12; j.dht = Bytes({0}) + j.dht; }, {"length-mismatch warning 91+2"},
     "warnings"},
    {"Huffman table longer than its segment",
     [](Jpeg& j) { j.dht = Segment(0xC4, Bytes({0x00, 5}) + std::string(15, '\0') + Bytes({0})); },
     {"length-mismatch warning 106+18"}, "warnings"},
    {"precision", [](Jpeg& j) { j.precision = 7; }, {"bad-value warning 93+1"}, "warnings"},
    {"component not in the frame", [](Jpeg& j) { j.scanHeader = Segment(0xDA, Bytes({1, 2, 0, 0, 63, 0})); },
     {"bad-value error 129+1"}, "broken"},
    {"band for a baseline scan", [](Jpeg& j) { j.scanHeader = Segment(0xDA, Bytes({1, 1, 0, 1, 5, 0})); },
     {"bad-value warning 131+3"}, "warnings"},
    {"progressive bands", [](Jpeg& j) {
         j.frame = 0xC2;
         // The first scan carries only coefficient 0 of each block. The second, placed in more,
         // carries 1 to 63, so the marker that ends the first scan's data is another scan header.
         j.scanHeader = Segment(0xDA, Bytes({1, 1, 0, 0, 0, 0}));
         j.more = Segment(0xDA, Bytes({1, 1, 0, 1, 63, 0})) + Bytes({0x77});
     }, {}, "sound"},
    // With a restart interval (DRI, 6 bytes at 124) the scan header is at 130, its data at 140.
    {"restart markers in order", [](Jpeg& j) { j.width = 88; j.Restarts(1, 10); }, {}, "sound"},
    {"restart marker skipped", [](Jpeg& j) { j.width = 24; j.dri = Segment(0xDD, Be16(1));
         // The width of 24 makes three intervals, which the two markers satisfy, so only the order
         // is wrong. RST0 is at 145, after five data bytes, and RST2 at 148.
         j.data += Bytes({0xFF, 0xD0, 1, 0xFF, 0xD2, 1}); },
     {"out-of-order warning 148+2"}, "warnings"},
    {"fewer restart markers than the MCUs need", [](Jpeg& j) { j.width = 17; j.lines = 9; j.Restarts(2, 1); },
     {"length-mismatch error 140+8"}, "broken"},
    {"more restart markers than the MCUs need", [](Jpeg& j) { j.width = 16; j.Restarts(1, 2); },
     {"length-mismatch warning 140+11"}, "warnings"},
    {"restart markers without an interval", [](Jpeg& j) { j.Restarts(1, 1); j.dri = ""; },
     {"length-mismatch warning 134+8"}, "warnings"},
    {"the last interval may be short", [](Jpeg& j) { j.width = 40; j.Restarts(2, 2); }, {}, "sound"},
    {"interval 0 sets none", [](Jpeg& j) { j.Restarts(0, 0); }, {}, "sound"},
    {"no count where a DNL gives the height", [](Jpeg& j) { j.lines = 0; j.Restarts(1, 3); },
     {"unusual note 94+2"}, "sound"},
    // 32 × 8, Y sampled 2 × 2: interleaved MCUs of 16 × 16, two of them; Y
    // alone four blocks, Cb alone two.
    {"interleaved MCUs span the largest sampling", [](Jpeg& j) {
         // Only Y gets a sampling entry, so Cb and Cr fall back to 1 × 1.
         j.width = 32; j.components = 3; j.sampling = {0x22};
         j.scanHeader = Segment(0xDA, Bytes({3, 1, 0, 2, 0, 3, 0, 0, 63, 0}));
         // Two MCUs in intervals of 1 need one marker between them.
         j.Restarts(1, 1);
     }, {}, "sound"},
    {"a scan of one component counts its blocks", [](Jpeg& j) {
         j.width = 32; j.components = 3; j.sampling = {0x22};
         // Y alone has 32 / 8 = 4 blocks, hence four intervals and three markers.
         j.Restarts(1, 3);
         // Cb has half the width, 16 samples or two blocks, so one marker is due. The interval
         // still holds for this scan, and the numbering starts again at RST0.
         j.more = Segment(0xDA, Bytes({1, 2, 0, 0, 63, 0})) + Bytes({0x77, 0xFF, 0xD0, 0x77});
     }, {}, "sound"},
    {"sampling factor out of range", [](Jpeg& j) { j.sampling = {0x01}; }, {"bad-value error 100+1"}, "broken"},
    {"restart marker outside a scan", [](Jpeg& j) { j.app += Bytes({0xFF, 0xD3}); }, {"out-of-order warning 20+2"},
     "warnings"},
    {"garbage before a marker", [](Jpeg& j) { j.app += "abc"; }, {"bad-data warning 20+3"}, "warnings"},
    {"reserved marker", [](Jpeg& j) { j.app += Segment(0x50, "z"); }, {"unknown-structure note 20+5"}, "sound"},
    {"restart interval length", [](Jpeg& j) { j.app += Segment(0xDD, "abc"); }, {"length-mismatch warning 22+2"},
     "warnings"},
};

TEST(JpgCheck, FindingsByCase) {
    for (const Case& k : kCases) {
        Jpeg j;
        // Each case edits a fresh Jpeg, so no change carries over into the next.
        k.change(j);
        const std::string bytes = j.Build();
        const test::Checked c = test::CheckBytes("x.jpg", bytes);
        EXPECT_EQ(c.Described(), k.found) << k.name;
        EXPECT_EQ(c.verdict, k.verdict) << k.name;
    }
}

// One finding is the whole result: the walk does not go on to report the missing frame, scan or
// end marker as well.
TEST(JpgCheck, AFileWithoutStartOfImageIsNotWalked) {
    const test::Checked c = test::CheckBytes("x.jpg", "GIF89a....");
    EXPECT_EQ(c.Described(), std::vector<std::string>{"missing-structure error 0+2"});
}

// A size of 17 × 17 takes 3 × 3 = 9 MCUs, and intervals of 2 make five, the last one short. The
// two markers present bound only three of them.
TEST(JpgCheck, MessagesSayWhatAndWhere) {
    Jpeg j;
    j.width = 17;
    j.lines = 17;
    j.Restarts(2, 1);
    // Must follow Restarts, which has already appended RST0; RST2 then comes where RST1 is due.
    j.data += Bytes({0xFF, 0xD2, 1});
    const test::Checked c = test::CheckBytes("x.jpg", j.Build());
    ASSERT_EQ(c.findings.size(), 2u);
    EXPECT_EQ(c.findings[0].message, "restart marker RST2 where RST1 comes next: the intervals between are lost");
    EXPECT_EQ(c.findings[1].message,
              "scan 1 ends after 3 of the 5 restart intervals its 9 MCUs in intervals of 2 make: the rest of it is "
              "missing");
    // Starts over from the defaults, as the earlier edits would otherwise add their own findings.
    j = Jpeg{};
    j.end = "";
    EXPECT_EQ(test::CheckBytes("x.jpg", j.Build()).findings.at(0).message,
              "the data of scan 1 runs to the end of the file, which has no end-of-image marker");
}

}  // namespace
}  // namespace quorvane
