// SPDX-License-Identifier: Apache-2.0
// The GIF check: the screen, every block to the trailer, extension block
// sizes, image descriptors, LZW code sizes and sub-block chains.
#include <gtest/gtest.h>

#include <functional>

#include "readers/readers.h"
#include "shell/info_command.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;

// A GIF89a of one image, piece by piece, with keyword-like defaults.
struct Gif {
    std::string signature = "GIF89a";
    int screenWidth = 4, screenHeight = 4;
    bool globalTable = true;
    std::string extensions = Bytes({0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    int left = 0, top = 0, width = 4, height = 4;
    int codeSize = 2;
    std::string data = Bytes({3, 1, 2, 3, 0});  // sub-blocks and their terminator
    std::string end = ";";

    std::string Build() const {
        std::string b = signature + Le16(screenWidth) + Le16(screenHeight) + Bytes({globalTable ? 0x80 : 0, 0, 0});
        if (globalTable) b += std::string(6, '\0');
        b += extensions + "," + Le16(left) + Le16(top) + Le16(width) + Le16(height) + Bytes({0, codeSize});
        return b + data + end;
    }
};

struct Case {
    const char* name;
    std::function<void(Gif&)> change;
    std::vector<std::string> found;
    const char* verdict;
};

// Offsets below: header 0, global table 13, control extension 19, image 27,
// code size 37, image data 38, trailer 43.
const Case kCases[] = {
    {"sound", [](Gif&) {}, {}, "sound"},
    {"bytes after the trailer", [](Gif& g) { g.end += "%PDF-1.4"; }, {"trailing-data warning 44+8"}, "warnings"},
    {"no trailer", [](Gif& g) { g.end = ""; }, {"truncated error 43+1"}, "broken"},
    {"sub-block past the end", [](Gif& g) { g.data = Bytes({9, 1, 2}); g.end = ""; }, {"truncated error 38+11"},
     "broken"},
    {"no terminator", [](Gif& g) { g.data = Bytes({2, 1, 2}); g.end = ""; }, {"truncated error 41+2"}, "broken"},
    {"control block size", [](Gif& g) { g.extensions = Bytes({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0}); },
     {"length-mismatch warning 21+1"}, "warnings"},
    {"application block size",
     [](Gif& g) { g.extensions = Bytes({0x21, 0xFF, 3}) + "NET" + Bytes({0}); },
     {"length-mismatch warning 21+1"}, "warnings"},
    {"plain text block size", [](Gif& g) { g.extensions = Bytes({0x21, 0x01, 1, 7, 0}); },
     {"length-mismatch warning 21+1"}, "warnings"},
    {"comment of any size", [](Gif& g) { g.extensions = Bytes({0x21, 0xFE, 2, 'h', 'i', 0}); }, {}, "sound"},
    {"unknown extension", [](Gif& g) { g.extensions = Bytes({0x21, 0x77, 1, 7, 0}); },
     {"unknown-structure note 19+2"}, "sound"},
    {"image beyond the screen", [](Gif& g) { g.left = 2; }, {"bad-value warning 28+8"}, "warnings"},
    {"empty image", [](Gif& g) { g.width = 0; }, {"bad-value warning 32+4"}, "warnings"},
    {"code size 1", [](Gif& g) { g.codeSize = 1; }, {"bad-value warning 37+1"}, "warnings"},
    {"code size 9", [](Gif& g) { g.codeSize = 9; }, {"bad-value warning 37+1"}, "warnings"},
    {"code size 12", [](Gif& g) { g.codeSize = 12; }, {"bad-data error 37+1"}, "broken"},
    {"no colour table", [](Gif& g) { g.globalTable = false; }, {"unusual note 30+1"}, "sound"},
    {"version", [](Gif& g) { g.signature = "GIF90a"; }, {"bad-value warning 3+3"}, "warnings"},
    {"stray byte between blocks", [](Gif& g) { g.extensions += "x"; }, {"bad-data error 27+1"}, "broken"},
};

TEST(GifCheck, FindingsByCase) {
    for (const Case& k : kCases) {
        Gif g;
        k.change(g);
        const test::Checked c = test::CheckBytes("x.gif", g.Build());
        EXPECT_EQ(c.Described(), k.found) << k.name;
        EXPECT_EQ(c.verdict, k.verdict) << k.name;
    }
}

TEST(GifCheck, AShortHeaderOrAnotherSignatureEndsTheWalk) {
    EXPECT_EQ(test::CheckBytes("x.gif", "GIF89a\1\0").Described(), std::vector<std::string>{"truncated error 0+13"});
    EXPECT_EQ(test::CheckBytes("x.gif", std::string(20, 'A')).Described(),
              std::vector<std::string>{"missing-structure error 0+6"});
}

TEST(GifCheck, MessagesSayWhatAndWhere) {
    Gif g;
    g.left = 2;
    EXPECT_EQ(test::CheckBytes("x.gif", g.Build()).findings.at(0).message,
              "image 1 (4 by 4 at 2,0) reaches beyond the logical screen of 4 by 4");
    g = Gif{};
    g.codeSize = 1;
    EXPECT_EQ(test::CheckBytes("x.gif", g.Build()).findings.at(0).message,
              "the LZW minimum code size of image 1 is 1, outside 2..8");
}


// What a check says, every word of it, and what it makes of the byte map.
struct Said {
    std::vector<std::string> findings;
    std::vector<std::string> map;
    bool operator==(const Said&) const = default;
};

// The listing, then the check, as quorvane-info --check --map runs them: over
// the listing's own open file when `handOn`, else over the file opened again.
Said ListThenCheck(const std::string& path, bool handOn, bool mapped) {
    ByteMap map;
    const auto [found, handedOn] = test::ListThenCheck(path, handOn, mapped ? &map : nullptr);
    EXPECT_EQ(handedOn, handOn);
    Said said;
    for (const check::Finding& f : found->All()) {
        said.findings.push_back(std::string(check::IdName(f.id)) + " " + f.message);
        for (const Span& span : f.spans)
            said.findings.back() += " " + std::to_string(span.offset) + "+" + std::to_string(span.size);
    }
    if (mapped) said.map = test::Described(map);
    return said;
}

// Image data long enough for the listing's walk of it to be remembered: the
// check after the listing passes over it by its end, and must say and map
// exactly what a check that reads it again does, whole, cut or followed by
// more.
TEST(GifCheck, AfterTheListingItSaysAndMapsWhatACheckOfItsOwnDoes) {
    std::string chain;
    for (int i = 0; i < 1100; ++i) chain += static_cast<char>(255) + std::string(255, 'a');
    const std::string second = "," + Le16(0) + Le16(0) + Le16(4) + Le16(4) + Bytes({0, 2}) + chain + Bytes({0});
    struct Handed {
        const char* name;
        std::function<void(Gif&)> change;
    };
    const Handed cases[] = {
        {"whole", [](Gif&) {}},
        {"no trailer", [](Gif& g) { g.end = ""; }},
        {"cut in the data", [](Gif& g) { g.data.resize(g.data.size() / 2); g.end = ""; }},
        {"no terminator", [](Gif& g) { g.data.pop_back(); g.end = ""; }},
        {"bytes after the trailer", [](Gif& g) { g.end += "%PDF-1.4"; }},
        {"two images", [&second](Gif& g) { g.end = second + ";"; }},
        {"the same chain again as an extension",
         [&chain](Gif& g) { g.end = Bytes({0x21, 0x77}) + chain + Bytes({0}) + ";"; }},
    };
    for (const Handed& k : cases) {
        Gif g;
        g.data = chain + Bytes({0});
        k.change(g);
        test::TempDir dir;
        const std::string path = dir.Write("x.gif", g.Build()).string();
        for (const bool mapped : {false, true}) {
            const Said alone = ListThenCheck(path, false, mapped);
            EXPECT_EQ(ListThenCheck(path, true, mapped), alone) << k.name << (mapped ? ", mapped" : "");
        }
    }
}

}  // namespace
}  // namespace quorvane
