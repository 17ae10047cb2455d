// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;
using test::Le32;
using quorvane::Span;
using quorvane::Spans;

// A BMP header with keyword-like defaults; change what a case needs.
struct BmpHeader {
    // Two bytes are expected here: a shorter or longer id shifts every field after it, as Bytes()
    // joins the parts without padding.
    std::string id = "BM";
    // Held in 64 bits so that a case can give either -480 or 0xFFFFFFFF for a 32-bit field.
    int64_t fileSize = 0, headerSize = 54, infoSize = 40, width = 640, height = 480;
    int reserved0 = 0, reserved1 = 0, planes = 1, bits = 8;
    int64_t compression = 0, sizeImage = 0, xppm = 2835, yppm = 2835, clrUsed = 0, clrImportant = 0;

    // Lays out 14 bytes of file header, then 40 of information header, 54 in all, with no color
    // table or pixels. Setting infoSize or headerSize changes only the number stored, not how many
    // bytes follow. Other tests cut this string at fixed offsets, so the order and widths must
    // stay: infoSize is at 14, width at 18, planes at 26.
    std::string Bytes() const {
        return id + Le32(fileSize) + Le16(reserved0) + Le16(reserved1) + Le32(headerSize) + Le32(infoSize) +
               Le32(width) + Le32(height) + Le16(planes) + Le16(bits) + Le32(compression) + Le32(sizeImage) +
               Le32(xppm) + Le32(yppm) + Le32(clrUsed) + Le32(clrImportant);
    }
};

TEST(BmpInfo, ListsSixteenLinesForTheWindowsLayout) {
    BmpHeader h;
    // 640 x 480 one-byte pixels are 307200, plus 54 for the headers and 1024 for 256 four-byte
    // colors. Only the 54 header bytes are passed in, and no message is expected about the rest.
    h.fileSize = 308278;
    auto r = test::InspectBytes("photo.bmp", h.Bytes());
    EXPECT_EQ(r.reader, "BmpInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "ID\t: BM", "File Size\t: 308278", "Reserved(0)\t: 0", "Reserved(1)\t: 0",
                           "Header Size\t: 54", "Info Size\t: 40", "Width\t: 640", "Depth\t: 480",
                           "BiPlanes\t: 1", "Bits\t: 8", "BiCompression\t: 0", "BiSizeImage\t: 0",
                           "BiPiXPelsPerMeter\t: 2835", "BiPiYPelsPerMeter\t: 2835", "BiClrUsed\t: 0",
                           "BiClrImportant\t: 0"}));
}

TEST(BmpInfo, OS2LayoutReadsTheWindowsPositionsAndStops) {
    // 12-byte core header: width 100, height 50 as 16-bit words, then planes and bits.
    std::string bytes = "BM" + Le32(0) + Le16(0) + Le16(0) + Le32(26) + Le32(12) + Le16(100) + Le16(50) +
                        Le16(1) + Le16(24) + Le32(0x00030002);
    auto r = test::InspectBytes("os2.bmp", bytes);
    ASSERT_EQ(r.lines.size(), 11u);
    // Two 16-bit words read as one 32-bit value: 50 * 65536 + 100 = 3276900. The next line pairs
    // bits with planes in the same way: 24 * 65536 + 1 = 1572865.
    EXPECT_EQ(r.lines[6], "Width\t: 3276900");
    EXPECT_EQ(r.lines[7], "Depth\t: 1572865");
    // Planes and bits then come from the four bytes after the core header, 0x00030002: low word 2,
    // high word 3.
    EXPECT_EQ(r.lines[8], "BiPlanes\t: 2");
    EXPECT_EQ(r.lines[9], "Bits\t: 3");
    EXPECT_EQ(r.lines[10], "Bitmap from OS/2");
}

TEST(BmpInfo, ShowsSignedFieldsAndOtherHeaderSizes) {
    // Each case starts from fresh defaults. Values with the top bit set come out negative: 40000
    // in 16 bits is 40000 - 65536 = -25536. The id "B\0" is built with an explicit length, since a
    // plain literal would end at the NUL and move every later field down by one.
    const struct {
        BmpHeader header;
        size_t index;
        std::string line;
    } cases[] = {
        {[] { BmpHeader h; h.height = -480; return h; }(), 7, "Depth\t: -480"},
        {[] { BmpHeader h; h.reserved0 = 0xFFFF; return h; }(), 2, "Reserved(0)\t: -1"},
        {[] { BmpHeader h; h.fileSize = 0xFFFFFFFF; return h; }(), 1, "File Size\t: -1"},
        {[] { BmpHeader h; h.bits = 40000; return h; }(), 9, "Bits\t: -25536"},
        {[] { BmpHeader h; h.infoSize = 124; h.compression = 3; return h; }(), 10, "BiCompression\t: 3"},
        {[] { BmpHeader h; h.id = std::string("B\0", 2); return h; }(), 0, "ID\t: B"},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("x.dib", c.header.Bytes());
        // An information header size of 124 still gives the full list; the assertion also guards
        // the index below.
        ASSERT_EQ(r.lines.size(), 16u);
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// A DIB as the clipboard holds it and ImageMagick writes it: the information
// header first. It is listed from offset 0 as the others from offset 14.
TEST(BmpInfo, ListsADibWithoutAFileHeaderFromItsInformationHeader) {
    const std::string windows = BmpHeader{}.Bytes().substr(14) + std::string(8, '\0');
    auto r = test::InspectBytes("clip.dib", windows);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Info Size\t: 40", "Width\t: 640", "Depth\t: 480", "BiPlanes\t: 1",
                                                 "Bits\t: 8", "BiCompression\t: 0", "BiSizeImage\t: 0",
                                                 "BiPiXPelsPerMeter\t: 2835", "BiPiYPelsPerMeter\t: 2835",
                                                 "BiClrUsed\t: 0", "BiClrImportant\t: 0"}));
    ASSERT_EQ(r.events.size(), 11u);
    EXPECT_EQ(r.events[0].Where(), Spans(Span{0, 4}));
    // Offsets count from the start of the DIB: size, width and height take 12 bytes and planes 2,
    // so bits sit at 14.
    EXPECT_EQ(r.events[4].Where(), Spans(Span{14, 2}));
    EXPECT_EQ(r.events[10].Where(), Spans(Span{36, 4}));

    // The core header's single plane is at offset 8, but the listing takes planes from 12 and bits
    // from 14, which fall in the zeros added after it.
    const std::string os2 = Le32(12) + Le16(100) + Le16(50) + Le16(1) + Le16(24) + std::string(6, '\0');
    auto core = test::InspectBytes("os2.dib", os2);
    EXPECT_EQ(core.lines, (std::vector<std::string>{"Info Size\t: 12", "Width\t: 3276900", "Depth\t: 1572865",
                                                    "BiPlanes\t: 0", "Bits\t: 0", "Bitmap from OS/2"}));
}

// Only a known information header size with one plane where the planes sit
// marks a DIB; anything else is read as a file header, as before.
TEST(BmpInfo, ReadsAFileHeaderUnlessTheBytesAreADib) {
    const struct {
        const char* what;
        std::string bytes;
        // 16 lines mean the bytes were read from a file header, 11 that they were taken as a DIB.
        size_t lines;
    } cases[] = {
        {"BM first, whatever follows", BmpHeader{}.Bytes(), 16},
        {"an unknown information header size", Le32(41) + BmpHeader{}.Bytes().substr(18), 16},
        {"two planes", BmpHeader{}.Bytes().substr(14, 12) + Le16(2) + std::string(30, '\0'), 16},
        {"a Windows DIB", BmpHeader{}.Bytes().substr(14), 11},
    };
    for (const auto& c : cases) EXPECT_EQ(test::InspectBytes("x.bmp", c.bytes).lines.size(), c.lines) << c.what;
}

TEST(BmpInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.rle", "");
    ASSERT_EQ(empty.lines.size(), 16u);
    EXPECT_EQ(empty.lines[0], "ID\t: ");
    // Compares the whole tail from the separator on, so a value such as 10 would fail too.
    for (size_t i = 1; i < 16; ++i) EXPECT_EQ(empty.lines[i].substr(empty.lines[i].find(": ")), ": 0");

    // 14 bytes of file header, 4 of information header size and 1 of width: 640 is 0x0280, so 0x80
    // remains and the absent bytes count as zeros.
    auto shortFile = test::InspectBytes("short.bmp", BmpHeader{}.Bytes().substr(0, 19));
    ASSERT_EQ(shortFile.lines.size(), 16u);
    EXPECT_EQ(shortFile.lines[6], "Width\t: 128");  // only the low byte of 640 is there
    EXPECT_EQ(shortFile.lines[7], "Depth\t: 0");
}

}  // namespace
}  // namespace quorvane
