// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// A Targa header with keyword-like defaults; a case changes what it needs.
struct TgaHeader {
    // Fields written as one byte take 0 to 255, the words 0 to 65535; a negative reading is set up
    // by its unsigned pattern, such as 0xFFFF for -1.
    int identSize = 0, colorMapType = 0, imageType = 2;
    int colorMapStart = 0, colorMapLength = 0, colorMapBits = 0;
    int xStart = 0, yStart = 0, width = 640, height = 480, bits = 24, descriptor = 0;

    // Writes the 18 header bytes in file order and nothing after them. The order must stay as it
    // is, since the tests rely on it: the width, for one, has to start at offset 12 for the cut
    // file below.
    std::string Bytes() const {
        return test::Bytes({identSize, colorMapType, imageType}) + Le16(colorMapStart) + Le16(colorMapLength) +
               test::Bytes({colorMapBits}) + Le16(xStart) + Le16(yStart) + Le16(width) + Le16(height) +
               test::Bytes({bits, descriptor});
    }
};

TEST(TgaInfo, ListsThirteenLines) {
    // Pixel data after the header is never looked at.
    auto r = test::InspectBytes("photo.tga", TgaHeader{}.Bytes() + std::string(64, '\xFF'));
    // The reader is picked by the file's name, so this also proves that .tga leads to the Targa
    // reader.
    EXPECT_EQ(r.reader, "TgaInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    // Label and value are joined by a TAB. The last two lines share the label Storage: the first
    // tells the order of the lines, the second the order of the pixels within a line, so tests
    // tell them apart by index, 11 and 12.
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "IdentSize\t: 0", "Color Map\t: None", "Image Type\t: Uncompressed RGB",
                           "ColorMapStart\t: 0", "ColorMapLength\t: 0", "ColorMapBits\t: 0", "X Start\t: 0",
                           "Y Start\t: 0", "Width\t: 640", "Height\t: 480", "Color Bits\t: 24",
                           "Storage\t: Normal storage", "Storage\t: Normal storage"}));
}

TEST(TgaInfo, NamesImageTypesAndColorMaps) {
    // Values with a name sit next to ones without: 4 lies just past the plain types, 32 is a
    // compressed type the listing does not name, and 255 is the largest the byte can hold.
    const struct {
        int imageType;
        std::string text;
    } types[] = {
        {1, "Uncompressed palette-driven"},
        {2, "Uncompressed RGB"},
        {3, "Uncompressed monochrome"},
        {9, "Run-length encoded palette-driven"},
        {10, "Run-length encoded RGB"},
        {11, "Run-length encoded monochrome"},
        {0, "Unknown"},
        {4, "Unknown"},
        {32, "Unknown"},
        {255, "Unknown"},
    };
    for (const auto& c : types) {
        TgaHeader h;
        h.imageType = c.imageType;
        auto r = test::InspectBytes("x.tga", h.Bytes());
        // Stops the test here if lines are missing, because the next line indexes the vector
        // without a bounds check.
        ASSERT_EQ(r.lines.size(), 13u);
        EXPECT_EQ(r.lines[2], "Image Type\t: " + c.text) << c.imageType;
    }
    // Not just 1 but any of these nonzero values must read as Present.
    for (int colorMapType : {1, 2, 255}) {
        TgaHeader h;
        h.colorMapType = colorMapType;
        EXPECT_EQ(test::InspectBytes("x.tga", h.Bytes()).lines[1], "Color Map\t: Present") << colorMapType;
    }
}

TEST(TgaInfo, StorageLinesFollowDescriptorBitsFiveAndFour) {
    const struct {
        int descriptor;
        std::string lineOrder, pixelOrder;
    } cases[] = {
        {0, "Normal storage", "Normal storage"},
        {32, "Last line first", "Normal storage"},
        {16, "Normal storage", "Reversed"},
        {48, "Last line first", "Reversed"},
        {8, "Normal storage", "Normal storage"},    // attribute bits
        {0xCF, "Normal storage", "Normal storage"},  // every other bit
        {0xFF, "Last line first", "Reversed"},
    };
    for (const auto& c : cases) {
        TgaHeader h;
        h.descriptor = c.descriptor;
        auto r = test::InspectBytes("x.tga", h.Bytes());
        ASSERT_EQ(r.lines.size(), 13u);
        EXPECT_EQ(r.lines[11], "Storage\t: " + c.lineOrder) << c.descriptor;
        EXPECT_EQ(r.lines[12], "Storage\t: " + c.pixelOrder) << c.descriptor;
    }
}

// Words are read as signed 16-bit numbers: 40000 becomes 40000 - 65536 = -25536, and 0x8000
// becomes -32768, while 0x7FFF stays 32767. Single bytes stay unsigned, so 255 is listed as 255.
TEST(TgaInfo, WordsAreSignedAndBytesUnsigned) {
    TgaHeader h;
    h.identSize = 255;
    h.colorMapStart = 0xFFFF;
    h.colorMapLength = 256;
    h.colorMapBits = 255;
    h.xStart = 0x8000;
    h.yStart = 0x7FFF;
    h.width = 40000;
    h.height = 0xFFFF;
    h.bits = 255;
    auto r = test::InspectBytes("x.tga", h.Bytes());
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "IdentSize\t: 255", "Color Map\t: None", "Image Type\t: Uncompressed RGB",
                           "ColorMapStart\t: -1", "ColorMapLength\t: 256", "ColorMapBits\t: 255",
                           "X Start\t: -32768", "Y Start\t: 32767", "Width\t: -25536", "Height\t: -1",
                           "Color Bits\t: 255", "Storage\t: Normal storage", "Storage\t: Normal storage"}));
}

// A file shorter than the header is still listed in full and without a message, each byte that is
// not there counting as zero. That is why the image type of the empty file is Unknown: it reads as
// 0, not as the default 2 of TgaHeader.
TEST(TgaInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.tga", "");
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "IdentSize\t: 0", "Color Map\t: None", "Image Type\t: Unknown",
                               "ColorMapStart\t: 0", "ColorMapLength\t: 0", "ColorMapBits\t: 0", "X Start\t: 0",
                               "Y Start\t: 0", "Width\t: 0", "Height\t: 0", "Color Bits\t: 0",
                               "Storage\t: Normal storage", "Storage\t: Normal storage"}));

    // Cut inside the width: only its low byte (640 = 0x280) is there.
    auto cut = test::InspectBytes("cut.tga", TgaHeader{}.Bytes().substr(0, 13));
    ASSERT_EQ(cut.lines.size(), 13u);
    EXPECT_EQ(cut.lines[8], "Width\t: 128");
    EXPECT_EQ(cut.lines[9], "Height\t: 0");
}

}  // namespace
}  // namespace quorvane
