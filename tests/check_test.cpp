// SPDX-License-Identifier: Apache-2.0
// The part every format's check shares: findings and their bound, the
// verdict, and the words for missing and trailing bytes.
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shell/check.h"
#include "shell/info_command.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using check::Id;
using check::Severity;

// The check of `bytes` by `proc`, each finding described as the tests of the
// formats describe theirs.
std::vector<std::string> Described(const std::string& bytes, check::CheckProc proc, std::string* message = nullptr) {
    test::TempDir dir;
    auto found = check::CheckPath(dir.Write("x.bin", bytes).string(), proc, nullptr);
    EXPECT_TRUE(found);
    test::Checked c;
    c.findings = found->All();
    if (message && !c.findings.empty()) *message = c.findings.front().message;
    return c.Described();
}

std::string FixtureBytes(const std::string& name) {
    std::ifstream in(std::string(QUORVANE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Check, TheWorstFindingGivesTheVerdict) {
    check::Findings f;
    EXPECT_EQ(f.GetVerdict(), check::Verdict::Sound);
    f.Add(Id::Padding, "p");
    EXPECT_EQ(f.GetVerdict(), check::Verdict::Sound);
    f.Add(Id::BadValue, "v");
    EXPECT_EQ(f.GetVerdict(), check::Verdict::Warnings);
    f.Add(Id::BadValue, Severity::Error, "v");
    EXPECT_EQ(f.GetVerdict(), check::Verdict::Broken);
}

TEST(Check, PastAThousandOfOneIdOnlyTheNumberIsKept) {
    check::Findings f;
    for (int i = 0; i < 1500; ++i) f.Add(Id::BadValue, "v" + std::to_string(i), Span{i, 1});
    f.Add(Id::Truncated, "t");
    f.Finish();
    ASSERT_EQ(f.All().size(), 1002u);
    const check::Finding& more = f.All().back();
    EXPECT_EQ(more.id, Id::BadValue);
    EXPECT_EQ(more.message, "500 more findings of this kind, not listed");
    EXPECT_EQ(more.spans.Primary(), (Span{1000, 1}));
}

TEST(Check, IdsAreListedInOrderWithStableNames) {
    for (size_t i = 0; i < check::kIds.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(check::kIds[i].id), i);
        for (char ch : check::kIds[i].name) EXPECT_TRUE((ch >= 'a' && ch <= 'z') || ch == '-');
    }
    EXPECT_EQ(check::IdName(Id::OffsetOutsideFile), "offset-outside-file");
}

TEST(Check, WordsForNumbersAndPlaces) {
    EXPECT_EQ(check::Thousands(0), "0");
    EXPECT_EQ(check::Thousands(4096), "4,096");
    EXPECT_EQ(check::Thousands(-1234567), "-1,234,567");
    EXPECT_EQ(check::Bytes(1), "1 byte");
    EXPECT_EQ(check::Bytes(1200), "1,200 bytes");
    EXPECT_EQ(check::At(0x1F00), "0x1F00");
}

TEST(Check, MissingBytesSpanWhatWasExpected) {
    std::string message;
    const auto found = Described(std::string(10, 'x'),
                                 [](check::CheckState& c) {
                                     EXPECT_TRUE(c.Need("header", 0, 10));
                                     EXPECT_FALSE(c.Need("strip 3 of 4", 6, 4096));
                                 },
                                 &message);
    EXPECT_EQ(found, (std::vector<std::string>{"truncated error 6+4096"}));
    EXPECT_EQ(message, "strip 3 of 4 runs past the end of the file: 4,096 bytes from 0x6 expected, 4 present");
}

TEST(Check, AnOffsetOutsideTheFileSaysWhereItWasGiven) {
    test::TempDir dir;
    auto found = check::CheckPath(dir.Write("x.bin", std::string(10, 'x')).string(),
                                  [](check::CheckState& c) {
                                      EXPECT_TRUE(c.Inside("the colour map", 2, 8, Span{0, 4}));
                                      EXPECT_FALSE(c.Inside("the colour map", 8, 8, Span{0, 4}));
                                      EXPECT_FALSE(c.Inside("the colour map", -1, 1, Span{0, 4}));
                                  },
                                  nullptr);
    ASSERT_EQ(found->All().size(), 2u);
    EXPECT_EQ(found->All()[0].spans, (Spans{Span{8, 8}, Span{0, 4}}));
    EXPECT_EQ(found->All()[0].message, "the colour map lies outside the file: 8 bytes at 0x8, the file has 10 bytes");
}

TEST(Check, WhatFollowsThePictureIsTrailingDataOrPadding) {
    constexpr auto endsAtFourInBlocksOfEight = [](check::CheckState& c) { c.EndsAt(4, 8); };
    const std::string picture = "PICT";
    const struct {
        std::string tail;
        std::vector<std::string> found;
        std::string message;
    } cases[] = {
        {"", {}, ""},
        {std::string(4, '\0'), {"padding note 4+4"},
         "4 bytes of zeros after the end of the picture pad the file to a multiple of 8 bytes"},
        {std::string(5, '\0'), {"trailing-data warning 4+5"}, "5 bytes after the end of the picture at 0x4, all zeros"},
        {"PK\3\4zip", {"trailing-data warning 4+7"}, "7 bytes after the end of the picture at 0x4, beginning as ZIP"},
        {std::string(2, '\0') + "%PDF-1.4", {"trailing-data warning 4+10"},
         "10 bytes after the end of the picture at 0x4, 2 bytes of zeros first, then PDF"},
        {"hello, world\n", {"trailing-data warning 4+13"},
         "13 bytes after the end of the picture at 0x4, beginning as text"},
        {std::string("GIF89a\7\0\5\0\0\0\0\x3B", 14), {"trailing-data warning 4+14"},
         "14 bytes after the end of the picture at 0x4, beginning as GIF"},
        {"\x01\x02\x03", {"trailing-data warning 4+3"}, "3 bytes after the end of the picture at 0x4"},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(Described(picture + c.tail, endsAtFourInBlocksOfEight, &message), c.found) << c.message;
        EXPECT_EQ(message, c.message);
    }
}


// A carver walks a file first over the blob's bytes from its start, to find
// where it ends, then over its own bytes alone, passing over the runs the
// first walk noted. What the second walk says must be what the check of the
// file alone says, and it must not read the noted runs again.
TEST(Check, AWalkPassingOverNotedRunsFindsWhatTheFileAloneGives) {
    struct Case {
        const char* fixture;
        const char* key;
    };
    for (const Case& k : {Case{"pcx/gm-40000x2-1bit.pcx", "pcx"}, Case{"pcx/magick-7x5-8.pcx", "pcx"},
                          Case{"iff/netpbm-7x5-8col.lbm", "lbm"}, Case{"mac/netpbm-data-fork-only-32x16.mac", "mac"},
                          Case{"hrz/magick-256x240.hrz", "hrz"}}) {
        SCOPED_TRACE(k.fixture);
        const std::string file = FixtureBytes(k.fixture);
        ASSERT_FALSE(file.empty());
        const ExtensionRow* row = FindReader(k.key);
        ASSERT_TRUE(row && row->check);
        test::TempDir dir;
        const std::string alone = dir.Write("alone", file).string();
        // Run marks and zeros after it: what the first walk must not count.
        const std::string blob = dir.Write("blob", file + std::string(4096, '\xC3') + std::string(4096, '\0')).string();
        const int fd = ::open(blob.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const auto size = static_cast<int64_t>(file.size());
        auto notes = std::make_shared<WalkNotes>();
        auto first = BinaryFile::Window(fd, 0, size + 8192);
        first->ShareNotes(notes);
        const auto walked = check::WalkToTheEnd(blob, row->check, std::move(first));
        ASSERT_TRUE(walked && walked->WalkEnd());
        EXPECT_EQ(*walked->WalkEnd(), size);
        ASSERT_FALSE(notes->empty());
        auto own = BinaryFile::Window(fd, 0, size);
        own->ShareNotes(notes);
        BinaryFile::Cost cost;
        own->ReportCostTo(&cost);
        const auto second = check::CheckPath(blob, row->check, nullptr, std::move(own));
        const auto expected = check::CheckPath(alone, row->check, nullptr);
        ::close(fd);
        ASSERT_TRUE(second && expected);
        test::Checked got, want;
        got.findings = second->All();
        want.findings = expected->All();
        EXPECT_EQ(got.Described(), want.Described());
        EXPECT_LE(notes->front().end - notes->front().start + cost.read, size);
    }
}

// Walks read in place the bytes the buffer holds, and a carver's window the
// blob's bytes in memory: wherever those end (a run's count byte the last of
// them, its value the first of the next), the check says what it says of the
// file read at once.
// A PCX of 4 x 1 pixels whose last code is a run, then its VGA palette.
std::string PcxEndingInARun() {
    std::string h(128, '\0');
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;  // manufacturer, version, run-length, bits
    h[8] = 3;                                 // the right edge: 4 pixels wide, 1 high
    h[65] = 1, h[66] = 4, h[68] = 1;          // planes, bytes per line, palette type
    return h + "\x01\x02\xC2\x05" + "\x0C" + std::string(768, '\x40');
}

TEST(Check, WhereTheBytesAtHandEndChangesNothing) {
    struct Case {
        const char* name;
        std::string file;
        const char* key;
    };
    for (const auto& [name, file, key] :
         {Case{"magick-7x5-8.pcx", FixtureBytes("pcx/magick-7x5-8.pcx"), "pcx"},
          Case{"netpbm-7x5-24.pcx", FixtureBytes("pcx/netpbm-7x5-24.pcx"), "pcx"},
          Case{"ending in a run", PcxEndingInARun(), "pcx"},
          Case{"netpbm-7x5-8col.lbm", FixtureBytes("iff/netpbm-7x5-8col.lbm"), "lbm"},
          Case{"netpbm-7x5-24.iff", FixtureBytes("iff/netpbm-7x5-24.iff"), "iff"},
          Case{"netpbm-data-fork-only-32x16.mac", FixtureBytes("mac/netpbm-data-fork-only-32x16.mac"), "mac"}}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(file.empty());
        const ExtensionRow* row = FindReader(key);
        test::TempDir dir;
        const std::string path = dir.Write(std::string("a.") + key, file).string();
        const auto whole = check::CheckPath(path, row->check, nullptr);
        ASSERT_TRUE(whole);
        test::Checked want;
        want.findings = whole->All();
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const auto bytes = std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        // The bytes at hand from the start, then those of the next block,
        // right after them or after a few read from the file.
        for (size_t held = 1; held <= file.size(); ++held)
            for (const size_t gap : {size_t{0}, size_t{3}}) {
                const size_t laterAt = std::min(held + gap, file.size());
                const HeldBytes atHand(bytes.first(held), bytes.subspan(laterAt), static_cast<int64_t>(laterAt));
                const auto found =
                    check::CheckPath(path, row->check, nullptr, BinaryFile::Window(fd, 0, std::ssize(file), atHand));
                ASSERT_TRUE(found);
                test::Checked got;
                got.findings = found->All();
                EXPECT_EQ(got.Described(), want.Described()) << held << " bytes at hand, then from " << laterAt;
            }
        ::close(fd);
    }
}

}  // namespace
}  // namespace quorvane
