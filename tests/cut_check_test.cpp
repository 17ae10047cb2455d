// SPDX-License-Identifier: Apache-2.0
// The CUT check: the header's size and each line's count and runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::With;

using test::Le16;

// A line of four pixels of colour 7 as one run.
const std::string kLine = Le16(3) + test::Bytes({0x84, 0x07, 0x00});

// A whole file in parts: a 6-byte header, then two 5-byte lines at 6 and 11, 16 bytes in all. The
// size and the lines are set independently, so a case can make them disagree.
struct Cut {
    int width = 4, height = 2;
    std::string lines = kLine + kLine;

    std::string Bytes() const { return Le16(width) + Le16(height) + Le16(0) + lines; }
};

TEST(CutCheck, FindingsOfTheHeaderAndTheLines) {
    // Count 6 covers the code, its four values and the closing 0. Without the high bit, 0x04
    // copies four bytes, where 0x84 repeats one byte four times.
    const std::string literal = Le16(6) + test::Bytes({0x04, 1, 2, 3, 4, 0x00});
    // Spans follow from the default layout: a tail starts at 16, and a width of 0 leaves the 10
    // line bytes as trailing data from 6. A count of 5 over 3 bytes gives one warning at the
    // count; the next line is still found at 11, where the runs end, not at 6 + 2 + 5 = 13.
    const struct {
        std::string bytes;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {Cut{}.Bytes(), {}, "sound"},
        {With<Cut>([&](Cut& x) { x.lines = literal + kLine; }).Bytes(), {}, "sound"},
        {Cut{}.Bytes() + "tail", {"trailing-data warning 16+4"}, "warnings"},
        {With<Cut>([&](Cut& x) { x.width = 0; }).Bytes(),
         {"bad-value warning 0+2", "trailing-data warning 6+10"}, "warnings"},
        {With<Cut>([&](Cut& x) { x.height = 3; }).Bytes(), {"truncated error 16+3"}, "broken"},
        {With<Cut>([&](Cut& x) { x.lines = kLine + kLine.substr(0, 3); }).Bytes(), {"truncated error 11+4"}, "broken"},
        {With<Cut>([&](Cut& x) { x.lines = kLine + Le16(3) + test::Bytes({0x83, 0x07, 0x00}); }).Bytes(),
         {"length-mismatch warning 11+2"}, "warnings"},
        {With<Cut>([&](Cut& x) { x.lines = Le16(5) + test::Bytes({0x84, 0x07, 0x00}) + kLine; }).Bytes(),
         {"length-mismatch warning 6+2"}, "warnings"},
        {Cut{}.Bytes().substr(0, 4), {"truncated error 0+6"}, "broken"},
    };
    for (const auto& c : cases) {
        const test::Checked checked = test::CheckBytes("x.cut", c.bytes);
        EXPECT_EQ(checked.Described(), c.found) << testing::PrintToString(c.bytes);
        EXPECT_EQ(checked.verdict, c.verdict) << testing::PrintToString(c.bytes);
    }
}

// A line of `pixels` pixels of colour 7 in runs of 127 at most.
std::string WideLine(int pixels) {
    std::string runs;
    // The low seven bits of a code hold the length, hence 127. For 40,000 pixels, 314 full runs
    // make 39,878 and a last one takes 122, so the line has 315 * 2 + 1 = 631 bytes after its
    // count.
    for (int left = pixels; left > 0; left -= 127)  // each run takes up to 127 pixels
        runs += test::Bytes({0x80 | std::min(left, 127), 0x07});
    runs += '\0';
    return Le16(static_cast<int>(runs.size())) + runs;
}

// Width and height are unsigned: past 32,767 they are sizes, not negative numbers.
TEST(CutCheck, APictureWiderThan32767PixelsIsWalked) {
    // Read as a signed word, 40,000 would be -25,536.
    const Cut wide = With<Cut>([](Cut& x) {
        x.width = 40000;
        x.lines = WideLine(40000) + WideLine(40000);
    });
    const test::Checked sound = test::CheckBytes("x.cut", wide.Bytes());
    EXPECT_EQ(sound.Described(), std::vector<std::string>{});
    EXPECT_EQ(sound.verdict, "sound");

    Cut tall = wide;
    tall.height = 50000;
    const test::Checked cut = test::CheckBytes("x.cut", tall.Bytes());
    ASSERT_EQ(cut.findings.size(), 1u);
    // Two lines of 2 + 631 bytes after the 6-byte header end at 1,272, which is 0x4F8.
    EXPECT_EQ(cut.findings[0].message, "the lines end after 2 of 50,000: the file ends at " +
                                           check::At(static_cast<int64_t>(tall.Bytes().size())));
}

TEST(CutCheck, MessagesCountTheLines) {
    auto checked = test::CheckBytes("x.cut", With<Cut>([&](Cut& x) { x.height = 3; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message, "the lines end after 2 of 3: the file ends at 0x10");
}

}  // namespace
}  // namespace quorvane
