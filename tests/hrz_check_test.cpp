// SPDX-License-Identifier: Apache-2.0
// The HRZ check: the size is the whole layout, and samples have six bits.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

// Runs hand-made pictures through the HRZ check and compares the findings, each spelled as id,
// severity and offset+size, and the verdict they lead to.
constexpr size_t kPicture = 256 * 240 * 3;

TEST(HrzCheck, FindingsOnTinyFiles) {
    // The fill 0x3F is 63, the largest value six bits hold, so only bytes 1000 (64) and 2000 (200)
    // are out of range; they share one finding, placed at the first.
    std::string bright(kPicture, '\x3F');
    bright[1000] = 64;
    bright[2000] = static_cast<char>(200);
    const struct Case {
        std::string name;
        std::string bytes;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {"sound", std::string(kPicture, '\x20'), {}, "sound"},
        {"samples above six bits", bright, {"bad-value warning 1000+1"}, "warnings"},
        {"cut", std::string(1000, '\x20'), {"truncated error 0+184320"}, "broken"},
        {"empty", "", {"truncated error 0+184320"}, "broken"},
        {"trailing", std::string(kPicture, '\x20') + "GIF89a", {"trailing-data warning 184320+6"}, "warnings"},
    };
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.hrz", c.bytes);
        EXPECT_EQ(found.Described(), c.found) << c.name;
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
    // The message carries what the finding's span does not: the count, the largest value, and
    // offset 1000 written as 0x3E8.
    EXPECT_EQ(test::CheckBytes("x.hrz", bright).findings.at(0).message,
              "2 samples are above 63, the largest six bits hold (the largest is 200), the first at 0x3E8");
}

}  // namespace
}  // namespace quorvane
