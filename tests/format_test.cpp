// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "shell/format.h"
#include "shell/sink.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

// The width matters only for negative numbers: -1 in 16 bits is FFFF and -2 in 32 bits is
// FFFFFFFE. Nothing is padded, so 0x00AB gives "AB".
TEST(Hex, UsesUpperCaseDigitsAndTwosComplementWidths) {
    EXPECT_EQ(Hex(0), "0");
    EXPECT_EQ(Hex(0x59A66A95), "59A66A95");
    EXPECT_EQ(Hex16(-1), "FFFF");
    EXPECT_EQ(Hex16(0x00AB), "AB");
    EXPECT_EQ(Hex32(-2), "FFFFFFFE");
    EXPECT_EQ(Hex32(INT32_MIN), "80000000");
}

TEST(Num, IsPlainDecimal) {
    EXPECT_EQ(Num(int16_t{-32768}), "-32768");
    EXPECT_EQ(Num(uint32_t{4294967295u}), "4294967295");
    EXPECT_EQ(Num(int64_t{65536}), "65536");
}

// Bytes 81, 8D, 8F, 90 and 9D have no Windows-1252 character and are expected as the control code
// of the same number. A zero byte is kept, which is why that case gives its length.
TEST(FileText, ReadsBytesAsWindows1252) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"JFIF", "JFIF"},
        {test::Bytes({0x80}), "\u20AC"},
        {test::Bytes({0x9F}), "\u0178"},
        {test::Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D}), "\u0081\u008D\u008F\u0090\u009D"},
        {test::Bytes({0xE9, 0xFF}), "\u00E9\u00FF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(FileText(c.bytes), c.utf8);
}

// Cutting at the zero belongs to ShownText: Line::Info keeps the whole value, so its text has 8
// bytes, five for "ID\t: " and three for "B\0M".
TEST(ShownText, EndsAtTheFirstZero) {
    EXPECT_EQ(ShownText(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(ShownText("abc"), "abc");
    EXPECT_EQ(Line::Info("ID", std::string("B\0M", 3)).Text(), std::string("ID\t: B\0M", 8));
    EXPECT_EQ(Line::Bare("Start of scan").Text(), "Start of scan");
}

}  // namespace
}  // namespace quorvane
