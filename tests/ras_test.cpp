// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be32;

// A Sun raster header with keyword-like defaults; a case changes what it needs.
struct RasHeader {
    // 64-bit fields hold both -1 and 0xFFFFFFFF as written in the cases; both stand for the same
    // four bytes in the file. The length is 640 x 480 at one byte a pixel.
    int64_t magic = 0x59A66A95, width = 640, height = 480, depth = 8, length = 307200;
    // 768 is three colours of 256 entries each.
    int64_t type = 1, mapType = 1, mapLength = 768;

    std::string Bytes() const {
        return Be32(magic) + Be32(width) + Be32(height) + Be32(depth) + Be32(length) + Be32(type) + Be32(mapType) +
               Be32(mapLength);
    }
};

// Pins the full listing, whose order the indexes in the later tests rely on.
TEST(RasInfo, ListsEightLines) {
    // The colour map after the header is never looked at.
    auto r = test::InspectBytes("photo.ras", RasHeader{}.Bytes() + std::string(64, '\xFF'));
    EXPECT_EQ(r.reader, "RasInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Magic Number\t: 59A66A95", "Image Width\t: 640", "Image Height\t: 480",
                           "Bits per Pixel\t: 8", "Image Size\t: 307200", "Type\t: Standard",
                           "Color Map Type\t: RGB color map", "Color Map Length\t: 768"}));
}

// Only the exact value -1 is experimental: -2 and 0x80000000 are negative too but stay empty, and
// 0xFFFF, which is -1 in 16 bits alone, shows that the whole 32-bit word counts. The spaces after
// "Old" belong to the output, so trimming them breaks the match. An unknown value keeps its line,
// with nothing after the label.
TEST(RasInfo, NamesTypesAndColorMapsEmptyWhenUnknown) {
    const struct {
        int64_t type;
        std::string text;
    } types[] = {
        {0, "Old    "},        {1, "Standard"},   {2, "Byte-encoded"}, {3, "RGB format"},
        {4, "TIFF format"},    {5, "IFF format"}, {-1, "Experimental"}, {0xFFFFFFFF, "Experimental"},
        {6, ""},               {0xFFFF, ""},      {-2, ""},             {0x80000000, ""},
    };
    for (const auto& c : types) {
        RasHeader h;
        h.type = c.type;
        auto r = test::InspectBytes("x.ras", h.Bytes());
        ASSERT_EQ(r.lines.size(), 8u);
        EXPECT_EQ(r.lines[5], "Type\t: " + c.text) << c.type;
    }
    const struct {
        int64_t mapType;
        std::string text;
    } maps[] = {{0, "No color map"}, {1, "RGB color map"}, {2, "Raw color map"}, {3, ""}, {-1, ""}};
    for (const auto& c : maps) {
        RasHeader h;
        // The type is held at -1 while the map type varies, to show that an experimental file
        // still has its map type named.
        h.type = -1;
        h.mapType = c.mapType;
        auto r = test::InspectBytes("x.ras", h.Bytes());
        ASSERT_EQ(r.lines.size(), 8u);
        EXPECT_EQ(r.lines[5], "Type\t: Experimental");
        EXPECT_EQ(r.lines[6], "Color Map Type\t: " + c.text) << c.mapType;
    }
}

// The magic number is unsigned upper-case hex without leading zeros, and a wrong one is listed
// like any other. The remaining words are signed 32-bit numbers, so 0x80000000 becomes -2147483648
// and 0xFFFFFFFE becomes -2.
TEST(RasInfo, MagicIsHexAndNumbersSigned) {
    const struct {
        void (*edit)(RasHeader&);
        size_t index;
        std::string line;
    } cases[] = {
        {[](RasHeader& h) { h.magic = 0x956AA659; }, 0, "Magic Number\t: 956AA659"},  // little-endian writer
        {[](RasHeader& h) { h.magic = 0x0000000A; }, 0, "Magic Number\t: A"},
        {[](RasHeader& h) { h.magic = 0xFFFFFFFF; }, 0, "Magic Number\t: FFFFFFFF"},
        {[](RasHeader& h) { h.magic = 0; }, 0, "Magic Number\t: 0"},
        {[](RasHeader& h) { h.width = 0x80000000; }, 1, "Image Width\t: -2147483648"},
        {[](RasHeader& h) { h.height = 0x7FFFFFFF; }, 2, "Image Height\t: 2147483647"},
        {[](RasHeader& h) { h.depth = 0xFFFFFFFF; }, 3, "Bits per Pixel\t: -1"},
        {[](RasHeader& h) { h.length = 0xFFFFFFFE; }, 4, "Image Size\t: -2"},
        {[](RasHeader& h) { h.mapLength = 0x80000001; }, 7, "Color Map Length\t: -2147483647"},
    };
    for (const auto& c : cases) {
        RasHeader h;
        c.edit(h);
        // The upper-case extension must find the same reader as ".ras".
        auto r = test::InspectBytes("x.RAS", h.Bytes());
        ASSERT_EQ(r.lines.size(), 8u) << c.line;
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Missing bytes count as 0 without a message, so even an empty file gives all eight lines; its
// type and map type then take the names of value 0.
TEST(RasInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.ras", "");
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "Magic Number\t: 0", "Image Width\t: 0", "Image Height\t: 0", "Bits per Pixel\t: 0",
                               "Image Size\t: 0", "Type\t: Old    ", "Color Map Type\t: No color map",
                               "Color Map Length\t: 0"}));

    // Cut one byte into the width: the missing low bytes are 0.
    auto cut = test::InspectBytes("cut.ras", test::Bytes({0x59, 0xA6, 0x6A, 0x95, 0x12}));
    ASSERT_EQ(cut.lines.size(), 8u);
    EXPECT_EQ(cut.lines[0], "Magic Number\t: 59A66A95");
    // The one byte present is the highest of a big-endian word: 0x12000000 is 301989888.
    EXPECT_EQ(cut.lines[1], "Image Width\t: 301989888");
    EXPECT_EQ(cut.lines[2], "Image Height\t: 0");
}

// A folder with the right extension gets as far as the reader but cannot be opened as a file. The
// listing must then be empty, and not the zeros that an empty file gives.
TEST(RasInfo, AFileThatCannotBeOpenedGivesOneWarningAndNoReads) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "folder.ras");
    auto r = test::InspectFile(dir.path() / "folder.ras");
    EXPECT_TRUE(r.lines.empty());
    // Exactly one message: a failed open must not be followed by complaints about each field.
    ASSERT_EQ(r.messages.size(), 1u);
    // The text carries the bare file name, without the path of the temporary folder.
    EXPECT_EQ(r.messages[0].text, "Cannot open folder.ras: Is a directory");
}

}  // namespace
}  // namespace quorvane
