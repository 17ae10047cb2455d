// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be16;

// A GEM IMG header with keyword-like defaults; a case changes what it needs.
struct ImgHeader {
    // Each field stands for one 16-bit word of the file but is held as an int, so a case can set
    // 0x8000 or 0xFFFF and expect the positive number back.
    int version = 1, headerLength = 9, planes = 4, patternLength = 2;
    int pixelWidth = 85, pixelHeight = 85, width = 640, height = 480;
    std::optional<int> colorModel = 0;  // the ninth word, when the file has one

    // The words follow the field order, two bytes each with the high byte first, so the pixel
    // width starts at offset 8 and the image width at offset 12. Eight words make 16 bytes, and
    // the ninth makes 18.
    std::string Bytes() const {
        std::string b = Be16(version) + Be16(headerLength) + Be16(planes) + Be16(patternLength) + Be16(pixelWidth) +
                        Be16(pixelHeight) + Be16(width) + Be16(height);
        // With no colorModel the file ends right after the height, which differs from a ninth word
        // stored as 0 even though both must give the same image kind.
        return colorModel ? b + Be16(*colorModel) : b;
    }
};

TEST(ImgInfo, ListsNineLines) {
    for (const char* name : {"photo.img", "photo.gem", "PHOTO.GEM"}) {
        // The 32 bytes of 0xFF behind the header stand for image data. They must change no line
        // and raise no message.
        auto r = test::InspectBytes(name, ImgHeader{}.Bytes() + std::string(32, '\xFF'));
        EXPECT_EQ(r.reader, "ImgInfo");
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.openFilesAfter, 0);
        EXPECT_EQ(r.lines, (std::vector<std::string>{
                               "Version\t: 1", "Header Length\t: 9", "Number of Planes\t: 4", "Pattern Length\t: 2",
                               "Pixel Width\t: 85", "Pixel Height\t: 85", "Image Width\t: 640",
                               "Image Height\t: 480", "Image\t: Color Image Data"}))
            << name;
    }
}

// Header length 8 gives the 16 color kind whatever the rest holds. Length 9 with more than one
// plane lets the ninth word choose: 0 is color, 1 is gray-scale, and other values fall back to
// True Color, as do the remaining lengths and plane counts. The 0x0109 row shows that the whole
// length word is compared, since its low byte alone would be 9.
TEST(ImgInfo, ImageKindFromHeaderLengthPlanesAndColorModel) {
    const struct {
        int headerLength, planes;
        std::optional<int> colorModel;
        std::string kind;
    } cases[] = {
        {8, 1, std::nullopt, "16 color Gray-Scale"},
        {8, 4, 1, "16 color Gray-Scale"},
        {9, 1, 0, "True Color"},  // one plane: the ninth word is not looked at
        {9, 0, 1, "True Color"},
        {9, 4, 0, "Color Image Data"},
        {9, 4, 1, "Gray-scale Image Data"},
        {9, 4, 2, "True Color"},
        {9, 4, 0xFFFF, "True Color"},
        {9, 2, 1, "Gray-scale Image Data"},
        {9, 0xFFFF, 1, "Gray-scale Image Data"},  // words are unsigned
        {9, 4, std::nullopt, "Color Image Data"},  // a missing ninth word reads as 0
        {10, 4, 1, "True Color"},
        {0, 4, 1, "True Color"},
        {0x0109, 4, 1, "True Color"},
    };
    for (const auto& c : cases) {
        ImgHeader h;
        h.headerLength = c.headerLength;
        h.planes = c.planes;
        h.colorModel = c.colorModel;
        auto r = test::InspectBytes("x.img", h.Bytes());
        // Stops the test here if lines are missing, because the next check indexes the ninth line.
        ASSERT_EQ(r.lines.size(), 9u);
        EXPECT_EQ(r.lines[8], "Image\t: " + c.kind) << c.headerLength << " " << c.planes;
    }
}

// The version is printed in upper-case hex without padding, so 0x0102 gives 102 and 0x00AB gives
// AB. The other words are decimal; 0x8001 must give 32769, where a signed read would give -32767.
TEST(ImgInfo, VersionIsHexAndWordsUnsigned) {
    const struct {
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*edit)(ImgHeader&);
        size_t index;
        std::string line;
    } cases[] = {
        {[](ImgHeader& h) { h.version = 0x0102; }, 0, "Version\t: 102"},
        {[](ImgHeader& h) { h.version = 0; }, 0, "Version\t: 0"},
        {[](ImgHeader& h) { h.version = 0xFFFF; }, 0, "Version\t: FFFF"},
        {[](ImgHeader& h) { h.version = 0x00AB; }, 0, "Version\t: AB"},
        {[](ImgHeader& h) { h.headerLength = 0x8000; }, 1, "Header Length\t: 32768"},
        {[](ImgHeader& h) { h.patternLength = 0xFFFF; }, 3, "Pattern Length\t: 65535"},
        {[](ImgHeader& h) { h.pixelWidth = 40000; }, 4, "Pixel Width\t: 40000"},
        {[](ImgHeader& h) { h.pixelHeight = 0x8001; }, 5, "Pixel Height\t: 32769"},
        {[](ImgHeader& h) { h.width = 0xFFFF; }, 6, "Image Width\t: 65535"},
        {[](ImgHeader& h) { h.height = 0xFFFF; }, 7, "Image Height\t: 65535"},
    };
    for (const auto& c : cases) {
        ImgHeader h;
        c.edit(h);
        auto r = test::InspectBytes("x.img", h.Bytes());
        ASSERT_EQ(r.lines.size(), 9u) << c.line;
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Bytes past the end count as zero and raise no message. An empty file therefore has header length
// 0, which is neither 8 nor 9, and its kind is True Color.
TEST(ImgInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.img", "");
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "Version\t: 0", "Header Length\t: 0", "Number of Planes\t: 0", "Pattern Length\t: 0",
                               "Pixel Width\t: 0", "Pixel Height\t: 0", "Image Width\t: 0", "Image Height\t: 0",
                               "Image\t: True Color"}));

    // Cut inside the image width: its high byte only (640 = 0x0280).
    auto cut = test::InspectBytes("cut.gem", ImgHeader{}.Bytes().substr(0, 13));
    ASSERT_EQ(cut.lines.size(), 9u);
    EXPECT_EQ(cut.lines[6], "Image Width\t: 512");
    EXPECT_EQ(cut.lines[7], "Image Height\t: 0");
    // Header length 9 and 4 planes lie before the cut, and the ninth word reads as 0, which
    // selects color.
    EXPECT_EQ(cut.lines[8], "Image\t: Color Image Data");
}

TEST(ImgInfo, AFileThatCannotBeOpenedGivesOneWarningAndNoReads) {
    test::TempDir dir;
    // A directory cannot be read as a file even by a privileged user, so the open fails without
    // any change of permissions.
    std::filesystem::create_directory(dir.path() / "folder.gem");
    auto r = test::InspectFile(dir.path() / "folder.gem");
    EXPECT_TRUE(r.lines.empty());
    ASSERT_EQ(r.messages.size(), 1u);
    // The message holds the bare file name, not the path of the temporary directory.
    EXPECT_EQ(r.messages[0].text, "Cannot open folder.gem: Is a directory");
}

}  // namespace
}  // namespace quorvane
