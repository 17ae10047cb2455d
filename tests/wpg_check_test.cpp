// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <algorithm>

#include "support/inspect.h"
#include "support/wpg_bytes.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;
using test::WpgHeader;
using test::WpgRecord;
using test::WpgSecondRecord;
using Strings = std::vector<std::string>;

// Width, height, bits and the two resolutions, then the run-length rows.
std::string Bitmap(int width, int height, int bits, const std::string& runs) {
    return WpgRecord(11, Le16(width) + Le16(height) + Le16(bits) + Le16(75) + Le16(75) + runs);
}
std::string ColourMap(int first, int count, size_t bytes) {
    return WpgRecord(14, Le16(first) + Le16(count) + std::string(bytes, '\x40'));
}

const std::string kStart = WpgRecord(15, Bytes({1, 0}) + Le16(1200) + Le16(1200));
const std::string kEnd = WpgRecord(16, "");
// 16 by 3 pixels of 1 bit, 2 bytes a row: a repeat of two bytes, two bytes
// as they are, then the row before once more.
const std::string kRows = Bytes({0x82, 0xAA, 0x02, 1, 2, 0x00, 0x01});
const std::string kBitmap = Bitmap(16, 3, 1, kRows);

const std::string kGood = WpgHeader{}.Bytes() + kStart + ColourMap(0, 2, 6) + kBitmap + kEnd;

test::Checked Check(const std::string& bytes) { return test::CheckBytes("x.wpg", bytes); }

// Bytes, the findings they give ("id severity offset+size") and the verdict.
struct FindingCase {
    std::string bytes;
    Strings described;
    std::string verdict;
};
template <size_t N>
void ExpectEach(const FindingCase (&cases)[N]) {
    for (const FindingCase& c : cases) {
        const auto r = Check(c.bytes);
        EXPECT_EQ(r.Described(), c.described) << c.bytes.size() << " bytes";
        EXPECT_EQ(r.verdict, c.verdict) << testing::PrintToString(c.described);
    }
}

TEST(WpgCheck, AWholeFileIsSound) {
    const struct {
        std::string records;
    } cases[] = {
        {kStart + ColourMap(0, 2, 6) + kBitmap + kEnd},
        // All three length forms, a second-form bitmap and a 0xFF run.
        {kStart + WpgRecord(1, std::string(300, 'x')) + WpgRecord(27, std::string(70000, 'y')) +
         WpgRecord(20, std::string(10, '\0') + Le16(8) + Le16(2) + Le16(8) + Le16(75) + Le16(75) +
                        Bytes({0x80, 16})) +
         kEnd},
        // Whole rows repeated many times over.
        {kStart + Bitmap(8, 1000, 8, Bytes({0x88, 7, 0x00, 255, 0x00, 255, 0x00, 255, 0x00, 234})) + kEnd},
    };
    for (const auto& c : cases) {
        const auto r = Check(WpgHeader{}.Bytes() + c.records);
        EXPECT_EQ(r.verdict, "sound") << testing::PrintToString(r.Described());
        EXPECT_TRUE(r.findings.empty());
    }
}

TEST(WpgCheck, EachFindingWithItsSeverityAndBytes) {
    const std::string h = WpgHeader{}.Bytes();
    const auto at = [&](const std::string& before) { return std::to_string(before.size()); };
    const FindingCase cases[] = {
        {h.substr(0, 10), {"truncated error 0+16"}, "broken"},
        // The file ends inside a record's data, or inside its long length field.
        {h + kStart + WpgRecord(1, std::string(40, 'x')).substr(0, 20),
         {"truncated error " + at(h + kStart) + "+42"}, "broken"},
        {h + kStart + Bytes({1, 255, 0x10}), {"truncated error " + at(h + kStart) + "+4"}, "broken"},
        {h + kStart + Bytes({1, 255, 0x10, 0x80}), {"truncated error " + at(h + kStart) + "+6"}, "broken"},
        {kGood + "tail", {"trailing-data warning " + at(kGood) + "+4"}, "warnings"},
        // A record after the end record is trailing data too.
        {kGood + ColourMap(0, 1, 3), {"trailing-data warning " + at(kGood) + "+9"}, "warnings"},
        {WpgHeader{.mark = "\xFFWPD"}.Bytes() + kStart + kEnd, {"bad-value error 0+4"}, "broken"},
        {WpgHeader{.product = 2}.Bytes() + kStart + kEnd, {"bad-value warning 8+1"}, "warnings"},
        {WpgHeader{.fileType = 1}.Bytes() + kStart + kEnd, {"bad-value warning 9+1"}, "warnings"},
        {WpgHeader{.major = 3}.Bytes() + kStart + kEnd, {"bad-value warning 10+1"}, "warnings"},
        {WpgHeader{.minor = 1}.Bytes() + kStart + kEnd, {"unusual note 11+1"}, "sound"},
        {WpgHeader{.firstRecord = 8}.Bytes() + kStart + kEnd, {"bad-value error 4+4"}, "broken"},
        {WpgHeader{.firstRecord = 100}.Bytes() + kStart + kEnd, {"offset-outside-file error 100+2"}, "broken"},
        {WpgHeader{.encryption = 0x1234}.Bytes() + kStart + kEnd, {"not-walked note 12+2"}, "sound"},
        {h + ColourMap(0, 1, 3) + kEnd, {"missing-structure warning 16+9"}, "warnings"},
        {h + kStart, {"missing-structure error " + at(h + kStart) + "+0"}, "broken"},
        {h + kStart + WpgRecord(40, "?") + kEnd, {"unknown-structure note " + at(h + kStart) + "+3"}, "sound"},
        // Colour maps: entries against the length, past 256, too short to say.
        {h + kStart + ColourMap(0, 2, 9) + kEnd, {"length-mismatch warning " + at(h + kStart) + "+15"}, "warnings"},
        {h + kStart + ColourMap(250, 7, 21) + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 2) + "+4"},
         "warnings"},
        {h + kStart + WpgRecord(14, "ab") + kEnd, {"length-mismatch error " + at(h + kStart) + "+4"}, "broken"},
        // Bitmaps: rows missing, bytes left over, sizes cut, empty, odd bits.
        {h + kStart + Bitmap(16, 4, 1, kRows) + kEnd,
         {"length-mismatch error " + std::to_string((h + kStart).size() + 12) + "+7"}, "broken"},
        {h + kStart + Bitmap(16, 3, 1, kRows + "xyz") + kEnd,
         {"length-mismatch warning " + std::to_string((h + kStart + kBitmap).size()) + "+3"}, "warnings"},
        {h + kStart + WpgRecord(11, Le16(8) + Le16(8)) + kEnd, {"length-mismatch error " + at(h + kStart) + "+6"},
         "broken"},
        {h + kStart + Bitmap(0, 3, 1, "") + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 2) + "+4"},
         "warnings"},
        {h + kStart + Bitmap(8, 3, 3, "") + kEnd, {"bad-value warning " + std::to_string((h + kStart).size() + 6) + "+2"},
         "warnings"},
    };
    ExpectEach(cases);
}

// Version 2 records lead with a class byte and give an extension before the
// length; start is type 1, end type 2.
TEST(WpgCheck, SecondVersionRecordsAreWalkedByTheirOwnHead) {
    const std::string h = WpgHeader{.major = 2}.Bytes();
    const std::string start = WpgSecondRecord(1, 1, std::string(20, 's'));
    const std::string end = WpgSecondRecord(1, 2, "");
    const std::string longOne = WpgSecondRecord(1, 0x0E, std::string(300, 'b'));  // a 3-byte length
    const std::string good = h + start + longOne + end;
    const auto at = [&](const std::string& before) { return std::to_string(before.size()); };
    const FindingCase cases[] = {
        {good, {}, "sound"},
        // An extension in its long form, and the version 1 end type, which ends nothing here.
        {h + start + Bytes({1, 0x10, 255}) + Le16(2) + Bytes({3}) + "abc" + end, {}, "sound"},
        {good + "tail", {"trailing-data warning " + at(good) + "+4"}, "warnings"},
        {h + longOne + end, {"missing-structure warning 16+" + std::to_string(longOne.size())}, "warnings"},
        {h + start + longOne, {"missing-structure error " + at(h + start + longOne) + "+0"}, "broken"},
        {h + start + WpgSecondRecord(1, 0x10, ""),
         {"missing-structure error " + std::to_string((h + start).size() + 4) + "+0"}, "broken"},
        // Cut in the data, in the length field, in the extension.
        {(h + start + longOne).substr(0, (h + start).size() + 100),
         {"truncated error " + at(h + start) + "+" + std::to_string(longOne.size())}, "broken"},
        {h + start + Bytes({1, 5, 0}), {"truncated error " + at(h + start) + "+4"}, "broken"},
        {h + start + Bytes({1, 5, 0, 255, 0x10}), {"truncated error " + at(h + start) + "+6"}, "broken"},
        {h + start + Bytes({1, 5, 255, 0x10}), {"truncated error " + at(h + start) + "+6"}, "broken"},
    };
    ExpectEach(cases);
    const auto cut = Check(h + start + Bytes({1, 14, 0, 9, 'x'}));
    ASSERT_EQ(cut.findings.size(), 1u);
    EXPECT_EQ(cut.findings[0].message,
              "record 2 (class 1, type 14) at 0x28 runs past the end of the file: 13 bytes from 0x28 expected, "
              "5 present");
}

TEST(WpgCheck, MessagesSayTheNumbers) {
    const std::string h = WpgHeader{}.Bytes();
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {h + kStart + WpgRecord(1, std::string(40, 'x')).substr(0, 20),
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
    const auto r = Check(WpgHeader{}.Bytes() + kStart + records + kEnd);
    ASSERT_EQ(r.findings.size(), 1001u);
    EXPECT_EQ(r.findings.back().message, "500 more findings of this kind, not listed");
}

// The walk names every byte it reaches: a run of like records is claimed
// as one, and the byte map splits it only where the record heads were read.
TEST(WpgCheck, TheByteMapNamesEveryRecord) {
    std::string maps;
    for (int i = 0; i < 100; ++i) maps += ColourMap(0, 1, 3);
    const std::string bytes = WpgHeader{}.Bytes() + kStart + maps + kBitmap + kEnd;
    test::TempDir dir;
    ByteMap map;
    test::CheckFile(dir.Write("x.wpg", bytes), &map);
    const Strings regions = test::Described(map);
    for (const std::string& r : regions) EXPECT_EQ(r.find("unread"), std::string::npos) << r;
    for (const char* name : {"18+6 skipped Start record", "30+3 skipped Colour map records",
                                    "921+3 skipped Colour map records"})
        EXPECT_NE(std::find(regions.begin(), regions.end(), name), regions.end()) << name;
}

// Version 2 records are named by their part: start, end, and the ones between.
TEST(WpgCheck, TheByteMapNamesSecondVersionRecords) {
    const std::string bytes = WpgHeader{.major = 2}.Bytes() + WpgSecondRecord(1, 1, std::string(20, 's')) +
                              WpgSecondRecord(1, 0x0E, "abc") + WpgSecondRecord(1, 0x0E, "de") +
                              WpgSecondRecord(1, 2, "");
    test::TempDir dir;
    ByteMap map;
    test::CheckFile(dir.Write("x.wpg", bytes), &map);
    const Strings regions = test::Described(map);
    for (const std::string& r : regions) EXPECT_EQ(r.find("unread"), std::string::npos) << r;
    for (const std::string name : {" Start record", " Records", " End record"})
        EXPECT_TRUE(std::ranges::any_of(regions, [&](const std::string& r) { return r.ends_with(name); }))
            << name << " in " << testing::PrintToString(regions);
}

}  // namespace
}  // namespace quorvane
