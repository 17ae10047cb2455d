// SPDX-License-Identifier: Apache-2.0
// The TIFF check: the directory chain and the directories entries point to,
// entry types, counts and values, required fields, strips and tiles.
#include <gtest/gtest.h>

#include <functional>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;
using test::Le32;

// Build() swaps this for the real offset, so an entry cannot carry -1 itself. The case that needs
// a huge offset uses -2, written as 2^64 - 2.
constexpr int64_t kTail = -1;  // an entry value: where the bytes after the directory begin

// The low half goes first, as little-endian order asks. Each half is masked or shifted to 32 bits
// before Le32 takes it.
std::string Le64(uint64_t v) { return Le32(static_cast<int64_t>(v & 0xFFFFFFFF)) + Le32(static_cast<int64_t>(v >> 32)); }

// One directory entry as it will be written, with no check that its parts agree, so that a case
// can give a wrong type or count.
struct Entry {
    int tag, type;
    uint64_t count;
    // Fills the whole value field, be it a value or an offset. Two SHORTs are packed by hand with
    // the first in the low half: 2 | 2 << 16 stands for 2, 2.
    int64_t value;
};

// A little-endian TIFF of one 2 by 2 grey strip, with keyword-like defaults:
// the header, one directory just after it, then `tail`. A BigTIFF (`big`)
// has eight-byte offsets and counts: a 16-byte header, an eight-byte entry
// count, entries of 20 bytes.
struct Tiff {
    // Switches the layout alone. The version number is set apart from it, so the two can be made
    // to disagree.
    bool big = false;
    // With 43 over a classic layout, the eight bytes at 8 are taken as the first directory's
    // offset. They hold the entry count 7, tag 256, type 3 and half of the count 1, that is 07 00
    // 00 01 03 00 01 00, which reads as 281487878389767, the offset the case expects.
    int version = 42;
    int offsetSize = 8;  // BigTIFF's
    // Changes just the number written, not the entries that follow or the place of the tail. In a
    // BigTIFF, 2^40 asks for 8 + 20 x 2^40 + 8 = 21990232555536 bytes from 16, the size the
    // finding reports.
    uint64_t entryCount = 0;  // 0: as many as there are entries
    // Kept in ascending tag order, since a tag out of order is a finding of its own. Cases that
    // add an entry insert it where its tag belongs for the same reason.
    std::vector<Entry> entries = {
        {256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 8}, {262, 3, 1, 1},
        {273, 4, 1, kTail}, {278, 3, 1, 2}, {279, 4, 1, 4},
    };
    // Offset of the next directory in the chain; 0 ends it. Pointing it back at this directory, 8
    // or 16 in a BigTIFF, makes the loop cases.
    int64_t next = 0;
    // The strip's four bytes: 2 by 2 pixels of 8 bits, matching the size in entry 279. Whatever no
    // entry covers after them is reported as trailing data.
    std::string tail = "abcd";

    // Counts, values and offsets share this width, which is what makes a BigTIFF entry 2 + 2 + 8 +
    // 8 = 20 bytes and a classic one 2 + 2 + 4 + 4 = 12.
    std::string Number(uint64_t v) const { return big ? Le64(v) : Le32(static_cast<int64_t>(v)); }
    int64_t DirectoryAt() const { return big ? 16 : 8; }
    // Header, entry count, entries and next offset added up: 8 + 2 + 12 x 7 + 4 = 98 for the
    // default, 16 + 8 + 20 x 7 + 8 = 172 for a BigTIFF. The result moves with each entry added or
    // dropped, so a case that stores it must ask after its last change to the entries.
    int64_t TailAt() const {
        const int64_t n = static_cast<int64_t>(entries.size());
        return big ? 16 + 8 + 20 * n + 8 : 8 + 2 + 12 * n + 4;
    }
    // Lays out the file from the fields as they stand now. kTail is resolved here rather than when
    // the entry is made, so the strip's offset stays right after a case has added or dropped
    // entries.
    std::string Build() const {
        const uint64_t n = entryCount ? entryCount : entries.size();
        // The header names the directory's place, which comes straight after it: offset 16 in a
        // BigTIFF, 8 in a classic file. The classic entry count has two bytes, the BigTIFF one
        // eight.
        std::string b = "II" + Le16(version) +
                        (big ? Le16(offsetSize) + Le16(0) + Le64(16) + Le64(n) : Le32(8) + Le16(static_cast<int>(n)));
        for (const Entry& e : entries)
            b += Le16(e.tag) + Le16(e.type) + Number(e.count) +
                 Number(static_cast<uint64_t>(e.value == kTail ? TailAt() : e.value));
        return b + Number(static_cast<uint64_t>(next)) + tail;
    }
    // Replaces in place, so the order and the offsets of the other entries hold. A tag that is not
    // in the list changes nothing; new entries have to be inserted.
    void Set(int tag, Entry e) {
        for (Entry& old : entries)
            if (old.tag == tag) old = e;
    }
    // Dropping an entry pulls everything after it forward by 12 bytes, 20 in a BigTIFF. Without
    // tag 279 the tail therefore starts at 86 instead of 98.
    void Drop(int tag) { std::erase_if(entries, [tag](const Entry& e) { return e.tag == tag; }); }
};

struct Case {
    const char* name;
    // Gets a fresh default file for each case, so no change carries over to the next one.
    std::function<void(Tiff&)> change;
    // The findings in the order the check gives them, as "id severity offset+size". The list is
    // compared for each case, so an empty one means that there must be none.
    std::vector<std::string> found;
    const char* verdict;
};

// Offsets below: the directory at 8, its entries from 10 (entry k at 10 + 12k),
// the next-directory offset at 94, the strip at 98.
const Case kCases[] = {
    {"sound", [](Tiff&) {}, {}, "sound"},
    {"bytes after the strip", [](Tiff& t) { t.tail += "PK\3\4"; }, {"trailing-data warning 102+4"}, "warnings"},
    {"strip past the end", [](Tiff& t) { t.tail = "ab"; }, {"truncated error 98+4"}, "broken"},
    {"strip outside the file", [](Tiff& t) { t.Set(273, {273, 4, 1, 5000}); }, {"offset-outside-file error 5000+4", "trailing-data warning 98+4"},
     "broken"},
    {"strips that do not pair", [](Tiff& t) { t.Set(279, {279, 3, 2, 2 | 2 << 16}); t.tail = "abcd"; },
     {"length-mismatch error 62+8", "trailing-data warning 100+2"}, "broken"},
    {"more strips than rows need", [](Tiff& t) { t.Set(278, {278, 3, 1, 1}); }, {"length-mismatch warning 62+8"},
     "warnings"},
    {"strip of no bytes", [](Tiff& t) { t.Set(279, {279, 4, 1, 0}); t.tail = ""; }, {"unusual note 86+8"}, "sound"},
    {"no width", [](Tiff& t) { t.Drop(256); t.tail = "abcd"; }, {"missing-structure error 8+2"}, "broken"},
    {"no length", [](Tiff& t) { t.Drop(257); }, {"missing-structure error 8+2"}, "broken"},
    {"no photometric", [](Tiff& t) { t.Drop(262); }, {"missing-structure warning 8+2"}, "warnings"},
    {"no strips", [](Tiff& t) { t.Drop(273); t.Drop(279); t.tail = ""; }, {"missing-structure error 8+2"}, "broken"},
    {"offsets without sizes", [](Tiff& t) { t.Drop(279); },
     {"missing-structure error 8+2", "trailing-data warning 86+4"}, "broken"},
    {"tags out of order", [](Tiff& t) { std::swap(t.entries[0], t.entries[1]); }, {"out-of-order warning 22+2"},
     "warnings"},
    {"unknown type", [](Tiff& t) { t.entries.insert(t.entries.begin() + 3, {259, 99, 1, 1}); },
     {"bad-value warning 48+2"}, "warnings"},
    {"BigTIFF type in a classic file", [](Tiff& t) { t.entries.insert(t.entries.begin() + 3, {259, 16, 1, 1}); },
     {"bad-value warning 48+2"}, "warnings"},
    {"type the tag does not allow", [](Tiff& t) { t.entries.push_back({282, 3, 1, 72}); t.tail = "abcd"; },
     {"bad-value warning 96+2"}, "warnings"},
    {"width as text is no width", [](Tiff& t) { t.Set(256, {256, 2, 1, '2'}); },
     {"bad-value warning 12+2", "missing-structure error 8+2"}, "broken"},
    {"more than one width", [](Tiff& t) { t.Set(256, {256, 3, 2, 2 | 2 << 16}); }, {"bad-value warning 14+4"},
     "warnings"},
    {"bits for one sample of three", [](Tiff& t) { t.entries.insert(t.entries.begin() + 5, {277, 3, 1, 3}); }, {},
     "sound"},
    {"bits for two samples of three", [](Tiff& t) {
         // Two values of 8 fit in the four-byte field, so they are stored in the entry itself. The
         // finding points at the count: entry 2 starts at 10 + 24 = 34, and its count lies 4 bytes
         // in, at 38.
         t.Set(258, {258, 3, 2, 8 | 8 << 16});
         // Index 5 puts tag 277 between 273 and 278. It states three samples a pixel, which two
         // bit depths do not match; a single one would be accepted, as the case above shows.
         t.entries.insert(t.entries.begin() + 5, {277, 3, 1, 3});
     }, {"bad-value warning 38+4"}, "warnings"},
    // One bit a sample: a colour map of 3 × 2 values, 12 bytes at the tail after the strip's 4.
    {"colour map of the size the bits make", [](Tiff& t) {
         // One bit gives 2 possible values, and a colour map holds a red, a green and a blue SHORT
         // for each: 3 x 2 = 6.
         t.Set(258, {258, 3, 1, 1});
         t.entries.push_back({320, 3, 6, 0});
         // Set after the push because the new entry moves the tail: with 8 entries it starts at 8
         // + 2 + 96 + 4 = 110, so the map lies at 114, behind the strip.
         t.entries.back().value = t.TailAt() + 4;
         // 4 bytes of strip and 6 x 2 of map, with none left over to be reported as trailing.
         t.tail = std::string(16, 'c');
     }, {}, "sound"},
    {"colour map too short", [](Tiff& t) {
         t.Set(258, {258, 3, 1, 1});
         // Four values where one bit needs six. The entry is the eighth, at 10 + 12 x 7 = 94, so
         // its count, which the finding names, is at 98.
         t.entries.push_back({320, 3, 4, 0});
         t.entries.back().value = t.TailAt() + 4;
         // 4 bytes of strip and 4 x 2 of map: the values themselves are all present, so the count
         // is the sole finding.
         t.tail = std::string(12, 'c');
     }, {"bad-value warning 98+4"}, "warnings"},
    {"Exif pointer of another type", [](Tiff& t) { t.entries.push_back({34665, 3, 1, 0}); t.tail = "abcd"; },
     {"bad-value warning 96+2"}, "warnings"},
    {"values outside the file", [](Tiff& t) { t.entries.insert(t.entries.begin() + 4, {269, 2, 10, 9000}); },
     {"offset-outside-file error 9000+10"}, "broken"},
    {"values cut by the end of the file", [](Tiff& t) { t.entries.insert(t.entries.begin() + 4, {269, 2, 10, 112}); },
     {"truncated error 112+10"}, "broken"},
    {"no values", [](Tiff& t) { t.entries.insert(t.entries.begin() + 3, {259, 3, 0, 1}); },
     {"bad-value warning 50+4"}, "warnings"},
    {"chain that loops", [](Tiff& t) { t.next = 8; }, {"loop error 94+4"}, "broken"},
    {"next directory outside the file", [](Tiff& t) { t.next = 7000; }, {"offset-outside-file error 7000+2"},
     "broken"},
    {"Exif directory outside the file", [](Tiff& t) { t.entries.push_back({34665, 4, 1, 6000}); },
     {"offset-outside-file error 6000+2"}, "broken"},
    {"version", [](Tiff& t) { t.version = 41; }, {"bad-value warning 2+2"}, "warnings"},
    {"version 43 with classic directories", [](Tiff& t) { t.version = 43; },
     {"offset-outside-file error 281487878389767+8", "trailing-data warning 16+86"}, "broken"},
};

// A BigTIFF of the same strip, its offsets and sizes LONG8.
Tiff Big() {
    Tiff t;
    t.big = true;
    // Needed besides `big`: this is the number that tells the check to read eight-byte offsets.
    t.version = 43;
    // Type 16 is LONG8. Set() keeps the entries in their places, so the offsets listed below hold
    // for cases that replace entries without adding any.
    t.Set(273, {273, 16, 1, kTail});
    t.Set(279, {279, 16, 1, 4});
    return t;
}

// Offsets below: the directory at 16, its entries from 24 (entry k at 24 +
// 20k: type at 26 + 20k, count at 28 + 20k, value at 36 + 20k), the
// next-directory offset at 164, the strip at 172.
const Case kBigCases[] = {
    {"sound", [](Tiff&) {}, {}, "sound"},
    {"Motorola's LONG and SHORT strips", [](Tiff& t) { t.Set(273, {273, 4, 1, kTail}); t.Set(279, {279, 3, 1, 4}); },
     {}, "sound"},
    {"bytes after the strip", [](Tiff& t) { t.tail += "PK\3\4"; }, {"trailing-data warning 176+4"}, "warnings"},
    {"strip past the end", [](Tiff& t) { t.tail = "ab"; }, {"truncated error 172+4"}, "broken"},
    {"strip outside the file", [](Tiff& t) { t.Set(273, {273, 16, 1, 5000}); },
     {"offset-outside-file error 5000+4", "trailing-data warning 172+4"}, "broken"},
    {"strip beyond four gigabytes", [](Tiff& t) { t.Set(273, {273, 16, 1, int64_t{1} << 40}); },
     {"offset-outside-file error 1099511627776+4", "trailing-data warning 172+4"}, "broken"},
    // Past a quarter of the largest offset, an offset is said as that far.
    {"strip offset of 2^64 - 2", [](Tiff& t) { t.Set(273, {273, 16, 1, -2}); },
     {"offset-outside-file error 2305843009213693951+4", "trailing-data warning 172+4"}, "broken"},
    {"strips that do not pair", [](Tiff& t) { t.Set(279, {279, 3, 2, 2 | 2 << 16}); },
     {"length-mismatch error 108+16", "trailing-data warning 174+2"}, "broken"},
    {"LONG8 where TIFF allows only SHORT", [](Tiff& t) { t.Set(262, {262, 16, 1, 1}); }, {"bad-value warning 86+2"},
     "warnings"},
    {"IFD8 Exif pointer", [](Tiff& t) { t.entries.push_back({34665, 18, 1, 6000}); },
     {"offset-outside-file error 6000+8"}, "broken"},
    {"more values than the file has bytes", [](Tiff& t) { t.entries.insert(t.entries.begin() + 4, {269, 2, uint64_t{1} << 40, 9}); },
     {"offset-outside-file error 108+8"}, "broken"},
    {"chain that loops", [](Tiff& t) { t.next = 16; }, {"loop error 164+8"}, "broken"},
    {"next directory outside the file", [](Tiff& t) { t.next = 7000; }, {"offset-outside-file error 7000+8"},
     "broken"},
    {"offsets of four bytes", [](Tiff& t) { t.offsetSize = 4; }, {"bad-value warning 4+2"}, "warnings"},
    {"an entry count beyond the file", [](Tiff& t) { t.entryCount = uint64_t{1} << 40; },
     {"truncated error 16+21990232555536"}, "broken"},
    // Beyond any file: the size said stops at a quarter of the largest offset.
    {"the largest entry count", [](Tiff& t) { t.entryCount = ~uint64_t{0}; },
     {"truncated error 16+2305843009213693956"}, "broken"},
};

// Both the findings and the verdict are expected, not asserted, so one failing case does not hide
// those after it; the case's name tells which one failed.
TEST(TifCheck, FindingsByCase) {
    for (const Case& k : kCases) {
        Tiff t;
        k.change(t);
        const test::Checked c = test::CheckBytes("x.tif", t.Build());
        EXPECT_EQ(c.Described(), k.found) << k.name;
        EXPECT_EQ(c.verdict, k.verdict) << k.name;
    }
}

// The same comparison as above, but each change is applied to Big(), so offsets and sizes in these
// findings follow the wider layout.
TEST(TifCheck, BigTiffFindingsByCase) {
    for (const Case& k : kBigCases) {
        Tiff t = Big();
        k.change(t);
        const test::Checked c = test::CheckBytes("x.tif", t.Build());
        EXPECT_EQ(c.Described(), k.found) << k.name;
        EXPECT_EQ(c.verdict, k.verdict) << k.name;
    }
}

TEST(TifCheck, BigTiffMessagesSayTheWholeCountAndTheTypesAllowed) {
    Tiff t = Big();
    // The largest count a 64-bit field can hold, which the message must show in full instead of
    // wrapping or cutting it. The added entry makes the file 16 + 8 + 20 x 8 + 8 + 4 = 196 bytes
    // long.
    t.entries.insert(t.entries.begin() + 4, {269, 2, ~uint64_t{0}, 9});
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 269 (DocumentName) of IFD 0 has 18,446,744,073,709,551,615 values, more than the file's 196 bytes "
              "could hold");
    // A new file for each message; otherwise the entry from the last step would still be there and
    // give its finding first.
    t = Big();
    t.Set(262, {262, 16, 1, 1});
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 262 (PhotometricInterpretation) of IFD 0 is of type LONG8, where BigTIFF allows SHORT");
    t = Big();
    t.Set(256, {256, 2, 1, '2'});
    // The list of allowed types depends on the kind of file: LONG8 is offered here, but not for
    // the same mistake in a classic TIFF further down.
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 256 (ImageWidth) of IFD 0 is of type ASCII, where BigTIFF allows SHORT or LONG or LONG8");
}

// A BigTIFF cut anywhere is broken where the cut is; one cut inside its header says so.
TEST(TifCheck, BigTiffCutAnywhereIsBroken) {
    const std::string whole = Big().Build();
    // Starts at 1 and stops short of the whole length, so each proper, non-empty prefix is tried.
    // Even losing the last byte counts, since the strip ends the file.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        const test::Checked c = test::CheckBytes("x.tif", whole.substr(0, cut));
        EXPECT_EQ(c.verdict, "broken") << cut;
    }
    EXPECT_EQ(test::CheckBytes("x.tif", whole.substr(0, 12)).findings.at(0).message,
              "the BigTIFF header runs past the end of the file: 16 bytes from 0x0 expected, 12 present");
}

TEST(TifCheck, AStripPastTheEndSaysHowMuchIsThere) {
    Tiff t;
    // The size claimed is 4096 while the tail holds 1200. The strip starts at 98, the 0x62 of the
    // message.
    t.Set(279, {279, 4, 1, 4096});
    t.tail = std::string(1200, 'x');
    const test::Checked c = test::CheckBytes("x.tif", t.Build());
    // Asserted because the next line indexes the findings; it also shows that one cut strip is
    // reported once.
    ASSERT_EQ(c.findings.size(), 1u);
    EXPECT_EQ(c.findings[0].message,
              "strip 1 of 1 runs past the end of the file: 4,096 bytes from 0x62 expected, 1,200 present");
}

TEST(TifCheck, ATypeOutOfPlaceIsNamedWithTheTypesAllowed) {
    Tiff t;
    t.Set(256, {256, 2, 1, '2'});
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 256 (ImageWidth) of IFD 0 is of type ASCII, where TIFF allows SHORT or LONG");
    t = Tiff{};
    // Type 16 exists, but just in BigTIFF, so the message differs from the one for a type that the
    // tag does not allow: the size of the values would not fit a classic entry.
    t.Set(256, {256, 16, 1, 2});
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 256 (ImageWidth) of IFD 0 has the field type 16, an eight-byte type of BigTIFF, which a classic "
              "TIFF file cannot hold: its values are not read");
    t = Tiff{};
    t.Set(258, {258, 3, 2, 8 | 8 << 16});
    t.entries.insert(t.entries.begin() + 5, {277, 3, 1, 3});
    EXPECT_EQ(test::CheckBytes("x.tif", t.Build()).findings.at(0).message,
              "tag 258 (BitsPerSample) of IFD 0 has 2 values, where TIFF gives it one or one a sample (3)");
}

// The Exif directory of the first image, then a second image in the chain
// whose strip ends the file: both walked, and the end is the furthest strip.
TEST(TifCheck, EveryDirectoryIsWalked) {
    Tiff t;
    // A placeholder value: the Exif directory's offset depends on the tail, and the tail has moved
    // by this very entry. It is filled in two lines below.
    t.entries.push_back({34665, 4, 1, 0});
    const int64_t exif = t.TailAt() + 4;  // after the strip
    t.entries.back().value = exif;
    // Skips the Exif directory: a two-byte count, one entry of 12 and a next offset of 4. With
    // exif at 114 the second image's directory lands at 132.
    t.next = exif + 2 + 12 + 4;
    Tiff second;
    // `second` is built as a file of its own, with its directory at 8, but is used from that point
    // on. Its strip lies 98 - 8 = 90 bytes into the part used, so at 132 + 90 = 222.
    second.Set(273, {273, 4, 1, t.next + second.TailAt() - 8});
    // The first image's strip, then an Exif directory with one entry: tag 36864, type 7, four
    // bytes held in the entry itself, and a next offset of 0.
    std::string tail = "abcd" + Le16(1) + Le16(36864) + Le16(7) + Le32(4) + "0230" + Le32(0);
    // Drops the 8-byte header, since the first image's header serves the whole file.
    const std::string secondBytes = second.Build().substr(8);
    t.tail = tail + secondBytes;
    const test::Checked c = test::CheckBytes("x.tif", t.Build());
    // The streamed at(0) is evaluated just when the comparison fails, and then there is a finding
    // to show; on success the empty vector is not touched.
    EXPECT_EQ(c.Described(), std::vector<std::string>{}) << c.findings.at(0).message;
    // Two extra bytes prove where the end was found: the second strip runs to 222 + 4 = 226, the
    // length of the file, so just the "zz" behind it is trailing.
    const test::Checked glued = test::CheckBytes("x.tif", t.Build() + "zz");
    EXPECT_EQ(glued.Described(), std::vector<std::string>{
                                     "trailing-data warning " + std::to_string(t.Build().size()) + "+2"});
}

// An entry count of 65,535 in a file of a few bytes reads only what is there.
TEST(TifCheck, AnAbsurdEntryCountIsBoundedByTheFile) {
    const std::string bytes = "II" + Le16(42) + Le32(8) + Le16(65535) + std::string(30, '\0');
    const test::Checked c = test::CheckBytes("x.tif", bytes);
    EXPECT_EQ(c.verdict, "broken");
    // The size reported is what the count asks for, 2 + 12 x 65535 + 4 = 786426 bytes, though the
    // file has 40. Just the first finding is compared, as the zeroed entries may give others.
    EXPECT_EQ(c.Described().front(), "truncated error 8+786426");
}

}  // namespace
}  // namespace quorvane
