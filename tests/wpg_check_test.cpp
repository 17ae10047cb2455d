// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;
using test::Le32;
using Strings = std::vector<std::string>;

// A header with keyword-like defaults; change what a case needs.
struct Header {
    std::string mark = "\xFFWPC";
    int64_t firstRecord = 16;
    int product = 1, fileType = 0x16, major = 1, minor = 0, encryption = 0;

    std::string Bytes() const {
        return mark + Le32(firstRecord) + test::Bytes({product, fileType, major, minor}) + Le16(encryption) + Le16(0);
    }
};

// A record with the shortest length form that holds its data.
std::string Record(int type, const std::string& data) {
    const size_t n = data.size();
    std::string head = n < 255     ? Bytes({type, static_cast<int>(n)})
                       : n < 32768 ? Bytes({type, 255}) + Le16(static_cast<int>(n))
                                   : Bytes({type, 255}) + Le16(static_cast<int>(n >> 16 | 0x8000)) +
                                         Le16(static_cast<int>(n & 0xFFFF));
    return head + data;
}

// Width, height, bits and the two resolutions, then the run-length rows.
std::string Bitmap(int width, int height, int bits, const std::string& runs) {
    return Record(11, Le16(width) + Le16(height) + Le16(bits) + Le16(75) + Le16(75) + runs);
}
std::string ColourMap(int first, int count, size_t bytes) {
    return Record(14, Le16(first) + Le16(count) + std::string(bytes, '\x40'));
}

const std::string kStart = Record(15, Bytes({1, 0}) + Le16(1200) + Le16(1200));
const std::string kEnd = Record(16, "");
// 16 by 3 pixels of 1 bit, 2 bytes a row: a repeat of two bytes, two bytes
// as they are, then the row before once more.
const std::string kRows = Bytes({0x82, 0xAA, 0x02, 1, 2, 0x00, 0x01});
const std::string kBitmap = Bitmap(16, 3, 1, kRows);

const std::string kGood = Header{}.Bytes() + kStart + ColourMap(0, 2, 6) + kBitmap + kEnd;

test::Checked Check(const std::string& bytes) { return test::CheckBytes("x.wpg", bytes); }

TEST(WpgCheck, AWholeFileIsSound) {
    const struct {
        std::string records;
    } cases[] = {
        {kStart + ColourMap(0, 2, 6) + kBitmap + kEnd},
        // All three length forms, a second-form bitmap and a 0xFF run.
        {kStart + Record(1, std::string(300, 'x')) + Record(27, std::string(70000, 'y')) +
         Record(20, std::string(10, '\0') + Le16(8) + Le16(2) + Le16(8) + Le16(75) + Le16(75) +
                        Bytes({0x80, 16})) +
         kEnd},
        // Whole rows repeated many times over.
        {kStart + Bitmap(8, 1000, 8, Bytes({0x88, 7, 0x00, 255, 0x00, 255, 0x00, 255, 0x00, 234})) + kEnd},
    };
    for (const auto& c : cases) {
        const auto r = Check(Header{}.Bytes() + c.records);
        EXPECT_EQ(r.verdict, "sound") << testing::PrintToString(r.Described());
        EXPECT_TRUE(r.findings.empty());
    }
}

TEST(WpgCheck, EachFindingWithItsSeverityAndBytes) {
    const std::string h = Header{}.Bytes();
    const auto at = [&](const std::string& before) { return std::to_string(before.size()); };
    const struct {
        std::string bytes;
        Strings described;
        std::string verdict;
    } cases[] = {
        {h.substr(0, 10), {"truncated error 0+16"}, "broken"},
        // The file ends inside a record's data, or inside its long length field.
        {h + kStart + Record(1, std::string(40, 'x')).substr(0, 20),
         {"truncated error " + at(h + kStart) + "+42"}, "broken"},
        {h + kStart + Bytes({1, 255, 0x10}), {"truncated error " + at(h + kStart) + "+4"}, "broken"},
        {h + kStart + Bytes({1, 255, 0x10, 0x80}), {"truncated error " + at(h + kStart) + "+6"}, "broken"},
        {kGood + "tail", {"trailing-data warning " + at(kGood) + "+4"}, "warnings"},
        // A record after the end record is trailing data too.
        {kGood + ColourMap(0, 1, 3), {"trailing-data warning " + at(kGood) + "+9"}, "warnings"},
        {Header{.mark = "\xFFWPD"}.Bytes() + kStart + kEnd, {"bad-value error 0+4"}, "broken"},
        {Header{.product = 2}.Bytes() + kStart + kEnd, {"bad-value warning 8+1"}, "warnings"},
        {Header{.fileType = 1}.Bytes() + kStart + kEnd, {"bad-value warning 9+1"}, "warnings"},
        {Header{.major = 3}.Bytes() + kStart + kEnd, {"bad-value warning 10+1"}, "warnings"},
        {Header{.minor = 1}.Bytes() + kStart + kEnd, {"unusual note 11+1"}, "sound"},
        {Header{.firstRecord = 8}.Bytes() + kStart + kEnd, {"bad-value error 4+4"}, "broken"},
        {Header{.firstRecord = 100}.Bytes() + kStart + kEnd, {"offset-outside-file error 100+2"}, "broken"},
        {Header{.encryption = 0x1234}.Bytes() + kStart + kEnd, {"not-walked note 12+2"}, "sound"},
        {Header{.major = 2}.Bytes() + kStart + kEnd, {"not-walked note 10+1"}, "sound"},
        {h + ColourMap(0, 1, 3) + kEnd, {"missing-structure warning 16+9"}, "warnings"},
        {h + kStart, {"missing-structure error " + at(h + kStart) + "+0"}, "broken"},
        {h + kStart + Record(40, "?") + kEnd, {"unknown-structure note " + at(h + kStart) + "+3"}, "sound"},
        // Colour maps: entries against the length, past 256, too short to say.
        {h + kStart + ColourMap(0, 2, 9) + kEnd, {"length-mismatch warning " + at(h + kStart) + "+15"}, "warnings"},
        {h + kStart + ColourMap(250, 7, 21) + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 2) + "+4"},
         "warnings"},
        {h + kStart + Record(14, "ab") + kEnd, {"length-mismatch error " + at(h + kStart) + "+4"}, "broken"},
        // Bitmaps: rows missing, bytes left over, sizes cut, empty, odd bits.
        {h + kStart + Bitmap(16, 4, 1, kRows) + kEnd,
         {"length-mismatch error " + std::to_string((h + kStart).size() + 12) + "+7"}, "broken"},
        {h + kStart + Bitmap(16, 3, 1, kRows + "xyz") + kEnd,
         {"length-mismatch warning " + std::to_string((h + kStart + kBitmap).size()) + "+3"}, "warnings"},
        {h + kStart + Record(11, Le16(8) + Le16(8)) + kEnd, {"length-mismatch error " + at(h + kStart) + "+6"},
         "broken"},
        {h + kStart + Bitmap(0, 3, 1, "") + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 2) + "+4"},
         "warnings"},
        {h + kStart + Bitmap(8, 3, 3, "") + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 6) + "+2"},
         "warnings"},
    };
    for (const auto& c : cases) {
        const auto r = Check(c.bytes);
        EXPECT_EQ(r.Described(), c.described);
        EXPECT_EQ(r.verdict, c.verdict) << testing::PrintToString(c.described);
    }
}

TEST(WpgCheck, MessagesSayTheNumbers) {
    const std::string h = Header{}.Bytes();
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {h + kStart + Record(1, std::string(40, 'x')).substr(0, 20),
         "record 2 (fill attributes) at 0x18 runs past the end of the file: 42 bytes from 0x18 expected, 20 present"},
        {h + kStart + Bitmap(16, 4, 1, kRows) + kEnd,
         "record 2 (bitmap) at 0x18: its run-length data ends after 3 of 4 rows (6 of 8 bytes)"},
        {h + kStart + ColourMap(0, 2, 9) + kEnd, "record 2 (colour map) at 0x18 gives 2 entries (10 bytes) in 13 bytes"},
        {h + kStart, "the file ends at 0x18 after 1 record without an end record"},
    };
    for (const auto& c : cases) {
        const auto r = Check(c.bytes);
        ASSERT_EQ(r.findings.size(), 1u) << c.message;
        EXPECT_EQ(r.findings[0].message, c.message);
    }
}

TEST(WpgCheck, ManyBadRecordsAreBoundedPerKind) {
    std::string records;
    for (int i = 0; i < 1500; ++i) records += ColourMap(0, 1, 0);
    const auto r = Check(Header{}.Bytes() + kStart + records + kEnd);
    ASSERT_EQ(r.findings.size(), 1001u);
    EXPECT_EQ(r.findings.back().message, "500 more findings of this kind, not listed");
}

// The walk names every byte it reaches: a run of like records is claimed
// as one, and the byte map splits it only where the record heads were read.
TEST(WpgCheck, TheByteMapNamesEveryRecord) {
    std::string maps;
    for (int i = 0; i < 100; ++i) maps += ColourMap(0, 1, 3);
    const std::string bytes = Header{}.Bytes() + kStart + maps + kBitmap + kEnd;
    test::TempDir dir;
    ByteMap map;
    test::CheckFile(dir.Write("x.wpg", bytes), &map);
    const Strings regions = test::Described(map);
    for (const std::string& r : regions) EXPECT_EQ(r.find("unread"), std::string::npos) << r;
    for (const std::string& name : {"18+6 skipped Start record", "30+3 skipped Colour map records",
                                    "921+3 skipped Colour map records"})
        EXPECT_NE(std::find(regions.begin(), regions.end(), name), regions.end()) << name;
}

}  // namespace
}  // namespace quorvane
