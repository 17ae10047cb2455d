// SPDX-License-Identifier: Apache-2.0
// The GEM IMG check: the header's ranges and the lines walked item by item.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::With;

using test::Be16;

// A one-plane GEM IMG header with keyword-like defaults, then `data`.
struct Img {
    // A line is 16 pixels, or 2 bytes. `words` only sets the header length that is stored: Bytes()
    // writes eight words whatever it says, so the case with 9 adds the extra word to `data`.
    int version = 1, words = 8, planes = 1, patternLength = 1, width = 16, height = 2;
    // 80 02 copies the two bytes 55 55 as the first line, and 82 sets two bytes, the second line.
    // The file is 16 + 5 = 21 bytes.
    std::string data = test::Bytes({0x80, 0x02, 0x55, 0x55, 0x82});  // a bit string, a solid run of 2

    std::string Bytes() const {
        return Be16(version) + Be16(words) + Be16(planes) + Be16(patternLength) + Be16(372) + Be16(372) +
               Be16(width) + Be16(height) + data;
    }
};

TEST(ImgCheck, FindingsOfTheHeaderAndTheLines) {
    const struct {
        Img img;
        std::string tail;
        // A truncated range reaches as far as the item needs: a third line wants at least one byte
        // after the five, hence 16+6. The run 84 is four bytes in a line of two, so it is bad
        // data.
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {{}, "", {}, "sound"},
        {With<Img>([&](Img& x) {
            // 00 00 FF 09 repeats the line that follows 9 times, and 00 02 AA makes that line from
            // two copies of the one-byte pattern.
            x.height = 9; x.data = test::Bytes({0x00, 0x00, 0xFF, 0x09, 0x00, 0x02, 0xAA}); }), "", {}, "sound"},
        {With<Img>([&](Img& x) {
            // One line from each kind of item: a bit string, a pattern run and a solid run.
            x.height = 3; x.data = test::Bytes({0x80, 0x02, 0x55, 0x55, 0x00, 0x02, 0xAA, 0x82}); }), "", {},
         "sound"},
        {{}, "tail", {"trailing-data warning 21+4"}, "warnings"},
        {With<Img>([&](Img& x) { x.version = 2; }), "", {"unusual note 0+2"}, "sound"},
        {With<Img>([&](Img& x) { x.words = 9; x.data = Be16(0) + x.data; }), "", {}, "sound"},
        {With<Img>([&](Img& x) { x.words = 7; }), "", {"bad-value error 2+2", "trailing-data warning 16+5"}, "broken"},
        {With<Img>([&](Img& x) { x.words = 40; }), "", {"truncated error 0+80"}, "broken"},
        {With<Img>([&](Img& x) { x.planes = 0; }), "", {"bad-value error 4+2", "trailing-data warning 16+5"}, "broken"},
        {With<Img>([&](Img& x) { x.patternLength = 0; }), "", {"bad-value warning 6+2"}, "warnings"},
        {With<Img>([&](Img& x) {
            // No lines are wanted, so the five data bytes are left over as trailing data.
            x.height = 0; }), "", {"bad-value warning 12+2", "trailing-data warning 16+5"}, "warnings"},
        {With<Img>([&](Img& x) { x.height = 3; }), "", {"truncated error 16+6"}, "broken"},
        {With<Img>([&](Img& x) { x.data = test::Bytes({0x80, 0x02, 0x55}); }), "", {"truncated error 16+4"}, "broken"},
        {With<Img>([&](Img& x) { x.data = test::Bytes({0x84}); }), "", {"bad-data warning 16+1"}, "warnings"},
        {With<Img>([&](Img& x) { x.data = test::Bytes({0x81, 0x00, 0x00, 0xFF, 0x01, 0x81, 0x82}); }), "",
         {"bad-data warning 17+4"}, "warnings"},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.img.Bytes() + c.tail;
        const test::Checked checked = test::CheckBytes("x.img", bytes);
        EXPECT_EQ(checked.Described(), c.found) << testing::PrintToString(bytes);
        EXPECT_EQ(checked.verdict, c.verdict) << testing::PrintToString(bytes);
    }
}

TEST(ImgCheck, AShortFileSaysTheLinesItHolds) {
    // The default data codes two lines and ends at 21, which is 0x15.
    const auto checked = test::CheckBytes("x.gem", With<Img>([&](Img& x) { x.height = 3; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message, "the lines end after 2 of 3: the file ends at 0x15");
}

}  // namespace
}  // namespace quorvane
