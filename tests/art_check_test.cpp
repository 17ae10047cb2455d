// SPDX-License-Identifier: Apache-2.0
// The ART check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// An ART file with keyword-like defaults: 20 x 3 pixels, rows of 4 bytes.
struct Art {
    int first = 0, width = 20, third = 0, height = 3;
    // Three rows of 4 bytes. The rows do not follow width or height, so a case that changes those
    // sets the rows itself where the size matters.
    std::string rows = std::string(12, '\xFF');

    // Four words make an 8-byte header: width sits at 2, height at 6, and the rows start at 8.
    std::string Bytes() const { return Le16(first) + Le16(width) + Le16(third) + Le16(height) + rows; }
};

TEST(ArtCheck, FindingsOnTinyFiles) {
    // A finding reads "kind severity offset+size". The size is what was expected: with 7 row bytes
    // left the span is still 8+12. For "trailing", the rows end at 8 + 12 = 20, so "hello" gives
    // 20+5. A width of 17 still needs 3 bytes, padded to 4.
    const struct Case {
        std::string name;
        Art art;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"rows padded to words", {.width = 17}, {}, "sound"},
        {"unused words", {.first = 1, .third = 2}, {"unusual note 0+2", "unusual note 4+2"}, "sound"},
        {"no width", {.width = 0, .rows = ""}, {"bad-value error 2+2"}, "broken"},
        {"rows cut", {.rows = std::string(7, '\0')}, {"truncated error 8+12"}, "broken"},
        {"trailing", {.rows = std::string(12, '\0') + "hello"}, {"trailing-data warning 20+5"}, "warnings"},
    };
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.art", c.art.Bytes());
        EXPECT_EQ(found.Described(), c.found) << c.name;
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
    EXPECT_EQ(test::CheckBytes("x.art", "\0\0\x14").Described(), (std::vector<std::string>{"truncated error 0+8"}));
}

TEST(ArtCheck, MessagesSayTheNumbers) {
    EXPECT_EQ(test::CheckBytes("x.art", Art{.rows = std::string(7, '\0')}.Bytes()).findings.at(0).message,
              "the pixel array of 3 rows of 4 bytes runs past the end of the file: 12 bytes from 0x8 expected, "
              "7 present");
}

}  // namespace
}  // namespace quorvane
