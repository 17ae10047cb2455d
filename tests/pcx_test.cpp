// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// A PCX header with keyword-like defaults; a case changes what it needs.
struct PcxHeader {
    // Plain ints, so a case can write any byte value, such as 255, without a cast.
    int manufacturer = 10, version = 5, encoding = 1, bits = 8;
    // The maximum edges are inclusive: 639 - 0 + 1 gives the width of 640.
    int xmin = 0, ymin = 0, xmax = 639, ymax = 479, hres = 300, vres = 300;
    int planes = 1, bytesPerLine = 640, paletteType = 1;

    // The pieces add up to 128 bytes: 16 up to the resolutions, 48 of filler, then the planes at
    // 65, bytes per line at 66, the palette type at 68 and 58 more of filler. The filler is
    // nonzero, so a field read from the wrong place does not pass for a zero.
    std::string Bytes() const {
        return test::Bytes({manufacturer, version, encoding, bits}) + Le16(xmin) + Le16(ymin) + Le16(xmax) +
               Le16(ymax) + Le16(hres) + Le16(vres) + std::string(48, '\x55') + test::Bytes({0, planes}) +
               Le16(bytesPerLine) + Le16(paletteType) + std::string(58, '\xAA');
    }
};

// Compares the whole listing, which fixes the line order that the indexes in the next test rely
// on.
TEST(PcxInfo, ListsElevenLines) {
    auto r = test::InspectBytes("photo.pcx", PcxHeader{}.Bytes());
    EXPECT_EQ(r.reader, "PcxInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "Manufacturer\t: 10", "PC Paintbrush Ver.\t: 3.0 (or later)", "Encoding\t: 1",
                           "Bits per pixel\t: 8", "Width\t: 640", "Height\t: 480", "Horiz. Resolution\t: 300",
                           "Vert. Resolution\t: 300", "Color planes\t: 1", "Bytes per line\t: 640",
                           "Palette type\t: Color"}));
}

// The span is max - min + 1 on signed edges. 10 to 5 gives -4, and -32768 to 32767 gives 65536,
// which no longer fits 16 bits, so the sum needs a wider type. An edge of 0xFFFF is -1, so from
// 100 the width is -1 - 100 + 1 = -100. The palette type 0x0101 shows that both bytes count: a low
// byte of 1 alone does not make it "Color".
TEST(PcxInfo, NamesVersionsAndPalettesAndKeepsSignedWindows) {
    const struct {
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*edit)(PcxHeader&);
        size_t index;
        std::string line;
    } cases[] = {
        {[](PcxHeader& h) { h.version = 0; }, 1, "PC Paintbrush Ver.\t: 2.5"},
        {[](PcxHeader& h) { h.version = 2; }, 1, "PC Paintbrush Ver.\t: 2.8 Palette included"},
        {[](PcxHeader& h) { h.version = 3; }, 1, "PC Paintbrush Ver.\t: 2.8 Use default palette"},
        {[](PcxHeader& h) { h.version = 4; }, 1, "PC Paintbrush Ver.\t: Unknown"},
        {[](PcxHeader& h) { h.version = 1; }, 1, "PC Paintbrush Ver.\t: Unknown"},
        {[](PcxHeader& h) { h.version = 255; }, 1, "PC Paintbrush Ver.\t: Unknown"},
        {[](PcxHeader& h) { h.paletteType = 2; }, 10, "Palette type\t: Gray scale"},
        {[](PcxHeader& h) { h.paletteType = 0; }, 10, "Palette type\t: Gray scale"},
        {[](PcxHeader& h) { h.paletteType = 0x0101; }, 10, "Palette type\t: Gray scale"},
        // Bytes are unsigned; nothing is checked or combined.
        {[](PcxHeader& h) { h.manufacturer = 255; }, 0, "Manufacturer\t: 255"},
        {[](PcxHeader& h) { h.bits = 255; h.planes = 4; }, 3, "Bits per pixel\t: 255"},
        {[](PcxHeader& h) { h.planes = 255; }, 8, "Color planes\t: 255"},
        // Window edges are signed 16-bit and the span never overflows.
        {[](PcxHeader& h) { h.xmin = 10; h.xmax = 5; }, 4, "Width\t: -4"},
        {[](PcxHeader& h) { h.xmin = 0x8000; h.xmax = 0x7FFF; }, 4, "Width\t: 65536"},
        {[](PcxHeader& h) { h.xmin = 0x7FFF; h.xmax = 0x8000; }, 4, "Width\t: -65534"},
        {[](PcxHeader& h) { h.ymin = 0x8000; h.ymax = 0x7FFF; }, 5, "Height\t: 65536"},
        {[](PcxHeader& h) { h.ymin = 0x7FFF; h.ymax = 0x8000; }, 5, "Height\t: -65534"},
        {[](PcxHeader& h) { h.xmin = 100; h.xmax = 0xFFFF; }, 4, "Width\t: -100"},
        {[](PcxHeader& h) { h.hres = 0x8000; }, 6, "Horiz. Resolution\t: -32768"},
        {[](PcxHeader& h) { h.vres = 0xFFFF; }, 7, "Vert. Resolution\t: -1"},
        {[](PcxHeader& h) { h.bytesPerLine = 40000; }, 9, "Bytes per line\t: -25536"},
    };
    for (const auto& c : cases) {
        // A fresh header per case keeps one edit from carrying over into the next.
        PcxHeader h;
        c.edit(h);
        auto r = test::InspectBytes("x.PCX", h.Bytes());
        // The indexes reach 10, so a listing of any other length must stop the test before the
        // lookup.
        ASSERT_EQ(r.lines.size(), 11u) << c.line;
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Zeros from missing bytes still go through the usual rules: both window edges are 0, which makes
// the width and height 0 - 0 + 1 = 1, version 0 is named 2.5, and palette type 0 is shown as gray
// scale.
TEST(PcxInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.pcx", "");
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_EQ(empty.lines, (std::vector<std::string>{
                               "Manufacturer\t: 0", "PC Paintbrush Ver.\t: 2.5", "Encoding\t: 0",
                               "Bits per pixel\t: 0", "Width\t: 1", "Height\t: 1", "Horiz. Resolution\t: 0",
                               "Vert. Resolution\t: 0", "Color planes\t: 0", "Bytes per line\t: 0",
                               "Palette type\t: Gray scale"}));

    // Cut inside Xmax: only its low byte (639 = 0x27F) is there.
    auto cut = test::InspectBytes("cut.pcx", PcxHeader{}.Bytes().substr(0, 9));
    ASSERT_EQ(cut.lines.size(), 11u);
    // The low byte 0x7F is 127 and the missing high byte reads as 0, so the width is 127 - 0 + 1 =
    // 128.
    EXPECT_EQ(cut.lines[4], "Width\t: 128");
    EXPECT_EQ(cut.lines[5], "Height\t: 1");
    // The palette type lies far past the cut and reads as 0, so the header's default of "Color"
    // does not show.
    EXPECT_EQ(cut.lines[10], "Palette type\t: Gray scale");
}

}  // namespace
}  // namespace quorvane
