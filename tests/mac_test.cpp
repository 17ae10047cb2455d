// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be32;

// A MacBinary header with keyword-like defaults; change what a case needs.
struct MacBinaryHeader {
    // Bytes() pads or cuts this to the 64-byte field, so a case may give a name of any length
    // without moving the fields behind it.
    std::string name = "\x04Rose";  // length byte first, as stored
    std::string type = "PNTG", creator = "MPNT";
    // Held in 64 bits so that cases can give values up to 0xFFFFFFFF without a sign getting in the
    // way.
    int64_t dataFork = 51200, resourceFork = 0;
    int64_t created = 0, modified = 0;

    // Adds up to 1 + 64 + 4 + 4 + 10 + 16 + 29 = 128 bytes. Type and creator are not padded, so a
    // case must give four bytes for each or the numbers after them move.
    std::string Bytes() const {
        std::string nameField = name;
        nameField.resize(64, '\0');
        return std::string(1, '\0') + nameField + type + creator + std::string(10, '\0') + Be32(dataFork) +
               Be32(resourceFork) + Be32(created) + Be32(modified) + std::string(29, '\0');
    }
};

TEST(MacInfo, ListsTheMacBinaryHeaderAndTheFixedSize) {
    MacBinaryHeader h;
    h.created = 0xB4F8C3A0;
    h.modified = 0xB4F8C3A0 + 86400 * 2 + 1;
    // The body is 512 bytes though the header claims a data fork of 51200: the listing shows the
    // stored number and gives no message about the difference.
    auto r = test::InspectBytes("rose.mac", h.Bytes() + std::string(512, '\0'));
    EXPECT_EQ(r.reader, "MacInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Name\t: \x04Rose", "Type\t: PNTG", "Creator\t: MPNT", "Data fork size\t: 51200",
                           "Resource fork size\t: 0", "Creation date\t: 2000-03-18 05:24:48",
                           "Modification date\t: 2000-03-20 05:24:49", "Width\t: 576", "Height\t: 720"}));
}

// A time of midnight is left out of the text, so 86400 shows a bare date while 59 shows a time as
// well. The cases on both sides of 0x80000000 are one second apart and must stay so in the output,
// which a signed reading would break.
TEST(MacInfo, DatesCountUnsignedSecondsFrom1904WithoutTimeZone) {
    const struct {
        int64_t stored;
        std::string text;
    } cases[] = {
        {0, "1904-01-01"},
        {86400, "1904-01-02"},
        {3600, "1904-01-01 01:00:00"},
        {59, "1904-01-01 00:00:59"},
        {59 * 86400, "1904-02-29"},  // 1904 is a leap year
        {0x7FFFFFFF, "1972-01-19 03:14:07"},
        {0x80000000, "1972-01-19 03:14:08"},
        {0xFFFFFFFF, "2040-02-06 06:28:15"},
        {0xFFFFFFFF - 23295, "2040-02-06"},  // the last midnight before the end of the range
    };
    for (const auto& c : cases) {
        MacBinaryHeader h;
        h.created = c.stored;
        h.modified = c.stored;
        auto r = test::InspectBytes("d.mac", h.Bytes());
        // Guards the fixed indexes below: a shorter listing ends the test instead of being read
        // out of range.
        ASSERT_EQ(r.lines.size(), 9u);
        EXPECT_EQ(r.lines[5], "Creation date\t: " + c.text) << c.stored;
        EXPECT_EQ(r.lines[6], "Modification date\t: " + c.text) << c.stored;
    }
}

// Both values have the top bit set and would print as negative numbers if read as signed. The
// upper-case extension must lead to the same nine lines.
TEST(MacInfo, ForkSizesAreUnsigned32Bit) {
    MacBinaryHeader h;
    h.dataFork = 0x80000000;
    h.resourceFork = 0xFFFFFFFF;
    auto r = test::InspectBytes("f.MAC", h.Bytes());
    ASSERT_EQ(r.lines.size(), 9u);
    EXPECT_EQ(r.lines[3], "Data fork size\t: 2147483648");
    EXPECT_EQ(r.lines[4], "Resource fork size\t: 4294967295");
}

// A zero byte ends the text, but trailing spaces stay. A name of 64 letters has no zero, so
// reading must stop at the field's end and not run on into the type. Bytes above 127 come out as
// UTF-8: 0xC9 becomes 0xC3 0x89.
TEST(MacInfo, TextFieldsAreShownAsStoredUpToTheFirstZero) {
    const struct {
        MacBinaryHeader header;
        size_t index;
        std::string line;
    } cases[] = {
        {[] { MacBinaryHeader h; h.type = "ab  "; return h; }(), 1, "Type\t: ab  "},
        {[] { MacBinaryHeader h; h.creator = std::string("MP\0T", 4); return h; }(), 2, "Creator\t: MP"},
        {[] { MacBinaryHeader h; h.name = std::string(64, 'n'); return h; }(), 0, "Name\t: " + std::string(64, 'n')},
        {[] { MacBinaryHeader h; h.name = ""; return h; }(), 0, "Name\t: "},  // zero length byte hides the name
        {[] { MacBinaryHeader h; h.name = std::string("\0Rose", 5); return h; }(), 0, "Name\t: "},
        {[] { MacBinaryHeader h; h.name = "\x03\xC9t\xE9"; return h; }(), 0, "Name\t: \x03\xC3\x89t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("t.mac", c.header.Bytes());
        ASSERT_EQ(r.lines.size(), 9u);
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Missing bytes count as zeros, so the dates fall on the epoch. Width and height still show 576
// and 720 because they are fixed and not read from the file.
TEST(MacInfo, EmptyFileReadsAsZeros) {
    auto r = test::InspectBytes("empty.mac", "");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Name\t: ", "Type\t: ", "Creator\t: ", "Data fork size\t: 0",
                                                 "Resource fork size\t: 0", "Creation date\t: 1904-01-01",
                                                 "Modification date\t: 1904-01-01", "Width\t: 576",
                                                 "Height\t: 720"}));
}

TEST(MacInfo, ShortFileKeepsWhatIsThere) {
    MacBinaryHeader h;
    h.dataFork = 0x01020304;
    // Cut inside the data fork length: its last two bytes read as 0.
    auto r = test::InspectBytes("short.mac", h.Bytes().substr(0, 85));
    ASSERT_EQ(r.lines.size(), 9u);
    // The length starts at offset 83, so the cut at 85 keeps 01 02 and gives 0x01020000 =
    // 16908288.
    EXPECT_EQ(r.lines[3], "Data fork size\t: 16908288");
    EXPECT_EQ(r.lines[5], "Creation date\t: 1904-01-01");
}

}  // namespace
}  // namespace quorvane
