// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// A PIC header with keyword-like defaults; a case changes what it needs.
struct PicHeader {
    // In the file left comes before top, the reverse of the order in which they are listed. The
    // values differ so that a swap shows.
    int mark = 0x1234, width = 320, height = 200, left = 8, top = 16;
    // 0x31 is 3 + 1 planes of 1 bit each, 4 bits per pixel in all.
    int planeInfo = 0x31, eMark = 0xFF, video = 'M', paletteType = 3, paletteSize = 48;

    // Five words, three bytes and two words make 17 bytes. paletteSize is only a number here: no
    // palette bytes and no pixel blocks follow, and the listing needs none.
    std::string Bytes() const {
        return Le16(mark) + Le16(width) + Le16(height) + Le16(left) + Le16(top) +
               test::Bytes({planeInfo, eMark, video}) + Le16(paletteType) + Le16(paletteSize);
    }
};

// Pins the whole listing, its order and the tab before each colon, so a changed label or a moved
// line fails here. The later tests pick single lines by their index in this order.
TEST(PicInfo, ListsElevenLinesTopBeforeLeft) {
    auto r = test::InspectBytes("photo.pic", PicHeader{}.Bytes());
    EXPECT_EQ(r.reader, "PicInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Mark\t: 1234", "Width\t: 320", "Height\t: 200", "Top\t: 16", "Left\t: 8",
                           "Bits per pixel\t: 4", "Color planes\t: 4", "EMark\t: 255", "Video\t: VGA 16 color",
                           "Palette\t: EGA palette", "Palette size\t: 48"}));
}

// The same 16 bits are shown in two ways. The mark is upper-case hex without leading zeros, so
// 0x000A gives "A"; the other words are signed, so a height of 40000 gives 40000 - 65536 = -25536.
TEST(PicInfo, MarkIsUnsignedHexAndWordsSigned) {
    const struct {
        // A plain function pointer, so the edits below must be lambdas that capture nothing.
        void (*edit)(PicHeader&);
        size_t index;
        std::string line;
    } cases[] = {
        {[](PicHeader& h) { h.mark = 0; }, 0, "Mark\t: 0"},
        {[](PicHeader& h) { h.mark = 0xFFFF; }, 0, "Mark\t: FFFF"},
        {[](PicHeader& h) { h.mark = 0x000A; }, 0, "Mark\t: A"},
        {[](PicHeader& h) { h.mark = 0x8000; }, 0, "Mark\t: 8000"},
        {[](PicHeader& h) { h.width = 0xFFFF; }, 1, "Width\t: -1"},
        {[](PicHeader& h) { h.height = 40000; }, 2, "Height\t: -25536"},
        {[](PicHeader& h) { h.top = 0x8000; }, 3, "Top\t: -32768"},
        {[](PicHeader& h) { h.left = 0x7FFF; }, 4, "Left\t: 32767"},
        {[](PicHeader& h) { h.eMark = 0; }, 7, "EMark\t: 0"},
        {[](PicHeader& h) { h.paletteSize = 0xFFFF; }, 10, "Palette size\t: -1"},
    };
    for (const auto& c : cases) {
        PicHeader h;
        c.edit(h);
        auto r = test::InspectBytes("x.pic", h.Bytes());
        // Guards the index below, and shows that odd values never drop a line.
        ASSERT_EQ(r.lines.size(), 11u) << c.line;
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Planes are the high four bits plus one, and the total is the low four bits times the planes.
// 0xFF gives 15 x 16 = 240 bits, the largest; 0xF0 gives 16 planes but 0 bits, and 0x00 still
// counts one plane.
TEST(PicInfo, UnpacksPlaneInfoIntoTotalBitsAndPlanes) {
    const struct {
        int planeInfo;
        std::string bits, planes;
    } cases[] = {
        {0x31, "4", "4"}, {0x08, "8", "1"}, {0x02, "2", "1"}, {0xF0, "0", "16"}, {0xFF, "240", "16"}, {0x00, "0", "1"},
    };
    for (const auto& c : cases) {
        PicHeader h;
        h.planeInfo = c.planeInfo;
        auto r = test::InspectBytes("x.pic", h.Bytes());
        ASSERT_EQ(r.lines.size(), 11u);
        EXPECT_EQ(r.lines[5], "Bits per pixel\t: " + c.bits) << c.planeInfo;
        EXPECT_EQ(r.lines[6], "Color planes\t: " + c.planes) << c.planeInfo;
    }
}

// Only 'A' to 'O' have names. '@' and 'P' are the neighbours on either side of that range, and
// 0xC1 is 'A' with its top bit set, which must not be masked off. 'D' and 'J' share one text.
TEST(PicInfo, NamesVideoModesByUpperCaseLetter) {
    const struct {
        // An int, so that 0xC1 stays positive whether or not char is signed.
        int letter;
        std::string text;
    } cases[] = {
        {'A', "CGA 4 color"},          {'B', "PCjr/Tandy 1000"},     {'C', "CGA 2 color"},
        {'D', "EGA low resolution"},   {'E', "EGA 2 color"},         {'F', "EGA 4 color"},
        {'G', "EGA 16 color"},         {'H', "Hercules monochrome"}, {'I', "Plantronic"},
        {'J', "EGA low resolution"},   {'K', "AT&T or Toshiba 3100"}, {'L', "VGA 256 color"},
        {'M', "VGA 16 color"},         {'N', "Hercules InColor"},    {'O', "VGA monochrome"},
        {'m', "Unknown"},              {'a', "Unknown"},             {'P', "Unknown"},
        {'@', "Unknown"},              {'0', "Unknown"},             {0, "Unknown"},
        {0xC1, "Unknown"},
    };
    for (const auto& c : cases) {
        PicHeader h;
        h.video = c.letter;
        auto r = test::InspectBytes("x.pic", h.Bytes());
        ASSERT_EQ(r.lines.size(), 11u);
        EXPECT_EQ(r.lines[8], "Video\t: " + c.text) << c.letter;
    }
}

// The type is compared as a whole 16-bit word. 0x0100 has a low byte of 0 and would pass for "No
// palette" if only that byte were read; 0x8000 and 0xFFFF are negative as signed words and must
// not be used as an index into the names.
TEST(PicInfo, NamesPaletteTypes) {
    const struct {
        int type;
        std::string text;
    } cases[] = {
        {0, "No palette"},  {1, "One byte of color for a CGA border"}, {2, "PCjr palette"}, {3, "EGA palette"},
        {4, "VGA palette"}, {5, "Unknown"}, {0xFFFF, "Unknown"}, {0x0100, "Unknown"}, {0x8000, "Unknown"},
    };
    for (const auto& c : cases) {
        PicHeader h;
        h.paletteType = c.type;
        auto r = test::InspectBytes("x.pic", h.Bytes());
        ASSERT_EQ(r.lines.size(), 11u);
        EXPECT_EQ(r.lines[9], "Palette\t: " + c.text) << c.type;
    }
}

// Bytes past the end of the file count as 0 and give no message, so a short file still lists all
// eleven lines.
TEST(PicInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.pic", "");
    EXPECT_TRUE(empty.messages.empty());
    // All zeros do not give all-zero lines: the plane count is stored less one, so 0 shows as 1,
    // and palette type 0 has a name of its own.
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "Mark\t: 0", "Width\t: 0", "Height\t: 0", "Top\t: 0", "Left\t: 0",
                               "Bits per pixel\t: 0", "Color planes\t: 1", "EMark\t: 0", "Video\t: Unknown",
                               "Palette\t: No palette", "Palette size\t: 0"}));

    // An older file without the video and palette fields.
    auto older = test::InspectBytes("old.pic", PicHeader{}.Bytes().substr(0, 11));
    // Eleven bytes end just after planeInfo at offset 10. The plane count below therefore still
    // comes from the file, while EMark, video and palette type come from the missing bytes.
    ASSERT_EQ(older.lines.size(), 11u);
    EXPECT_EQ(older.lines[6], "Color planes\t: 4");
    EXPECT_EQ(older.lines[7], "EMark\t: 0");
    EXPECT_EQ(older.lines[8], "Video\t: Unknown");
    EXPECT_EQ(older.lines[9], "Palette\t: No palette");
}

}  // namespace
}  // namespace quorvane
