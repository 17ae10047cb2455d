// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be16;
using test::Be32;
using test::Bytes;
using Lines = std::vector<std::string>;

// The default size of 0 is deliberate input: the cases still expect the chunks behind it, because
// the reader shows this size but walks on to the end of the file.
std::string Form(int64_t size = 0, const std::string& subType = "ILBM") { return "FORM" + Be32(size) + subType; }

// A chunk with its stored size and, when that is odd, the pad byte.
std::string Chunk(const std::string& name, const std::string& data) {
    // The stored size leaves out the pad byte, while the reader is expected to show the size with
    // it.
    return name + Be32(static_cast<int64_t>(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// A bitmap header with keyword-like defaults; change what a case needs.
struct Bmhd {
    // The fields are ints so that a case can give a 16-bit pattern such as 0xFFFF without a cast.
    // The defaults must stay in step with BmhdLines, which spells out the same numbers.
    int width = 320, height = 200, x = 0, y = 0, planes = 5, masking = 0, compression = 1, xAspect = 10,
        yAspect = 11, pageWidth = 320, pageHeight = 200;

    std::string Bytes() const {
        // The three zeros are the unused byte and the two bytes of the transparent colour, which
        // the reader has no line for. They keep the header at its 20 bytes.
        return Be16(width) + Be16(height) + Be16(x) + Be16(y) +
               test::Bytes({planes, masking, compression, 0, 0, 0, xAspect, yAspect}) + Be16(pageWidth) +
               Be16(pageHeight);
    }
};

// These belong to Form() with its defaults; a test that passes another size or type writes its own
// three lines.
const Lines kFormLines = {"Type\t: FORM", "Size\t: 0", "SubType\t: ILBM"};

Lines FormAnd(const Lines& more) {
    Lines all = kFormLines;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Ten lines for the eleven fields of Bmhd: there is none for the Y aspect. Top comes before Left
// although x is stored before y, which matters when a case refers to a line by its index.
Lines BmhdLines(const std::string& masking = "No mask present", const std::string& compression = "Compressed") {
    return {"Width\t: 320",          "Height\t: 200",        "Top\t: 0",         "Left\t: 0",
            "Color planes\t: 5",     "Masking\t: " + masking, "Compression\t: " + compression,
            "X Aspect\t: 10",        "Page Width\t: 320",    "Page Height\t: 200"};
}

test::Result Inspect(const std::string& bytes, const std::string& name = "x.iff") {
    return test::InspectQuiet(name, bytes, "IffInfo");
}

TEST(IffInfo, TypicalBitmapStopsAfterTheBody) {
    // BODY has an odd 77 bytes and so is shown as 78. ANNO is there only to prove that nothing
    // after BODY is listed.
    const std::string bytes = Form(1234) + Chunk("BMHD", Bmhd{}.Bytes()) + Chunk("CMAP", std::string(96, '\x7F')) +
                              Chunk("CAMG", Bytes({0, 0, 0x80, 4})) + Chunk("BODY", std::string(77, 'B')) +
                              Chunk("ANNO", "after the body");
    Lines expected = {"Type\t: FORM", "Size\t: 1234", "SubType\t: ILBM"};
    for (const auto& l : BmhdLines()) expected.push_back(l);
    for (const auto& l : Lines{"Color map size\t: 96", "Chunk Name\t: CAMG", "Chunk Size\t: 4", "Chunk Name\t: BODY",
                               "Chunk Size\t: 78"})
        expected.push_back(l);
    EXPECT_EQ(Inspect(bytes).lines, expected);
    // The ending LBM in capitals must lead to the same reader and the same lines.
    EXPECT_EQ(Inspect(bytes, "X.LBM").lines, expected);
}

TEST(IffInfo, BitmapHeaderFieldsAndNames) {
    const struct {
        Bmhd bmhd;
        // Position among the ten header lines, counted from 0; the three lines of the FORM come
        // before them.
        size_t index;
        std::string line;
    } cases[] = {
        {{.x = 0xFFFF}, 3, "Left\t: -1"},
        {{.y = 7}, 2, "Top\t: 7"},
        {{.width = 40000}, 0, "Width\t: -25536"},
        {{.planes = 255}, 4, "Color planes\t: 255"},
        {{.masking = 1}, 5, "Masking\t: Mask present"},
        {{.masking = 2}, 5, "Masking\t: Mask w/transparent color"},
        {{.masking = 3}, 5, "Masking\t: Lasso mask"},
        {{.masking = 7}, 5, "Masking\t: Unknown"},
        {{.compression = 0}, 6, "Compression\t: Uncompressed"},
        {{.compression = 2}, 6, "Compression\t: Uncompressed"},
        {{.xAspect = 200}, 7, "X Aspect\t: 200"},
        {{.pageHeight = 0x8000}, 9, "Page Height\t: -32768"},
    };
    for (const auto& c : cases) {
        auto r = Inspect(Form() + Chunk("BMHD", c.bmhd.Bytes()));
        // Three FORM lines and ten header lines; checked with ASSERT so that the index below stays
        // in range. The 16-bit fields are read as signed, so 40000 shows as 40000 - 65536 =
        // -25536, whereas the one-byte planes field shows 255 as it is.
        ASSERT_EQ(r.lines.size(), 13u);
        EXPECT_EQ(r.lines[3 + c.index], c.line);
    }
}

TEST(IffInfo, OddSizesArePaddedAndShownPadded) {
    // 5 becomes 6 and 9 becomes 10, while an empty chunk stays at 0. EFGH is found only if the
    // walk skips the pad bytes as well.
    auto r = Inspect(Form() + Chunk("ABCD", "12345") + Chunk("CMAP", std::string(9, 'c')) + Chunk("EFGH", ""));
    EXPECT_EQ(r.lines, FormAnd({"Chunk Name\t: ABCD", "Chunk Size\t: 6", "Color map size\t: 10", "Chunk Name\t: EFGH",
                                "Chunk Size\t: 0"}));
}

TEST(IffInfo, ShortTextChunksAreShownWhole) {
    // The limit of 40 applies to the padded size: 39 rounds up to 40 and is shown as text, 41
    // rounds up to 42 and is listed as an ordinary chunk.
    const std::string s39(39, 'a'), s40(40, 'b'), s41(41, 'c');
    const struct {
        // Entries that write the size by hand put a real character where the pad byte belongs; it
        // is shown, while a zero pad byte is not. The name must be TEXT in capitals, and the byte
        // E9 comes out as UTF-8.
        std::string chunk;
        Lines lines;
    } cases[] = {
        {Chunk("TEXT", "Hello world"), {"Text\t: Hello world"}},  // 12th character: the pad byte
        {"TEXT" + Be32(11) + "Hello world!", {"Text\t: Hello world!"}},
        {Chunk("TEXT", s39), {"Text\t: " + s39}},
        {"TEXT" + Be32(39) + s40, {"Text\t: " + s40}},
        {Chunk("TEXT", s40), {"Text\t: " + s40}},
        {Chunk("TEXT", s41), {"Chunk Name\t: TEXT", "Chunk Size\t: 42"}},
        {Chunk("text", "hi"), {"Chunk Name\t: text", "Chunk Size\t: 2"}},
        {Chunk("TEXT", "caf\xE9"), {"Text\t: caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        Lines expected = FormAnd(c.lines);
        // An empty chunk after each case shows that the walk went on from the right place.
        expected.push_back("Chunk Name\t: NEXT");
        expected.push_back("Chunk Size\t: 0");
        EXPECT_EQ(Inspect(Form() + c.chunk + Chunk("NEXT", "")).lines, expected);
    }
}

TEST(IffInfo, WalkEndsAtTheEndOfTheFile) {
    const struct {
        // Even an empty file gives the three FORM lines. The size FFFFFFFF is odd and rounds up to
        // 4294967296, which does not fit in 32 bits; wrapped to 0, it would make the walk find
        // NEXT.
        std::string bytes;
        Lines lines;
    } cases[] = {
        {Form(), kFormLines},
        {"", {"Type\t: ", "Size\t: 0", "SubType\t: "}},
        {"FORM" + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "PBM ", {"Type\t: FORM", "Size\t: 4294967295", "SubType\t: PBM "}},
        {"LIST" + Be32(4) + "ILBM" + Chunk("DPPS", "x"),
         {"Type\t: LIST", "Size\t: 4", "SubType\t: ILBM", "Chunk Name\t: DPPS", "Chunk Size\t: 2"}},
        // The last chunk ends exactly at the end of the file.
        {Form() + Chunk("BMHD", Bmhd{}.Bytes()), FormAnd(BmhdLines())},
        // Sizes that reach past the end: the move lands there and the walk ends.
        {Form() + "BIGG" + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + Chunk("NEXT", ""),
         FormAnd({"Chunk Name\t: BIGG", "Chunk Size\t: 4294967296"})},
        {Form() + "ABCD" + Be32(100) + "short", FormAnd({"Chunk Name\t: ABCD", "Chunk Size\t: 100"})},
        // A chunk header cut short reads zeros for the missing bytes.
        {Form() + "CMAP" + Bytes({0, 0}), FormAnd({"Color map size\t: 0"})},
        {Form() + "AB", FormAnd({"Chunk Name\t: AB", "Chunk Size\t: 0"})},
        // A bitmap header cut short.
        {Form() + "BMHD" + Be32(20) + Be16(64),
         FormAnd({"Width\t: 64", "Height\t: 0", "Top\t: 0", "Left\t: 0", "Color planes\t: 0",
                  "Masking\t: No mask present", "Compression\t: Uncompressed", "X Aspect\t: 0", "Page Width\t: 0",
                  "Page Height\t: 0"})},
    };
    for (const auto& c : cases) EXPECT_EQ(Inspect(c.bytes).lines, c.lines);
}

TEST(IffInfo, NestedGroupsArePassedOverWhole) {
    // 4 + 28 + 10 = 42 bytes, an even number, so the size expected below needs no rounding.
    const std::string inner = "ILBM" + Chunk("BMHD", Bmhd{}.Bytes()) + Chunk("BODY", "xy");
    // The BODY inside the FORM must not end the walk; the one after it is listed and does.
    auto r = Inspect("CAT " + Be32(0) + "ILBM" + Chunk("FORM", inner) + Chunk("BODY", "zz"));
    EXPECT_EQ(r.lines, (Lines{"Type\t: CAT ", "Size\t: 0", "SubType\t: ILBM", "Chunk Name\t: FORM",
                              "Chunk Size\t: " + std::to_string(inner.size()), "Chunk Name\t: BODY",
                              "Chunk Size\t: 2"}));
}

TEST(IffInfo, BitmapHeaderReadsTwentyBytesWhateverItsSize) {
    // A 4-byte BMHD still reads 20 bytes, on into the next chunk's header ("BO"
    // as Left, "DY" as Top); that chunk is found all the same by the stored size.
    auto r = Inspect(Form() + "BMHD" + Be32(4) + Be16(1) + Be16(2) + Chunk("BODY", ""));
    // "DY" is 0x4459 = 17497 and "BO" is 0x424F = 16975. The zero size of BODY then fills planes,
    // masking and compression, and the file ends after 12 of the 20 bytes, so the remaining fields
    // read as zeros.
    EXPECT_EQ(r.lines, FormAnd({"Width\t: 1", "Height\t: 2", "Top\t: 17497", "Left\t: 16975", "Color planes\t: 0",
                                "Masking\t: No mask present", "Compression\t: Uncompressed", "X Aspect\t: 0",
                                "Page Width\t: 0", "Page Height\t: 0", "Chunk Name\t: BODY", "Chunk Size\t: 0"}));
}

TEST(IffInfo, EveryByteSequenceEnds) {
    test::TempDir dir;
    // A fixed seed gives the same hundred files on each run, so a failure can be repeated.
    uint32_t seed = 777;
    for (int file = 0; file < 100; ++file) {
        std::string bytes = Form();
        for (int i = 0; i < 200; ++i) {
            // Unsigned arithmetic wraps around at 32 bits, which this generator relies on.
            seed = seed * 1103515245 + 12345;
            const int pick = (seed >> 16) % 8;
            // Half of the picks add one random byte, the others a chunk name or four zeros, so
            // that the walk often meets known chunks and small sizes. The literal of three zeros
            // ends in a fourth, which makes the length of 4 right for it too.
            bytes += pick < 4 ? std::string(1, static_cast<char>(seed >> 24))
                              : std::string(pick == 4 ? "BMHD" : pick == 5 ? "TEXT" : pick == 6 ? "BODY" : "\0\0\0", 4);
        }
        auto r = test::InspectFile(dir.Write(std::to_string(file) + ".lbm", bytes));
        // Whatever the bytes, the three FORM lines are there, and the file must be closed again
        // afterwards.
        EXPECT_GE(r.lines.size(), 3u);
        EXPECT_EQ(r.openFilesAfter, 0);
    }
}

}  // namespace
}  // namespace quorvane
