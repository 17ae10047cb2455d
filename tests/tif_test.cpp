// SPDX-License-Identifier: Apache-2.0
// The TIFF reader and its name tables: header lines, the first directory's
// entries and their value texts in both byte orders.
#include <gtest/gtest.h>

#include <algorithm>

#include "readers/stream/tif_names.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using Lines = std::vector<std::string>;

// One 12-byte directory entry: tag and type take two bytes each, count and value four each. Count
// and value are held in 64 bits so a case can give 0x80000000 or -5 as it stands; Tiff::Bytes()
// puts them through W32.
struct Entry {
    int tag, type;
    int64_t count, value;  // value: the 32-bit value field, as a number in the file's order
};

// A TIFF file: header, one directory at offset 8, then a data area at DataAt().
struct Tiff {
    // Sets the mark and the byte order of the numbers that W16 and W32 write. The data string goes
    // out raw, so numbers placed there must be built with W16 or W32 too.
    bool intel = true;
    std::vector<Entry> entries = {};
    std::string data = {};

    // Adds up the header (8), the entry count (2), 12 for each entry and the closing
    // next-directory offset (4): 26 with one entry, 74 with five. The result moves when an entry
    // is added, so ask for it only once the entries are all in place.
    int64_t DataAt() const { return 8 + 2 + 12 * static_cast<int64_t>(entries.size()) + 4; }
    std::string W16(int v) const { return intel ? test::Le16(v) : test::Be16(v); }
    std::string W32(int64_t v) const { return intel ? test::Le32(v) : test::Be32(v); }
    std::string Bytes() const {
        // The 8 written after the version is where the directory starts, right behind this header,
        // so the sum in DataAt() holds only while the two agree.
        std::string out = (intel ? "II" : "MM") + W16(42) + W32(8) + W16(static_cast<int>(entries.size()));
        for (const auto& e : entries) out += W16(e.tag) + W16(e.type) + W32(e.count) + W32(e.value);
        // The zero says that no further directory follows. It is the final 4 in DataAt(); without
        // it, offsets into the data would point four bytes too far.
        return out + W32(0) + data;
    }
};

Lines Inspect(const Tiff& t) { return test::InspectBytes("a.tif", t.Bytes()).transcript; }

// The lines of the one entry after the four header lines.
Lines EntryLines(const Tiff& t) {
    Lines all = Inspect(t);
    // A transcript of fewer than four lines comes back whole, because begin() + 4 would lie past
    // its end; the failed comparison then shows what was listed.
    return all.size() < 4 ? all : Lines(all.begin() + 4, all.end());
}

TEST(TifInfo, ListsTheHeaderInEitherByteOrder) {
    // The bytes are spelled out because Tiff can write neither a version other than 42 nor a cut
    // header. Missing bytes read as zeros, so the empty file gives version, offset and number 0.
    // In the "ii" case the version bytes are 2A 00, which is 0x2A00 in Motorola order with a low
    // byte of 0, and the three entries announced are not there to list.
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {test::Bytes({0x49, 0x49, 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00}),
         {"Number Type\t: Intel", "Version\t: 42", "Offset\t: 8", "Number\t: 0"}},
        {test::Bytes({0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00}),
         {"Number Type\t: Motorola", "Version\t: 42", "Offset\t: 8", "Number\t: 0"}},
        // Only the low-order byte of the version counts.
        {test::Bytes({0x49, 0x49, 0x2B, 0x01, 0x08, 0x00, 0x00, 0x00}),
         {"Number Type\t: Intel", "Version\t: 43", "Offset\t: 8", "Number\t: 0"}},
        {test::Bytes({0x4D, 0x4D, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00}),
         {"Number Type\t: Motorola", "Version\t: 255", "Offset\t: 8", "Number\t: 0"}},
        // Any mark but "II" is Motorola; nothing is checked.
        {test::Bytes({'i', 'i', '*', 0, 0, 0, 0, 8, 0, 3}),
         {"Number Type\t: Motorola", "Version\t: 0", "Offset\t: 8", "Number\t: 3"}},
        {"", {"Number Type\t: Motorola", "Version\t: 0", "Offset\t: 0", "Number\t: 0"}},
        // A first directory past the end, or at a negative offset, holds nothing.
        {test::Bytes({'I', 'I', 42, 0, 16, 0, 0, 0}),
         {"Number Type\t: Intel", "Version\t: 42", "Offset\t: 16", "Number\t: 0"}},
        {test::Bytes({0x49, 0x49, 0x2A, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x00}),
         {"Number Type\t: Intel", "Version\t: 42", "Offset\t: -2", "Number\t: 0"}},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("a.tif", c.bytes);
        EXPECT_EQ(r.reader, "TifInfo");
        EXPECT_EQ(r.transcript, c.lines) << c.lines[0];
        // Inspecting must leave no file open, even when the header is cut short or its offset is
        // negative.
        EXPECT_EQ(r.openFilesAfter, 0);
    }
}

// Tags 253 and 533 lie just outside the name table, which covers 254 to 532, and get no lines,
// though Number still counts all five entries. Tag 260 lies inside the range without a name of its
// own, so it is listed as Unknown.
TEST(TifInfo, ListsEachEntryOfTheFirstDirectoryInOrder) {
    for (bool intel : {true, false}) {
        Tiff t{.intel = intel};
        t.entries = {{305, 2, 9, 0}, {253, 3, 1, 7}, {256, 4, 1, 640}, {533, 3, 1, 7}, {260, 4, 1, 5}};
        // Set after the entry list is complete, since the data area starts at 74 only with five
        // entries counted.
        t.entries[0].value = t.DataAt();
        // The explicit length of 9 keeps the closing zero, which a string made from the literal
        // alone would lose.
        t.data = std::string("Quorvane\0", 9);
        EXPECT_EQ(Inspect(t), (Lines{intel ? "Number Type\t: Intel" : "Number Type\t: Motorola", "Version\t: 42",
                                     "Offset\t: 8", "Number\t: 5", "Tag\t: Software", "Type\t: ASCII = Quorvane",
                                     "Tag\t: ImageWidth", "Type\t: Unsigned Long = 640", "Tag\t: Unknown",
                                     "Type\t: Unsigned Long = 5"}));
    }
}

// Value texts that read the same in both byte orders; `at` marks a value
// field that points at the data area.
constexpr int64_t kAtData = -0x7000'0000;
// One entry of tag 270 and the data it points at. Text and longs are written one after the other,
// and a case fills at most one of them; shown is what must follow the type label.
struct ValueCase {
    int type;
    // kAtData is replaced by DataAt() when the file is built. Other numbers are written as they
    // are, which lets a case point past the end (9000) or before the start (-8).
    int64_t count, value;
    std::string text;                 // placed raw in the data area
    std::vector<int64_t> longs = {};  // or these, in the file's order
    std::string shown;
};

// For types 1, 3 and 4 the count decides: 0 or 1 shows the field itself, anything else, even -1,
// shows offset and length. Types 2 and 5 follow the offset whatever the count. Types 6 to 12 have
// names but no value text. Inline values of types 1 and 3 depend on the byte order and are tested
// separately below.
TEST(TifInfo, RendersValuesByFieldTypeInEitherByteOrder) {
    // Rationals divide two signed 32-bit numbers and show up to 15 significant digits, with a
    // space in place of a plus sign and no zero before the point. So -1/-2 gives " .5", 1/10000
    // still gives " .0001", and 1/100000 changes to " 1E-05". A zero divisor shows the fraction
    // itself, as in "-5/0".
    const ValueCase cases[] = {
        {3, 3, 1024, "", {}, "Unsigned Int = Offset = 1024  Length = 3"},
        {1, 2, 77, "", {}, "Byte = Offset = 77  Length = 2"},
        {1, -1, -5, "", {}, "Byte = Offset = -5  Length = -1"},
        {4, 1, 0x80000000, "", {}, "Unsigned Long = -2147483648"},
        {4, 0, 123456, "", {}, "Unsigned Long = 123456"},
        {4, 4, 2000, "", {}, "Unsigned Long = Offset = 2000  Length = 4"},
        {2, 9, kAtData, std::string("Quorvane\0", 9), {}, "ASCII = Quorvane"},
        {2, 1, kAtData, std::string("ab\0cd\0", 6), {}, "ASCII = ab"},     // up to the zero, whatever the count
        {2, 0, kAtData, std::string("ok\0", 3), {}, "ASCII = ok"},
        {2, 3, kAtData, std::string("\xE9t\xE9\x80\0", 5), {}, "ASCII = \u00e9t\u00e9\u20ac"},
        {2, 3, kAtData, "no zero before the end", {}, "ASCII = no zero before the end"},
        {2, 3, 5000, "", {}, "ASCII = "},
        {2, 3, -1, "", {}, "ASCII = "},
        {5, 1, kAtData, "", {72, 1}, "Rational =  72"},
        {5, 1, kAtData, "", {1, 3}, "Rational =  .333333333333333"},
        {5, 1, kAtData, "", {-1, 2}, "Rational = -.5"},
        {5, 1, kAtData, "", {-1, -2}, "Rational =  .5"},
        {5, 1, kAtData, "", {2, 3}, "Rational =  .666666666666667"},
        {5, 1, kAtData, "", {7740457, 65536}, "Rational =  118.110000610352"},
        {5, 1, kAtData, "", {2147483647, 1}, "Rational =  2147483647"},
        {5, 1, kAtData, "", {-2147483648LL, 1}, "Rational = -2147483648"},
        {5, 1, kAtData, "", {1, 10000}, "Rational =  .0001"},
        {5, 1, kAtData, "", {1, 100000}, "Rational =  1E-05"},
        {5, 1, kAtData, "", {-3, 2000000}, "Rational = -1.5E-06"},
        {5, 1, kAtData, "", {1, 2147483647}, "Rational =  4.6566128752458E-10"},
        {5, 1, kAtData, "", {0, -5}, "Rational =  0"},
        {5, 1, kAtData, "", {5, 0}, "Rational =  5/0"},
        {5, 1, kAtData, "", {-5, 0}, "Rational = -5/0"},
        {5, 1, kAtData, "", {0, 0}, "Rational =  0/0"},
        {5, 6, kAtData, "", {3, 4, 9, 9}, "Rational =  .75"},  // the first of several
        {5, 1, 9000, "", {}, "Rational =  0/0"},               // past the end: zeros
        {5, 1, -8, "", {}, "Rational =  0/0"},
        {0, 1, 1, "", {}, "Unknown = "},
        {6, 1, 1, "", {}, "SByte = "},
        {7, 4, 1, "", {}, "Undefined = "},
        {8, 1, 1, "", {}, "SShort = "},
        {9, 1, 1, "", {}, "SLong = "},
        {10, 1, kAtData, "", {1, 2}, "SRational = "},
        {11, 1, 1, "", {}, "Float = "},
        {12, 1, kAtData, "", {1, 2}, "Double = "},
        {13, 1, 1, "", {}, "Unknown = "},
        {65535, 1, 1, "", {}, "Unknown = "},
    };
    for (bool intel : {true, false}) {
        for (const auto& c : cases) {
            Tiff t{.intel = intel};
            t.entries = {{270, c.type, c.count, c.value}};
            // The entry must already be in the list here, so that DataAt() gives 26 and not 14.
            if (c.value == kAtData) t.entries[0].value = t.DataAt();
            t.data = c.text;
            for (int64_t v : c.longs) t.data += t.W32(v);
            EXPECT_EQ(EntryLines(t), (Lines{"Tag\t: ImageDescription", "Type\t: " + c.shown}))
                << (intel ? "Intel " : "Motorola ") << c.shown;
        }
    }
}

// Intel order stores 0x12345678 as 78 56 34 12, so the first byte is 0x78 = 120 and the first two
// are 0x5678 = 22136. Motorola order stores 12 34 56 78, giving 0x12 = 18 and 0x1234 = 4660. Both
// types are unsigned: 0xFFFF shows as 65535.
TEST(TifInfo, ByteAndUnsignedIntComeFromTheFrontOfTheValueField) {
    const struct {
        bool intel;
        int type;
        int64_t count, value;
        std::string shown;
    } cases[] = {
        // The field as a number in the file's order; the front bytes are its low end
        // under Intel order and its high end under Motorola order.
        {true, 1, 1, 0x12345678, "Byte = 120"},
        {false, 1, 1, 0x12345678, "Byte = 18"},
        {true, 3, 1, 0x12345678, "Unsigned Int = 22136"},
        {false, 3, 1, 0x12345678, "Unsigned Int = 4660"},
        {true, 3, 0, 0xFFFF0280, "Unsigned Int = 640"},
        {false, 3, 1, 0x0280FFFF, "Unsigned Int = 640"},
        {true, 1, 1, 0xC8, "Byte = 200"},
        {false, 1, 0, 0xC8000000, "Byte = 200"},
        {false, 3, 1, 0xFFFF0000, "Unsigned Int = 65535"},
    };
    for (const auto& c : cases) {
        Tiff t{.intel = c.intel, .entries = {{256, c.type, c.count, c.value}}};
        EXPECT_EQ(EntryLines(t), (Lines{"Tag\t: ImageWidth", "Type\t: " + c.shown})) << c.shown;
    }
}

TEST(TifInfo, ReadsTheWholeDirectoryBeforeRenderingValues) {
    // Rendering seeks into the data area between entries; the later entries must not be read from there.
    Tiff t{.intel = false};
    // The last entry keeps its value in the field, after three that point elsewhere. In Motorola
    // order 0x00070000 starts with the bytes 00 07, which read as 7.
    t.entries = {{282, 5, 1, 0}, {270, 2, 4, 0}, {283, 5, 1, 0}, {257, 3, 1, 0x00070000}};
    t.entries[0].value = t.entries[2].value = t.DataAt();
    // Skips the two 32-bit numbers of the rational that entries 0 and 2 share: with four entries
    // the data starts at 62 and the text at 70.
    t.entries[1].value = t.DataAt() + 8;
    t.data = t.W32(300) + t.W32(1) + std::string("abc\0", 4);
    EXPECT_EQ(EntryLines(t), (Lines{"Tag\t: XResolution", "Type\t: Rational =  300", "Tag\t: ImageDescription",
                                    "Type\t: ASCII = abc", "Tag\t: YResolution", "Type\t: Rational =  300",
                                    "Tag\t: ImageHeight", "Type\t: Unsigned Int = 7"}));
}

// The count is unsigned, so FF FF shows as 65535 and not -1. The single entry fills bytes 10 to
// 21, where the file ends, and the listing stops there.
TEST(TifInfo, AFullDirectoryCountPastTheEndListsNoEntries) {
    // 65535 entries announced, one present.
    std::string bytes = test::Bytes({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF}) + test::Le16(256) + test::Le16(3) +
                        test::Le32(1) + test::Le32(9);
    auto r = test::InspectBytes("big.tif", bytes);
    EXPECT_EQ(r.transcript, (Lines{"Number Type\t: Intel", "Version\t: 42", "Offset\t: 8", "Number\t: 65535",
                                   "Tag\t: ImageWidth", "Type\t: Unsigned Int = 9"}));
}

// An entry is listed if it starts inside the file. The first starts at 10 of 14 bytes; its count
// reads as 0, which selects the inline value, also 0. The second would start at 22 and gets no
// lines.
TEST(TifInfo, AnEntryCutByTheEndOfTheFileReadsZerosForItsMissingBytes) {
    // Tag and type present, count and value past the end.
    const std::string bytes = test::Bytes({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2}) + test::Be16(256) + test::Be16(4);
    EXPECT_EQ(test::InspectBytes("cut.tif", bytes).transcript,
              (Lines{"Number Type\t: Motorola", "Version\t: 42", "Offset\t: 8", "Number\t: 2", "Tag\t: ImageWidth",
                     "Type\t: Unsigned Long = 0"}));
}

TEST(TifInfo, EntriesSharingOneTextEachShowItWhole) {
    Tiff t;
    for (int i = 0; i < 3; ++i) t.entries.push_back({270 + i, 2, 1, 0});
    // A second loop, because DataAt() reaches its final 50 only when all three entries have been
    // added.
    for (auto& e : t.entries) e.value = t.DataAt();
    t.data = std::string(40, 'T') + std::string(1, '\0');
    const Lines lines = EntryLines(t);
    ASSERT_EQ(lines.size(), 6u);
    for (size_t i = 1; i < lines.size(); i += 2) EXPECT_EQ(lines[i], "Type\t: ASCII = " + std::string(40, 'T'));
}

// The 600 texts of 2000 bytes would come to 1,200,000, more than the 1,048,576 allowed; the file
// itself has only 9214 bytes. As the limit is no multiple of 2000, some text is cut partway.
// Entries beyond the limit keep both of their lines, with an empty text.
TEST(TifInfo, TextsOfOneDirectoryTogetherReadAMebibyteOrTheFileAtMost) {
    // Many entries aimed at one long text would otherwise list the file's size squared.
    Tiff t;
    for (int i = 0; i < 600; ++i) t.entries.push_back({270, 2, 1, 0});
    for (auto& e : t.entries) e.value = t.DataAt();
    // There is no closing zero, so each text would run on to the end of the file.
    t.data = std::string(2000, 'A');
    const Lines lines = EntryLines(t);
    ASSERT_EQ(lines.size(), 1200u);
    EXPECT_EQ(lines[1], "Type\t: ASCII = " + t.data);
    size_t shown = 0;
    for (size_t i = 1; i < lines.size(); i += 2) shown += lines[i].size() - std::string("Type\t: ASCII = ").size();
    EXPECT_EQ(shown, size_t{1} << 20);
    EXPECT_EQ(lines.back(), "Type\t: ASCII = ");
}

// The names cover tags 254 to 532, which makes 279; 202 of them are Unknown, leaving 77 real
// names. Field types start at 1, so type t is found at index t - 1, and the table stops at type 5.
TEST(TiffNames, HoldExactlyTheNamedTagsAndFiveFieldTypes) {
    EXPECT_EQ(kTagNames.size(), 279u);
    EXPECT_EQ(kTagNames[254 - kFirstTiffTag], "NewSubFileType");
    EXPECT_EQ(kTagNames[257 - kFirstTiffTag], "ImageHeight");
    EXPECT_EQ(kTagNames[263 - kFirstTiffTag], "Threshholding");
    EXPECT_EQ(kTagNames[334 - kFirstTiffTag], "NumberofInks");
    EXPECT_EQ(kTagNames[521 - kFirstTiffTag], "JPEGACCTTables");
    EXPECT_EQ(kTagNames[532 - kFirstTiffTag], "ReferenceBlackWhite");
    EXPECT_EQ(kTagNames[260 - kFirstTiffTag], "Unknown");
    EXPECT_EQ(kTagNames[400 - kFirstTiffTag], "Unknown");
    EXPECT_EQ(std::count(kTagNames.begin(), kTagNames.end(), "Unknown"), 202);
    EXPECT_EQ(kFieldTypeNames.size(), 5u);
    EXPECT_EQ(kFieldTypeNames[0], "Byte");
    EXPECT_EQ(kFieldTypeNames[2], "Unsigned Int");
    EXPECT_EQ(kFieldTypeNames[4], "Rational");

    test::RecordingSink sink;
    ReaderState s(sink);
    // Comparing addresses shows that the state refers to the shared table itself and holds no copy
    // of it.
    EXPECT_EQ(s.TagName.data(), kTagNames.data());
    EXPECT_EQ(s.TagName.size(), 279u);
    EXPECT_EQ(s.FieldTypeName.size(), 5u);
}

}  // namespace
}  // namespace quorvane
