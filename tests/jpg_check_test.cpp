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

std::string Segment(int code, const std::string& body) {
    return Bytes({0xFF, code}) + Be16(static_cast<int>(body.size()) + 2) + body;
}

// A small baseline JPEG, piece by piece, with keyword-like defaults.
struct Jpeg {
    std::string app = Segment(0xE0, std::string("JFIF\0", 5) + Bytes({1, 1, 0, 0, 1, 0, 1, 0, 0}));
    std::string dqt = Segment(0xDB, std::string(65, '\x01'));
    int frame = 0xC0, precision = 8, width = 8, components = 1;
    int sofLength = -1;  // -1: as the components make it
    std::string dht = Segment(0xC4, Bytes({0x00, 1}) + std::string(15, '\0') + Bytes({0}));
    std::string scanHeader = Segment(0xDA, Bytes({1, 1, 0, 0, 63, 0}));
    std::string data = Bytes({0x12, 0x34, 0xFF, 0x00, 0x56});
    std::string more;  // between the scan data and EOI
    std::string end = Bytes({0xFF, 0xD9});

    std::string Sof() const {
        std::string body = Bytes({precision}) + Be16(8) + Be16(width) + Bytes({components});
        for (int i = 0; i < components; ++i) body += Bytes({i + 1, 0x11, 0});
        return Bytes({0xFF, frame}) + Be16(sofLength >= 0 ? sofLength : 8 + 3 * components) + body;
    }
    std::string Build() const { return Bytes({0xFF, 0xD8}) + app + dqt + Sof() + dht + scanHeader + data + more + end; }
};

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
         j.scanHeader = Segment(0xDA, Bytes({1, 1, 0, 0, 0, 0}));
         j.more = Segment(0xDA, Bytes({1, 1, 0, 1, 63, 0})) + Bytes({0x77});
     }, {}, "sound"},
    {"restart markers in order", [](Jpeg& j) {
         for (int k = 0; k < 10; ++k) j.data += Bytes({0xFF, 0xD0 + k % 8, 0x11});
     }, {}, "sound"},
    {"restart marker skipped", [](Jpeg& j) { j.data += Bytes({0xFF, 0xD0, 1, 0xFF, 0xD2, 1}); },
     {"out-of-order warning 142+2"}, "warnings"},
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
        k.change(j);
        const std::string bytes = j.Build();
        const test::Checked c = test::CheckBytes("x.jpg", bytes);
        EXPECT_EQ(c.Described(), k.found) << k.name;
        EXPECT_EQ(c.verdict, k.verdict) << k.name;
    }
}

TEST(JpgCheck, AFileWithoutStartOfImageIsNotWalked) {
    const test::Checked c = test::CheckBytes("x.jpg", "GIF89a....");
    EXPECT_EQ(c.Described(), std::vector<std::string>{"missing-structure error 0+2"});
}

TEST(JpgCheck, MessagesSayWhatAndWhere) {
    Jpeg j;
    j.data += Bytes({0xFF, 0xD0, 1, 0xFF, 0xD2, 1});
    const test::Checked c = test::CheckBytes("x.jpg", j.Build());
    ASSERT_EQ(c.findings.size(), 1u);
    EXPECT_EQ(c.findings[0].message, "restart marker RST2 where RST1 comes next: the intervals between are lost");
    j = Jpeg{};
    j.end = "";
    EXPECT_EQ(test::CheckBytes("x.jpg", j.Build()).findings.at(0).message,
              "the data of scan 1 runs to the end of the file, which has no end-of-image marker");
}

}  // namespace
}  // namespace quorvane
