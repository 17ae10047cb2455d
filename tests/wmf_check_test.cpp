// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;
using test::Le32;
using Strings = std::vector<std::string>;

// A record: its size in words (its own three words of head and its
// parameters), its function, its parameters.
std::string Record(int function, const std::string& params = "", int64_t words = -1) {
    // A negative words means that the true size is worked out, so params must have an even length:
    // four bytes of parameters give 5 words. Any other value is written as given, which lets a
    // case claim 0 or 2 words.
    return Le32(words >= 0 ? words : 3 + static_cast<int64_t>(params.size() / 2)) + Le16(function) + params;
}

// Five words of parameters and three of head make 8 words, or 16 bytes, the longest record used
// here and the default for Meta::largest.
const std::string kPen = Record(0x02FA, std::string(10, '\0'));  // makes an object
const std::string kSelect0 = Record(0x012D, Le16(0));            // selects object 0
const std::string kLine = Record(0x0213, Le16(10) + Le16(20));
const std::string kClose = Record(0x0000);
// Takes 16 + 8 + 10 + 6 = 40 bytes, so behind an 18-byte metafile header the file has 58. The
// parts must be defined above this line, as they are initialized in order.
const std::string kRecords = kPen + kSelect0 + kLine + kClose;

// The placeable header, its checksum made from its words unless given.
struct Placeable {
    int left = 0, top = 0, right = 1000, bottom = 800, inch = 1440;
    // A negative value asks Bytes() for the matching checksum, so a case that changes another
    // field still gives a single finding.
    int checksum = -1;

    std::string Bytes() const {
        const std::string words = Le32(0x9AC6CDD7) + Le16(0) + Le16(left) + Le16(top) + Le16(right) + Le16(bottom) +
                                  Le16(inch) + Le32(0);
        // XORs the ten little-endian words before the checksum. The defaults give 0xCDD7 ^ 0x9AC6
        // ^ 0x03E8 ^ 0x0320 ^ 0x05A0 = 0x5279, the number expected in the message test. The casts
        // to uint8_t keep a negative char from spreading its sign into the high byte.
        int sum = 0;
        for (size_t i = 0; i < words.size(); i += 2)
            sum ^= static_cast<uint8_t>(words[i]) | static_cast<uint8_t>(words[i + 1]) << 8;
        return words + Le16(checksum >= 0 ? checksum : sum);
    }
};

// The metafile header, its size and largest record taken from `records`
// unless given.
struct Meta {
    int type = 2, headerWords = 9, version = 0x0300, objects = 1;
    // Negative means not given. The size is then 9 words plus those of the records, 29 for
    // kRecords, but the largest record is put at a fixed 8. A file meant to be sound therefore
    // needs a kPen and nothing longer.
    int64_t sizeWords = -1, largest = -1;

    std::string Bytes(const std::string& records) const {
        return Le16(type) + Le16(headerWords) + Le16(version) +
               Le32(sizeWords >= 0 ? sizeWords : 9 + static_cast<int64_t>(records.size() / 2)) + Le16(objects) +
               Le32(largest >= 0 ? largest : 8) + Le16(0) + records;
    }
};

test::Checked Check(const std::string& bytes) { return test::CheckBytes("x.wmf", bytes); }

// The third file makes three objects with a table of two, yet frees one before the third is made,
// so no more than two are in use at once.
TEST(WmfCheck, AWholeFileIsSound) {
    for (const std::string& bytes : {Meta{}.Bytes(kRecords), Placeable{}.Bytes() + Meta{}.Bytes(kRecords),
                                     Meta{.objects = 2}.Bytes(kPen + kPen + Record(0x01F0, Le16(1)) + kPen + kClose)}) {
        const auto r = Check(bytes);
        EXPECT_EQ(r.verdict, "sound") << testing::PrintToString(r.Described());
        EXPECT_TRUE(r.findings.empty());
    }
}

TEST(WmfCheck, EachFindingWithItsSeverityAndBytes) {
    const std::string p = Placeable{}.Bytes();
    const std::string good = Meta{}.Bytes(kRecords);
    const auto end = [](const std::string& s) { return std::to_string(s.size()); };
    // Offsets count from the start of the file: the records begin at 18 and the second one at 34,
    // behind kPen. Cutting at 34 reports 24 missing bytes, up to the 58 the header promises. An
    // index past the table is reported at 40, behind the 6-byte head of the record at 34.
    const struct {
        std::string bytes;
        Strings described;
        std::string verdict;
    } cases[] = {
        {good.substr(0, 10), {"truncated error 0+18"}, "broken"},
        {p.substr(0, 30), {"truncated error 0+40"}, "broken"},
        // Cut inside a record, inside a record's head, or between records.
        {good.substr(0, 18 + 10), {"truncated error 18+16"}, "broken"},
        {good.substr(0, 18 + 4), {"truncated error 18+6"}, "broken"},
        {good.substr(0, 18 + 16), {"missing-structure error 34+" + std::to_string(good.size() - 34)}, "broken"},
        {good + "glued", {"trailing-data warning " + end(good) + "+5"}, "warnings"},
        {Placeable{.checksum = 0x1234}.Bytes() + Meta{}.Bytes(kRecords), {"bad-checksum warning 20+2"}, "warnings"},
        {Placeable{.inch = 0}.Bytes() + Meta{}.Bytes(kRecords),
         {"bad-value warning 14+2"}, "warnings"},
        {Placeable{.right = 0}.Bytes() + Meta{}.Bytes(kRecords), {"bad-value warning 6+8"}, "warnings"},
        {Meta{.type = 3}.Bytes(kRecords), {"bad-value warning 0+2"}, "warnings"},
        {Meta{.headerWords = 12}.Bytes(kRecords), {"bad-value warning 2+2"}, "warnings"},
        {Meta{.version = 0x0200}.Bytes(kRecords), {"bad-value warning 4+2"}, "warnings"},
        {Meta{.sizeWords = 100}.Bytes(kRecords), {"length-mismatch warning 6+4"}, "warnings"},
        {Meta{.largest = 5}.Bytes(kRecords), {"length-mismatch warning 12+4"}, "warnings"},
        // Objects: more in use at once than the table holds, an index past it.
        {Meta{.objects = 1}.Bytes(kPen + kPen + kClose), {"bad-value warning 34+16"}, "warnings"},
        {Meta{.objects = 1}.Bytes(kPen + Record(0x01F0, Le16(1)) + kClose), {"bad-value warning 40+2"}, "warnings"},
        // A record shorter than its own head cannot be followed.
        {Meta{}.Bytes(kPen + Record(0x0213, "", 2) + kLine + kClose), {"bad-value error 34+4"}, "broken"},
        {Meta{}.Bytes(kPen + Record(0x0000, Le16(0)) ), {"length-mismatch warning 34+4"}, "warnings"},
    };
    for (const auto& c : cases) {
        const auto r = Check(c.bytes);
        // The whole list is compared, so an extra finding fails the case as well as a missing one.
        EXPECT_EQ(r.Described(), c.described);
        EXPECT_EQ(r.verdict, c.verdict) << testing::PrintToString(c.described);
    }
}

TEST(WmfCheck, MessagesSayTheNumbers) {
    const std::string good = Meta{}.Bytes(kRecords);
    // Sizes are given in words in the file and in bytes in some messages: 100 words are 200 bytes.
    // The cut record starts at 0x12 = 18 in a file of 28 bytes, hence 10 present. A size of 0
    // words would never move the walk forward, so it ends there.
    const struct {
        std::string bytes;
        std::string message;
    } cases[] = {
        {Placeable{.checksum = 0x1234}.Bytes() + good,
         "the placeable header's checksum is 0x1234, its first ten words give 0x5279"},
        {good.substr(0, 18 + 10),
         "record 1 (function 0x2FA) runs past the end of the file: 16 bytes from 0x12 expected, 10 present"},
        {Meta{.sizeWords = 100}.Bytes(kRecords),
         "the header gives a size of 100 words (200 bytes), the records end after 58 bytes"},
        {Meta{}.Bytes(Record(0x0213, "", 0)),
         "record 1 at 0x12 gives a size of 0 words, less than its own 3-word head: the records cannot be followed "
         "further"},
    };
    for (const auto& c : cases) {
        const auto r = Check(c.bytes);
        // Stops the test on any other count, as findings[0] must exist for the next line.
        ASSERT_EQ(r.findings.size(), 1u) << c.message;
        EXPECT_EQ(r.findings[0].message, c.message);
    }
}

}  // namespace
}  // namespace quorvane
