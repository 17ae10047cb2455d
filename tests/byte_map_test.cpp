// SPDX-License-Identifier: Apache-2.0
// The byte map: marks of every use in any order become contiguous regions,
// one kind each, that add up to the file's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "shell/binary_file.h"
#include "shell/byte_map.h"
#include "support/inspect.h"
#include "support/wpg_bytes.h"

namespace quorvane {
namespace {

using Use = ByteMap::Use;

using test::Described;

struct MarkCase {
    const char* what;
    std::vector<std::pair<Use, Span>> marks;
    std::vector<std::string> regions;
};

TEST(ByteMap, MarksBecomeRegionsByTheirStrongestUse) {
    const MarkCase cases[] = {
        {"nothing touched", {}, {"0+100 unread"}},
        {"gaps are unread",
         {{Use::Read, {10, 5}}, {Use::Skipped, {15, 20}}, {Use::Scanned, {50, 10}}},
         {"0+10 unread", "10+5 read", "15+20 skipped", "35+15 unread", "50+10 scanned", "60+40 unread"}},
        {"a line's bytes are shown even where a scan found them",
         {{Use::Scanned, {0, 10}}, {Use::Read, {10, 1}}, {Use::Listed, {9, 2}}},
         {"0+9 scanned", "9+2 shown", "11+89 unread"}},
        {"a box leaves the garbage it points at scanned, but shows what was read",
         {{Use::Scanned, {0, 10}}, {Use::Read, {10, 4}}, {Use::Reported, {0, 14}}},
         {"0+10 scanned", "10+4 shown", "14+86 unread"}},
        {"listed and reported bytes side by side make one region",
         {{Use::Listed, {0, 2}}, {Use::Reported, {2, 2}}},
         {"0+4 shown", "4+96 unread"}},
        {"read wins over skipped, in either order",
         {{Use::Skipped, {0, 10}}, {Use::Read, {5, 10}}, {Use::Skipped, {20, 10}}, {Use::Read, {18, 4}}},
         {"0+5 skipped", "5+10 read", "15+3 unread", "18+4 read", "22+8 skipped", "30+70 unread"}},
        {"reads past the end and before the start are cut off",
         {{Use::Read, {-5, 10}}, {Use::Listed, {98, 8}}, {Use::Listed, {200, 4}}},
         {"0+5 read", "5+93 unread", "98+2 shown"}},
        {"empty spans leave no mark", {{Use::Read, {40, 0}}}, {"0+100 unread"}},
    };
    for (const auto& c : cases) {
        ByteMap map;
        map.SetLength(100);
        for (const auto& [use, span] : c.marks) map.Add(use, span);
        EXPECT_EQ(Described(map), c.regions) << c.what;
    }
}

TEST(ByteMap, NamesKeepRegionsApartAndNameTheEndOfAWalk) {
    ByteMap map;
    map.SetLength(100);
    std::string code = "CMAP";
    map.Add(Use::Skipped, {0, 10}, RegionName(code, "chunk"));
    code = "BODY";  // the code is put into words at once
    map.Add(Use::Skipped, {10, 10}, RegionName(code, "chunk"));
    map.Add(Use::Skipped, {20, 10}, RegionName(code, "chunk"));
    map.Add(Use::Skipped, {30, 10}, "Global color map");
    map.Add(Use::Read, {50, 10});
    map.EndWalk(45, "Trailing data");
    EXPECT_EQ(Described(map),
              (std::vector<std::string>{"0+10 skipped CMAP chunk", "10+20 skipped BODY chunk",
                                        "30+10 skipped Global color map", "40+5 unread", "45+5 unread Trailing data",
                                        "50+10 read", "60+40 unread Trailing data"}));
}

// A check's claims name what the listing read or skipped, and make untouched
// bytes skipped; shown and scanned bytes stay as they were. Of two claims
// the first names the bytes.
TEST(ByteMap, ClaimsNameTheBytesTheCheckReached) {
    ByteMap map;
    map.SetLength(100);
    map.Add(Use::Listed, {0, 10});
    map.Add(Use::Read, {10, 10});
    map.Add(Use::Skipped, {20, 10}, "Record data");
    map.Add(Use::Scanned, {30, 10});
    map.Add(Use::Claimed, {5, 45}, "Strip 1");
    map.Add(Use::Claimed, {45, 10}, "Strip 2");
    map.Add(Use::Claimed, {70, 10}, "Pixel array");
    EXPECT_EQ(Described(map),
              (std::vector<std::string>{"0+10 shown", "10+10 read Strip 1", "20+10 skipped Strip 1", "30+10 scanned",
                                        "40+10 skipped Strip 1", "50+5 skipped Strip 2", "55+15 unread",
                                        "70+10 skipped Pixel array", "80+20 unread"}));
}

// A check walks the file again after the listing; its marks are laid over the
// listing's as if both walks had made one: the stronger use wins, the
// listing's where they are equal, and claims name what is read or skipped.
TEST(ByteMap, AChecksWalkIsLaidOverTheListingsAsOneWalkWouldBe) {
    struct Layered {
        const char* what;
        std::vector<std::tuple<Use, Span, const char*>> listing;
        std::vector<std::tuple<Use, Span, const char*>> check;
        std::vector<std::string> regions;
    };
    const Layered cases[] = {
        {"the check reads inside bytes the listing skipped",
         {{Use::Skipped, {0, 10}, "Record data"}},
         {{Use::Read, {5, 3}, ""}},
         {"0+5 skipped Record data", "5+3 read", "8+2 skipped Record data", "10+90 unread"}},
        {"what the listing showed stays shown, named or not",
         {{Use::Listed, {0, 4}, ""}, {Use::Read, {4, 4}, ""}},
         {{Use::Read, {0, 8}, ""}, {Use::Claimed, {0, 8}, "Header"}},
         {"0+4 shown", "4+4 read Header", "8+92 unread"}},
        {"of equal uses the listing's name stays",
         {{Use::Skipped, {0, 10}, "Strip data"}},
         {{Use::Skipped, {0, 20}, "Tile data"}},
         {"0+10 skipped Strip data", "10+10 skipped Tile data", "20+80 unread"}},
        {"the check reaches bytes the listing never touched, backwards too",
         {{Use::Read, {50, 10}, ""}},
         {{Use::Read, {90, 10}, ""}, {Use::Scanned, {0, 5}, ""}, {Use::Claimed, {60, 40}, "Pixel array"}},
         {"0+5 scanned", "5+45 unread", "50+10 read", "60+30 skipped Pixel array", "90+10 read Pixel array"}},
    };
    for (const auto& c : cases) {
        ByteMap layered;
        ByteMap oneWalk;
        for (ByteMap* map : {&layered, &oneWalk}) {
            map->SetLength(100);
            for (const auto& [use, span, name] : c.listing) map->Add(use, span, name);
            if (map == &layered) map->BeginCheck();
            for (const auto& [use, span, name] : c.check) map->Add(use, span, name);
        }
        EXPECT_EQ(Described(layered), c.regions) << c.what;
        EXPECT_EQ(Described(layered), Described(oneWalk)) << c.what;
    }
}

// A walk of more records than the map keeps whole: runs of one kind of record
// fold into regions that count them, and the map still covers every byte once.
TEST(ByteMap, MillionsOfRecordsFoldIntoRegionsThatCountThem) {
    constexpr int64_t kRecords = 1'000'000;
    ByteMap map;
    map.SetLength(16 + kRecords * 3 + 5);
    map.Add(Use::Listed, {0, 16});
    for (int64_t r = 0; r < kRecords; ++r) {
        map.Add(Use::Listed, {16 + r * 3, 2});
        map.Add(Use::Skipped, {16 + r * 3 + 2, 1}, "Color map data");
    }
    const auto regions = map.Regions();
    EXPECT_LT(regions.size(), 300'000u);  // the last marks stay as they came, the rest fold
    int64_t at = 0;
    uint64_t records = 0;
    for (const auto& r : regions) {
        EXPECT_EQ(r.span.offset, at);
        at = r.span.End();
        if (r.name == "Color map data") records += std::max<uint64_t>(r.records, r.kind == RegionKind::Skipped);
    }
    EXPECT_EQ(at, 16 + kRecords * 3 + 5);
    EXPECT_EQ(records, static_cast<uint64_t>(kRecords));
    EXPECT_EQ(Described(map).front(), "0+18 shown");  // the header, and the first record's head
    EXPECT_EQ(regions[1].name, "Color map data");
    EXPECT_GT(regions[1].records, 100'000u);
    EXPECT_EQ(Described(map).back(), std::to_string(16 + kRecords * 3) + "+5 unread");
}

// The check of a WPG of more short colour-map records than the map keeps
// whole, after its listing: each walk folds on its own, the map still covers
// every byte once, the claims name the folded records, and the last records'
// heads stay shown.
TEST(ByteMap, AChecksWalkOfManyRecordsFoldsBesideTheListings) {
    constexpr int64_t kRecords = 400'000;
    std::string records;
    records.reserve(3 * kRecords);
    for (int64_t r = 0; r < kRecords; ++r) records += test::WpgRecord(14, std::string(1, '\0'));
    test::TempDir dir;
    const auto path = dir.Write("many.wpg", test::WpgHeader().Bytes() + records + test::WpgRecord(16, ""));
    ByteMap map;
    ASSERT_TRUE(test::ListThenCheck(path, true, &map).found);
    const auto regions = map.Regions();
    EXPECT_LT(regions.size(), 100'000u);
    int64_t at = 0;
    for (const auto& r : regions) {
        EXPECT_EQ(r.span.offset, at);
        EXPECT_LE(r.records, static_cast<uint64_t>(kRecords));
        at = r.span.End();
    }
    EXPECT_EQ(at, 16 + 3 * kRecords + 2);
    const auto widest = std::max_element(regions.begin(), regions.end(),
                                         [](const Region& a, const Region& b) { return a.span.size < b.span.size; });
    EXPECT_EQ(widest->name, "Colour map records");
    EXPECT_GT(widest->span.size, 2 * kRecords);
    const auto described = Described(map);
    EXPECT_EQ(described[described.size() - 3], std::to_string(16 + 3 * kRecords - 3) + "+2 shown");
    EXPECT_EQ(described.back(), std::to_string(16 + 3 * kRecords) + "+2 read End record");
}

TEST(ByteMap, WithoutALengthThereIsNoMap) {
    ByteMap map;
    map.Add(Use::Read, {0, 10});
    EXPECT_TRUE(map.Regions().empty());
}

// Many records, each a listed type byte inside a read head, then skipped data:
// the marks arrive out of order and are resolved in batches as they pile up.
TEST(ByteMap, LongWalksResolveToOneRegionAByteUse) {
    constexpr int64_t kRecords = 50000;
    ByteMap map;
    map.SetLength(kRecords * 4 + 7);
    for (int64_t r = 0; r < kRecords; ++r) {
        map.Add(Use::Listed, {r * 4, 1});
        map.Add(Use::Read, {r * 4, 2});
        map.Add(Use::Skipped, {r * 4 + 2, 2}, "Record data");
    }
    map.Add(Use::Read, {2, 3});  // back over the first record's data, up to the next type byte
    const auto regions = map.Regions();
    ASSERT_EQ(regions.size(), 3 * kRecords - 1 + 1);  // the first record's two reads make one, the tail adds one
    int64_t at = 0;
    for (const auto& r : regions) {
        EXPECT_EQ(r.span.offset, at);
        at = r.span.End();
    }
    EXPECT_EQ(at, kRecords * 4 + 7);
    EXPECT_EQ(Described(map).front(), "0+1 shown");
    EXPECT_EQ(regions[1].kind, RegionKind::Read);
    EXPECT_EQ(regions[1].span, (Span{1, 3}));
    EXPECT_EQ(regions[2].kind, RegionKind::Shown);
    EXPECT_EQ(regions.back().kind, RegionKind::Unread);
    EXPECT_EQ(regions[regions.size() - 2].name, "Record data");
}

// The file tells the map at its boundaries: runs of reads, skips and scans.
TEST(ByteMap, BinaryFileTellsWhatItsReadsSkipsAndScansTouched) {
    test::TempDir dir;
    const auto path = dir.Write("f.bin", "HEAD" + std::string(10, 'x') + "\xFF\xFF" "AB" + std::string(6, 'z'));
    ByteMap map;
    {
        std::string reason;
        auto f = BinaryFile::Open(path.string(), reason);
        ASSERT_TRUE(f);
        f->MapInto(&map);
        uint8_t head[4];
        f->Read(head, 4);
        f->Skip(6, "Padding");
        f->SkipUntil(0xFF);
        f->SkipWhile(0xFF);
        f->GetByte();
        f->GetByte();
        f->EndWalk("Trailing data");
        f->Seek(23);  // a jump touches nothing
        f->GetByte();
        f->Skip(-10);  // backwards: a plain seek
    }  // closing ends the last run of reads
    EXPECT_EQ(Described(map),
              (std::vector<std::string>{"0+4 read", "4+6 skipped Padding", "10+6 scanned", "16+2 read",
                                        "18+4 unread Trailing data", "22+1 read", "23+1 unread Trailing data"}));
}

using test::Be16;
using test::Be32;
using test::Bytes;
using test::Le16;
using test::Le32;

// The regions a reader passed over, scanned or left: what it read or showed is
// left out, so each case shows the names and bounds the reader gave.
std::vector<std::string> PassedOver(const std::string& name, const std::string& bytes) {
    std::vector<std::string> out;
    for (const auto& r : test::MapOfBytes(name, bytes))
        if (r.find(" read") == std::string::npos && r.find(" shown") == std::string::npos) out.push_back(r);
    return out;
}

std::string JfifStart() {
    return Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) + std::string("JFIF\0", 5) + Bytes({1, 2, 0, 0, 1, 0, 1, 0, 0});
}

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> passedOver;
};

TEST(ByteMap, ReadersNameWhatTheyPassOver) {
    const ReaderCase cases[] = {
        {"chunks.iff",
         "FORM" + Be32(60) + "ILBM" + "BMHD" + Be32(20) + std::string(20, '\1') + "ANNO" + Be32(3) + "abc" +
             std::string(1, '\0') + "BODY" + Be32(4) + "data" + "junk!",
         {"48+4 skipped ANNO chunk", "60+4 skipped BODY chunk", "64+5 unread Trailing data"}},
        {"segments.jpg",
         JfifStart() + Bytes({0xFF, 0xE1}) + Be16(6) + "Exif" + Bytes({0xFF, 0xFF, 0xFF, 0xC0}) + Be16(11) +
             Bytes({8, 0, 2, 0, 3, 1, 1, 0x11, 0}) + Bytes({0xFF, 0xDA}) + "xyz" + Bytes({0xFF, 0xD9}),
         {"24+4 skipped APP1 segment", "29+1 scanned", "40+3 skipped Component specifications",
          "45+5 unread Scan data"}},
        {"after-eoi.jpg", JfifStart() + Bytes({0xFF, 0xD9}) + "tail", {"22+4 unread Trailing data"}},
        {"garbage.jpg", JfifStart() + "abc" + Bytes({0xFF, 0xD9}), {"20+3 scanned"}},
        {"blocks.gif",
         "GIF89a" + Le16(2) + Le16(2) + Bytes({0x80, 0, 0}) + std::string(6, '\7') + "zz" + "," + Le16(0) + Le16(0) +
             Le16(2) + Le16(2) + Bytes({0, 2, 3, 1, 2, 3, 0}) + ";",
         {"13+6 skipped Global color map", "19+2 scanned", "33+3 skipped Image data", "37+1 scanned"}},
        {"records.wpg",
         Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 22, 1, 0, 0, 0, 0, 0}) + Bytes({14, 4, 0, 0, 0, 0}) +
             Bytes({11, 10}) + Le16(2) + Le16(2) + Le16(1) + Bytes({0, 0, 0, 0}) + Bytes({16, 0}),
         {"18+4 skipped Color map data", "30+4 skipped Bitmap data"}},
        {"pixels.bmp", "BM" + std::string(52, '\0') + std::string(10, '\xAA'), {"54+10 unread"}},
        {"never-opened.hrz", std::string(256 * 240 * 3, '\0'), {"0+184320 unread"}},
        {"no-reader.xyz", "12345", {"0+5 unread"}},
    };
    for (const auto& c : cases) EXPECT_EQ(PassedOver(c.name, c.bytes), c.passedOver) << c.name;
}

// The kinds of the regions that share bytes with `span`, within the file.
std::set<RegionKind> KindsUnder(const std::vector<Region>& regions, Span span) {
    std::set<RegionKind> kinds;
    for (const auto& r : regions)
        if (r.span.offset < span.End() && span.offset < r.span.End()) kinds.insert(r.kind);
    return kinds;
}

// Every file a third-party writer made: the regions follow one another from
// the first byte to the last, each differs from the next, the bytes of every
// line are shown, and those of every box shown or scanned (a run of garbage).
TEST(ByteMap, ThirdPartyFilesAreAccountedForByteByByte) {
    const std::set<RegionKind> shown = {RegionKind::Shown};
    const std::set<RegionKind> shownOrScanned = {RegionKind::Shown, RegionKind::Scanned};
    for (const auto& file : test::ThirdPartyFiles()) {
        SCOPED_TRACE(std::filesystem::relative(file, QUORVANE_FIXTURES).string());
        ByteMap map;
        const auto result = test::InspectFile(file, &map);
        const auto regions = map.Regions();
        int64_t at = 0;
        for (size_t i = 0; i < regions.size(); ++i) {
            EXPECT_EQ(regions[i].span.offset, at);
            EXPECT_GT(regions[i].span.size, 0);
            if (i > 0) {
                EXPECT_FALSE(regions[i].kind == regions[i - 1].kind && regions[i].name == regions[i - 1].name);
            }
            at = regions[i].span.End();
        }
        EXPECT_EQ(at, static_cast<int64_t>(std::filesystem::file_size(file)));
        for (const auto& e : result.events) {
            for (const Span& span : e.isMessage ? e.message.spans : e.line.spans) {
                const auto kinds = KindsUnder(regions, span);
                const auto& allowed = e.isMessage ? shownOrScanned : shown;
                EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), kinds.begin(), kinds.end()))
                    << (e.isMessage ? e.message.text : e.line.Text()) << " at " << span.offset << "+" << span.size;
            }
        }
    }
}

// The shown bytes of a map, as offset+size strings.
std::set<std::string> ShownIn(ByteMap& map) {
    std::set<std::string> shown;
    for (const std::string& r : Described(map))
        if (r.ends_with(" shown")) shown.insert(r);
    return shown;
}

// The same files checked after their listing: the check's walk and claims
// leave every region the listing showed as it was, and still cover each byte
// once, whether the check walks the listing's open file or opens it again.
TEST(ByteMap, ThirdPartyFilesCheckedAfterTheirListingKeepWhatItShowed) {
    for (const auto& file : test::ThirdPartyFiles()) {
        SCOPED_TRACE(std::filesystem::relative(file, QUORVANE_FIXTURES).string());
        ByteMap listed;
        test::InspectFile(file, &listed);
        ByteMap handedOn;
        ByteMap reopened;
        ASSERT_TRUE(test::ListThenCheck(file, true, &handedOn).found);
        ASSERT_TRUE(test::ListThenCheck(file, false, &reopened).found);
        EXPECT_EQ(ShownIn(handedOn), ShownIn(listed));
        const auto regions = handedOn.Regions();
        ASSERT_FALSE(regions.empty());
        EXPECT_EQ(regions.back().span.End(), static_cast<int64_t>(std::filesystem::file_size(file)));
        EXPECT_EQ(Described(handedOn), Described(reopened));
    }
}

// The listing's last run of reads reaches the map before the check's claims
// are laid over it, so they name it too.
TEST(ByteMap, ClaimsNameTheLastBytesTheListingRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"pcx/magick-7x5-8.pcx", "163+1 read VGA palette"},
        {"pcx/netpbm-7x5-8.pcx", "128+35 read Run-length pixel data"},
        {"hrz/magick-256x240.hrz", "0+184320 read Pixel array"},
    };
    for (const auto& [name, region] : cases) {
        ByteMap map;
        ASSERT_TRUE(test::ListThenCheck(std::filesystem::path(QUORVANE_FIXTURES) / name, true, &map).found);
        const auto described = Described(map);
        EXPECT_NE(std::find(described.begin(), described.end(), region), described.end()) << name;
    }
}

}  // namespace
}  // namespace quorvane
