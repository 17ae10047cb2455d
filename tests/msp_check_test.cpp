// SPDX-License-Identifier: Apache-2.0
// The MSP check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// An MSP file with keyword-like defaults: version 2, 16 x 2 pixels, each row
// packed as one run of two bytes, the checksum right unless set.
struct Msp {
    std::string key = "LinS";
    // A negative checksum makes Bytes() work out the right one; any other value is stored as
    // given.
    int width = 16, height = 2, checksum = -1;
    // One 16-bit packed length per row. A version 1 case empties it, since its rows follow the
    // header unpacked.
    std::string map = Le16(3) + Le16(3);
    // A leading 0 marks a run, followed by its count and value; any other leading byte is the
    // number of literal bytes that follow.
    std::string rows = test::Bytes({0, 2, 0xFF, 0, 2, 0xAA});

    std::string Bytes() const {
        std::string h = key + Le16(width) + Le16(height) + std::string(16, '\0');
        int sum = 0;
        // XORs the first 12 little-endian words, so storing the result as the 13th makes the XOR
        // of all 13 zero. The key must be four bytes long for the words to line up.
        for (size_t i = 0; i < 24; i += 2) sum ^= static_cast<uint8_t>(h[i]) | static_cast<uint8_t>(h[i + 1]) << 8;
        return h + Le16(checksum >= 0 ? checksum : sum) + std::string(6, '\0') + map + rows;
    }
};

TEST(MspCheck, FindingsOnTinyFiles) {
    // The map starts at 32 and, with two entries, the rows at 36. In "run past the row" the first
    // row's 2 bytes stop before the run's value, and the second starts with 0xFF, a literal count
    // of 255 with 2 bytes left. Designated initializers keep the defaults of fields a case leaves
    // out, and must follow the order of declaration.
    const struct Case {
        std::string name;
        Msp msp;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"version 1", {.key = "DanM", .map = "", .rows = std::string(4, '\0')}, {}, "sound"},
        {"version 1 cut", {.key = "DanM", .map = "", .rows = std::string(3, '\0')}, {"truncated error 32+4"},
         "broken"},
        {"keys", {.key = "LinX"}, {"bad-value error 0+4"}, "broken"},
        {"checksum", {.checksum = 0x1234}, {"bad-checksum warning 24+2"}, "warnings"},
        {"no height", {.height = 0, .map = "", .rows = ""}, {"bad-value error 6+2"}, "broken"},
        {"row map cut", {.map = Le16(3), .rows = ""}, {"truncated error 32+4"}, "broken"},
        {"rows cut", {.rows = test::Bytes({0, 2, 0xFF, 0})}, {"truncated error 36+6"}, "broken"},
        {"run past the row", {.map = Le16(2) + Le16(3), .rows = test::Bytes({0, 2, 0xFF, 0, 2})},
         {"bad-data error 36+2", "bad-data error 38+3"}, "broken"},
        {"row too short", {.map = Le16(2) + Le16(3), .rows = test::Bytes({1, 0xFF, 0, 2, 0xAA})},
         {"bad-data warning 36+2"}, "warnings"},
        {"empty row", {.map = Le16(0) + Le16(3), .rows = test::Bytes({0, 2, 0xAA})}, {"unusual note 32+4"}, "sound"},
        {"trailing", {.rows = test::Bytes({0, 2, 0xFF, 0, 2, 0xAA, 0x1F, 0x8B})}, {"trailing-data warning 42+2"},
         "warnings"},
    };
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.msp", c.msp.Bytes());
        EXPECT_EQ(found.Described(), c.found) << c.name;
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
}

TEST(MspCheck, MessagesSayTheNumbers) {
    // `at` throws when there is no finding, so a check that stays silent fails the test instead of
    // reading out of range.
    const auto check = [](const Msp& m) { return test::CheckBytes("x.msp", m.Bytes()).findings.at(0).message; };
    // "LinS" gives the words 0x694C and 0x536E, whose XOR is 0x3A22; the width 16 and height 2
    // turn that into 0x3A30.
    EXPECT_EQ(check({.checksum = 0x1234}),
              "the header checksum is 1234, not 3A30, which makes the first 13 words XOR to 0");
    EXPECT_EQ(check({.map = Le16(2) + Le16(3), .rows = test::Bytes({1, 0xFF, 0, 2, 0xAA})}),
              "row 1 unpacks to 1 byte, not the 2 bytes of the width");
}

}  // namespace
}  // namespace quorvane
