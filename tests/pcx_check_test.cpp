// SPDX-License-Identifier: Apache-2.0
// The PCX check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// A PCX file with keyword-like defaults: version 5, 4 x 2 pixels of 8 bits in
// one plane, lines of 4 bytes, each packed as one run, and the VGA palette.
struct Pcx {
    int manufacturer = 10, version = 5, encoding = 1, bits = 8;
    int xMin = 0, yMin = 0, xMax = 3, yMax = 1;
    int planes = 1, lineBytes = 4, paletteType = 1;
    std::string data = test::Bytes({0xC4, 7, 0xC4, 9});
    std::string palette = "\x0C" + std::string(768, '\0');

    std::string Bytes() const {
        std::string h = test::Bytes({manufacturer, version, encoding, bits}) + Le16(xMin) + Le16(yMin) + Le16(xMax) +
                        Le16(yMax) + Le16(72) + Le16(72) + std::string(48, '\0') + '\0' +
                        static_cast<char>(planes) + Le16(lineBytes) + Le16(paletteType);
        h.resize(128, '\0');
        return h + data + palette;
    }
};

TEST(PcxCheck, FindingsOnTinyFiles) {
    const struct Case {
        std::string name;
        Pcx pcx;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"header cut", {.data = "", .palette = ""}, {}, "broken"},
        {"manufacturer", {.manufacturer = 11}, {"bad-value error 0+1"}, "broken"},
        {"version", {.version = 7, .palette = ""}, {"bad-value warning 1+1"}, "warnings"},
        {"encoding 0", {.encoding = 0, .data = std::string(8, '\1')}, {"bad-value warning 2+1"}, "warnings"},
        {"encoding 2", {.encoding = 2}, {"bad-value error 2+1"}, "broken"},
        {"bits", {.bits = 3, .palette = ""}, {"bad-value error 3+1"}, "broken"},
        {"layout", {.bits = 2, .planes = 3, .data = test::Bytes({0xC4, 7, 0xC4, 9, 0xC4, 7, 0xC4, 9, 0xC4, 7, 0xC4, 9}),
                    .palette = ""},
         {"bad-value warning 3+1"}, "warnings"},
        {"window", {.xMin = 5, .xMax = 3}, {"bad-value error 4+2"}, "broken"},
        {"line too short", {.lineBytes = 2, .data = test::Bytes({0xC2, 7, 0xC2, 9})}, {"bad-value error 66+2"},
         "broken"},
        {"odd line", {.xMax = 2, .lineBytes = 3, .data = test::Bytes({0xC3, 7, 0xC3, 9})}, {"unusual note 66+2"},
         "sound"},
        {"data cut", {.data = test::Bytes({0xC4, 7, 0xC2}), .palette = ""}, {"truncated error 128+3"}, "broken"},
        {"run across lines", {.data = test::Bytes({0xC2, 7, 0xC4, 8, 0xC2, 9})}, {"bad-data warning 130+2"},
         "warnings"},
        {"no palette", {.palette = ""}, {"missing-structure error 132+769"}, "broken"},
        {"no palette, grey", {.paletteType = 2, .palette = ""}, {"missing-structure warning 132+769"}, "warnings"},
        {"palette cut", {.palette = "\x0C" + std::string(100, '\0')}, {"truncated error 132+769"}, "broken"},
        {"gap before the palette", {.palette = "xy\x0C" + std::string(768, '\0')}, {"unusual note 132+2"}, "sound"},
        {"palette unused", {.version = 3}, {"unusual note 132+769"}, "sound"},
        {"trailing", {.palette = "\x0C" + std::string(768, '\0') + "%PDF-"}, {"trailing-data warning 901+5"},
         "warnings"},
    };
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.pcx", c.pcx.Bytes());
        if (c.name != "header cut") {
            EXPECT_EQ(found.Described(), c.found) << c.name;
        }
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
}

TEST(PcxCheck, MessagesSayTheNumbers) {
    const auto check = [](const Pcx& p) { return test::CheckBytes("x.pcx", p.Bytes()).findings.at(0).message; };
    EXPECT_EQ(check({.data = test::Bytes({0xC4, 7, 0xC2}), .palette = ""}),
              "the run-length pixel data runs past the end of the file: it gives 6 bytes of the 8 bytes of 2 lines "
              "of 4 bytes");
    EXPECT_EQ(check({.lineBytes = 2, .data = test::Bytes({0xC2, 7, 0xC2, 9})}),
              "bytes per line 2 are too few for 4 pixels of 8 bits: 4 bytes needed");
}

// Long run-length data is counted 64 bytes at a time where the machine can:
// what --check says must be what a byte at a time says, wherever the lines,
// the runs across them, the picture's end and the file's end fall.
TEST(PcxCheck, BlocksCountedAtOnceSayWhatCodesOneByOneSay) {
    std::mt19937 random(5);
    const auto stream = [&](int64_t total) {
        std::string codes;
        for (int64_t made = 0; made < total;) {  // ends when the picture is made
            const unsigned kind = random() % 10;
            if (kind < 6) {
                codes += static_cast<char>(random() % 0xC0);
                ++made;
            } else {
                const int64_t count = kind < 8 ? 1 : 1 + random() % 63;  // a high byte, or a run across lines now and then
                codes += static_cast<char>(0xC0 + count);
                codes += static_cast<char>(random());
                made += count;
            }
        }
        return codes;
    };
    test::TempDir dir;
    Pcx pcx{.xMax = 999, .yMax = 59, .lineBytes = 1000};
    pcx.data = stream(1000 * 60);
    const std::string whole = pcx.Bytes();
    // Lines shorter than a block, and than a run.
    Pcx narrow{.xMax = 11, .yMax = 999, .planes = 3, .lineBytes = 12};
    narrow.data = stream(12 * 3 * 1000);
    Pcx wider{.xMax = 99, .yMax = 199, .planes = 3, .lineBytes = 100};
    wider.data = stream(100 * 3 * 200);
    std::vector<std::pair<std::string, std::string>> files = {
        {"whole", whole}, {"narrow", narrow.Bytes()}, {"wider", wider.Bytes()}};
    for (const size_t cut : {size_t{128 + 5000}, size_t{128 + 20011}, whole.size() - 769 - 1})
        files.emplace_back("cut at " + std::to_string(cut), whole.substr(0, cut));
    // Its last code a run whose value is the file's last byte, and one
    // without that value.
    Pcx ending{.xMax = 299, .yMax = 0, .lineBytes = 300, .palette = ""};
    ending.data = std::string(290, '\x11') + "\xCA\x22";
    files.emplace_back("ending in a run", ending.Bytes());
    files.emplace_back("ending in a count", ending.Bytes().substr(0, ending.Bytes().size() - 1));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = dir.Write(name + ".pcx", bytes).string();
        const auto fast = test::RunInfo({"--check", "--offsets", path});
        const auto slow =
            test::RunInfo({"--check", "--offsets", path}, [] { setenv("QUORVANE_SCAN_LEVEL", "baseline", 1); });
        EXPECT_EQ(fast.out, slow.out);
        EXPECT_NE(fast.out.find("Verdict"), std::string::npos);
    }
}

}  // namespace
}  // namespace quorvane
