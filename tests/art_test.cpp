// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;

// Checks the width, height and depth lines listed for an ART file, built from byte strings in
// memory. This helper gives the exact expected lines, and the table test compares them with what
// the inspection returns.
std::vector<std::string> ArtLines(int width, int height) {
    return {"Image Width\t: " + std::to_string(width), "Image Height\t: " + std::to_string(height),
            "Bits per Pixel\t: 1 "};
}

TEST(ArtInfo, ReadsUnsignedLittleEndianWordsTwoAndFour) {
    // Each word has its low byte first: 40 01 is 0x0140 = 320. The 00 80 case gives 32768, which a
    // signed 16-bit read would turn negative.
    const struct {
        std::string bytes;
        int width, height;
    } cases[] = {
        {Bytes({0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0xC8, 0x00}), 320, 200},
        {Bytes({0xFF, 0xFF, 0x40, 0x01, 0xFF, 0xFF, 0xC8, 0x00}), 320, 200},  // words 1 and 3 are skipped
        {Bytes({0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}), 65535, 32768},
        {Bytes({0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xAA, 0xBB}), 1, 2},
        {Bytes({0x00, 0x00, 0x40}), 64, 0},  // short: missing bytes read as 0
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("clip.art", c.bytes);
        EXPECT_EQ(r.reader, "ArtInfo");
        EXPECT_EQ(r.lines, ArtLines(c.width, c.height));
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.openFilesAfter, 0);
    }
}

TEST(ArtInfo, DepthLineEndsInABlank) {
    auto r = test::InspectBytes("x.ART", "");
    // Stops the test here if a line is missing, as the index below would then be out of range.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2], "Bits per Pixel\t: 1 ");
}

}  // namespace
}  // namespace quorvane
