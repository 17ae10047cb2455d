// SPDX-License-Identifier: Apache-2.0
// The BMP check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;
using test::Le32;

// A BMP file with keyword-like defaults: 4 x 2 pixels of 8 bits, a colour
// table of two entries, rows of 4 bytes. Fields left at -1 are computed.
struct Bmp {
    std::string id = "BM";
    // Only fileSize and offset are computed when negative. A case can thus still write 0 or a
    // wrong value such as 99 into either field.
    int64_t fileSize = -1, offset = -1, infoSize = 40, width = 4, height = 2;
    int reserved = 0, planes = 1, bits = 8;
    // clrUsed is just the number in the header. It does not size the table, so a case that changes
    // one sets the other too: three colours go with 12 table bytes.
    int64_t compression = 0, sizeImage = 0, clrUsed = 2;
    std::string masks = {};                    // after the information header
    std::string table = std::string(8, '\x10');
    std::string pixels = std::string(8, '\x01');
    bool fileHeader = true;

    std::string Bytes() const {
        // The fields fill 40 bytes whatever infoSize says: 8 still writes all 40, and 100 adds 60
        // zero bytes. Behind the 14-byte file header the width lands at 18, height at 22, planes
        // at 26, bits at 28, compression at 30, image size at 34 and colour count at 46, the
        // offsets the findings name.
        const std::string info = Le32(infoSize) + Le32(width) + Le32(height) + Le16(planes) + Le16(bits) +
                                 Le32(compression) + Le32(sizeImage) + Le32(2835) + Le32(2835) + Le32(clrUsed) +
                                 Le32(0) + std::string(static_cast<size_t>(std::max<int64_t>(infoSize - 40, 0)), '\0');
        const std::string body = info + masks + table;
        // Without the file header everything moves 14 bytes forward, so the information header's
        // size field sits at 0.
        if (!fileHeader) return body + pixels;
        // By default 14 + 40 + 8 = 62, right behind the colour table.
        const int64_t off = offset >= 0 ? offset : 14 + static_cast<int64_t>(body.size());
        // Counted from the bytes really written, 62 + 8 = 70 by default, even when offset is
        // overridden. A case with a wrong offset therefore does not get a file size mismatch as
        // well.
        const int64_t size = fileSize >= 0 ? fileSize : 14 + static_cast<int64_t>(body.size() + pixels.size());
        return id + Le32(size) + Le16(reserved) + Le16(0) + Le32(off) + body + pixels;
    }
};

// Runs the check on the built file and gives its findings as text. The verdict is stored only if
// the caller passes a place for it.
std::vector<std::string> Found(const Bmp& b, std::string* verdict = nullptr) {
    const test::Checked c = test::CheckBytes("x.bmp", b.Bytes());
    if (verdict) *verdict = c.verdict;
    return c.Described();
}

// RLE8 codes for the 4 x 2 picture: two runs a row, each line ended, then the end.
const std::string kRle8 = test::Bytes({2, 5, 2, 6, 0, 0, 4, 7, 0, 0, 0, 1});

// Each case changes a few fields of a sound file, so the findings listed are all that the change
// may cause. With offset 20 the rows take 20 to 28, which leaves 42 of the 70 bytes as trailing
// data. With offset 58 they cover the last 4 table bytes and end at 66, 4 bytes short of the end.
TEST(BmpCheck, FindingsOnTinyFiles) {
    // The masks sit at 54, 58 and 62. In the overlap case 0x0FE0 shares bit 0x0800 with 0xF800,
    // hence 58+4, and 0x1F0000 lies above the 16 bits of a pixel, hence 62+4.
    const struct Case {
        std::string name;
        Bmp bmp;
        // Compared as a whole list, so an extra finding or another order fails the case. Each
        // reads "kind severity offset+size", and the span may lie past the end of the file, as
        // 500+8 does.
        std::vector<std::string> found;
        // Follows the worst finding: an error gives "broken", a warning "warnings", and notes
        // alone leave the file "sound".
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"bare DIB", {.fileHeader = false}, {"unusual note 0+4"}, "sound"},
        {"not a BMP", {.id = "XY", .infoSize = 77}, {"missing-structure error 0+2"}, "broken"},
        {"OS/2 icon", {.id = "IC"}, {"not-walked note 0+2"}, "sound"},
        {"file size", {.fileSize = 99}, {"length-mismatch warning 2+4"}, "warnings"},
        {"reserved", {.reserved = 7}, {"unusual note 6+2"}, "sound"},
        {"header too short", {.infoSize = 8}, {"bad-value error 14+4"}, "broken"},
        {"unknown header size", {.infoSize = 100}, {"bad-value warning 14+4"}, "warnings"},
        {"no width", {.width = 0}, {"bad-value error 18+4"}, "broken"},
        {"no height", {.height = 0}, {"bad-value error 22+4"}, "broken"},
        {"planes", {.planes = 3}, {"bad-value warning 26+2"}, "warnings"},
        {"unknown compression", {.compression = 9}, {"bad-value error 30+4"}, "broken"},
        {"bits against compression", {.compression = 2, .pixels = kRle8},
         {"bad-value error 28+2", "bad-value warning 34+4"}, "broken"},
        {"top-down RLE", {.height = -2, .compression = 1, .sizeImage = 12, .pixels = kRle8},
         {"bad-value warning 22+4"}, "warnings"},
        {"too many colours", {.bits = 1, .clrUsed = 3, .table = std::string(12, '\0'), .pixels = std::string(8, '\0')},
         {"bad-value warning 46+4"}, "warnings"},
        {"offset into headers", {.offset = 20}, {"bad-value error 10+4", "trailing-data warning 28+42"}, "broken"},
        {"offset inside the table", {.offset = 58}, {"overlap warning 58+4", "trailing-data warning 66+4"},
         "warnings"},
        {"offset outside: the rows it should hold", {.offset = 500}, {"offset-outside-file error 500+8"}, "broken"},
        {"offset outside, run-length: the size field's bytes",
         {.offset = 500, .compression = 1, .sizeImage = 6},
         {"offset-outside-file error 500+6"},
         "broken"},
        {"gap", {.offset = 66, .pixels = std::string(4, '\0') + std::string(8, '\1')},
         {"unusual note 62+4"}, "sound"},
        {"size field", {.sizeImage = 9}, {"length-mismatch warning 34+4"}, "warnings"},
        {"pixels cut", {.pixels = std::string(5, '\1')}, {"truncated error 62+8"}, "broken"},
        {"table cut", {.offset = 62, .table = std::string(3, '\0'), .pixels = ""},
         {"truncated error 54+8"}, "broken"},
        {"trailing", {.pixels = std::string(8, '\1') + "PK\3\4"}, {"trailing-data warning 70+4"}, "warnings"},
        {"RLE8", {.compression = 1, .sizeImage = 12, .pixels = kRle8}, {}, "sound"},
        {"RLE8 without end", {.compression = 1, .sizeImage = 12, .pixels = kRle8.substr(0, 10)},
         {"truncated error 62+12"}, "broken"},
        {"RLE8 outside", {.compression = 1, .sizeImage = 8, .pixels = test::Bytes({9, 5, 0, 0, 0, 0, 0, 1})},
         {"bad-data warning 62+2"}, "warnings"},
        {"RLE8 size", {.compression = 1, .sizeImage = 10, .pixels = kRle8}, {"length-mismatch warning 34+4"},
         "warnings"},
        {"RLE8 without size", {.compression = 1, .pixels = kRle8}, {"bad-value warning 34+4"}, "warnings"},
        {"PNG", {.bits = 0, .compression = 5, .sizeImage = 8, .clrUsed = 0, .table = "",
                 .pixels = std::string("\x89PNG\r\n\x1A\n", 8)}, {}, "sound"},
        {"not a PNG", {.bits = 0, .compression = 5, .sizeImage = 8, .clrUsed = 0, .table = "",
                       .pixels = std::string(8, 'x')}, {"bad-data error 54+8"}, "broken"},
        {"masks", {.bits = 16, .compression = 3, .clrUsed = 0, .masks = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F),
                   .table = "", .pixels = std::string(16, '\0')}, {}, "sound"},
        {"masks that overlap", {.bits = 16, .compression = 3, .clrUsed = 0,
                                .masks = Le32(0xF800) + Le32(0x0FE0) + Le32(0x1F0000), .table = "",
                                .pixels = std::string(16, '\0')},
         {"bad-value warning 58+4", "bad-value warning 62+4"}, "warnings"},
    };
    for (const Case& c : cases) {
        std::string verdict;
        EXPECT_EQ(Found(c.bmp, &verdict), c.found) << c.name;
        EXPECT_EQ(verdict, c.verdict) << c.name;
    }
}

TEST(BmpCheck, MessagesSayTheNumbers) {
    // Takes the first finding only; at() throws when there is none, which fails the test.
    const auto check = [](const Bmp& b) { return test::CheckBytes("x.bmp", b.Bytes()).findings.at(0).message; };
    // 0x3E is 62, where the pixels start. Two rows of 4 bytes are expected there and 5 bytes are
    // written.
    EXPECT_EQ(check({.pixels = std::string(5, '\1')}),
              "the pixel array of 2 rows of 4 bytes runs past the end of the file: 8 bytes from 0x3E expected, "
              "5 present");
    EXPECT_EQ(check({.fileSize = 99}), "the file size field says 99 bytes, the file has 70 bytes");
    // Ten of the twelve bytes are kept, which drops just the closing 0, 1 pair.
    EXPECT_EQ(check({.compression = 1, .sizeImage = 12, .pixels = kRle8.substr(0, 10)}),
              "the RLE8 data runs past the end of the file without its end-of-bitmap code");
}

TEST(BmpCheck, TheByteMapNamesTheStructures) {
    test::TempDir dir;
    ByteMap map;
    const std::string bytes = Bmp{}.Bytes();
    // The map gets the length of the same bytes that are written to the file below.
    map.SetLength(static_cast<int64_t>(bytes.size()));
    test::CheckFile(dir.Write("x.bmp", bytes), &map);
    std::vector<std::string> names;
    for (const Region& r : map.Regions()) names.emplace_back(r.name);
    // Looks for these two names only, so the map may hold other regions, in any order.
    for (const char* name : {"Colour table", "Pixel array"})
        EXPECT_NE(std::ranges::find(names, name), names.end()) << name;
}

}  // namespace
}  // namespace quorvane
