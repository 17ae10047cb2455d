// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "shell/info_command.h"
#include "support/inspect.h"
#include "support/wpg_bytes.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;
using test::Le32;
using test::WpgHeader;
using test::WpgRecord;
using Lines = std::vector<std::string>;

const Lines kHeaderLines = {"ID\t: WPC",        "First record offset\t: 16", "Product\t: 1", "File type\t: 22",
                            "Major Version\t: 1", "Minor Version\t: 0",      "Encryption\t: 0", "Reserved\t: 0"};

Lines HeaderAnd(const Lines& more) {
    Lines all = kHeaderLines;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

std::string Bitmap(int width, int height, int bits, size_t extra = 4) {
    return WpgRecord(11, Le16(width) + Le16(height) + Le16(bits) + std::string(extra, '\x0B'));
}

// The second form: a rotation angle and the four corner coordinates, which
// would read as a size if taken for one, come before width, height and bits.
const std::string kPlacement = Le16(90) + Le16(5) + Le16(6) + Le16(305) + Le16(406);
std::string SecondFormBitmap(int width, int height, int bits) {
    return WpgRecord(20, kPlacement + Le16(width) + Le16(height) + Le16(bits) + std::string(4, '\x14'));
}

const std::string kStart = WpgRecord(15, Bytes({1, 0}));   // start of graphics
const std::string kEnd = WpgRecord(16, "");                // end of data

test::Result Inspect(const std::string& bytes) {
    return test::InspectQuiet("x.wpg", bytes, "WpgInfo");
}

TEST(WpgInfo, ListsHeaderColorMapsAndBitmaps) {
    const struct {
        std::string records;
        Lines lines;
    } cases[] = {
        {kStart + WpgRecord(14, std::string(7, '\x0E')) + Bitmap(640, 480, 8) + kEnd,
         {"Color map found", "Width\t: 640", "Height\t: 480", "Bits\t: 8", "Bitmap found"}},
        {kStart + Bitmap(1, 2, 1) + Bitmap(3, 4, 24, 300) + kEnd,
         {"Width\t: 1", "Height\t: 2", "Bits\t: 1", "Bitmap found", "Width\t: 3", "Height\t: 4", "Bits\t: 24",
          "Bitmap found"}},
        {kStart + WpgRecord(14, "") + kEnd, {"Color map found", "No Bitmap found"}},
        // The walk does not stop at the end-of-data record.
        {kStart + kEnd + Bitmap(40000, 65535, 4), {"Width\t: 40000", "Height\t: 65535", "Bits\t: 4", "Bitmap found"}},
        // A bitmap record cut off by the end of the file.
        {kStart + Bytes({11, 200}) + Le16(9) + Bytes({7}), {"Width\t: 9", "Height\t: 7", "Bits\t: 0", "Bitmap found"}},
        {kStart + SecondFormBitmap(1024, 768, 24) + kEnd,
         {"Width\t: 1024", "Height\t: 768", "Bits\t: 24", "Bitmap found"}},
        {kStart + SecondFormBitmap(3, 4, 1) + WpgRecord(14, "") + Bitmap(5, 6, 8) + kEnd,
         {"Width\t: 3", "Height\t: 4", "Bits\t: 1", "Bitmap found", "Color map found", "Width\t: 5", "Height\t: 6",
          "Bits\t: 8", "Bitmap found"}},
        // Second-form records cut inside their sizes, or before them.
        {kStart + Bytes({20, 200}) + kPlacement + Le16(640) + Bytes({0xE0}),
         {"Width\t: 640", "Height\t: 224", "Bits\t: 0", "Bitmap found"}},
        {kStart + Bytes({20, 20}) + Le16(90) + Le16(5), {"Width\t: 0", "Height\t: 0", "Bits\t: 0", "Bitmap found"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Inspect(WpgHeader{}.Bytes() + c.records).lines, HeaderAnd(c.lines));
}

TEST(WpgInfo, HeaderFieldsAreSignedAndNotTested) {
    WpgHeader h{.mark = std::string("\x00WP\x00", 4), .firstRecord = 20, .product = 255, .fileType = 3,
                .major = 2, .minor = 9, .encryption = 0x9C40, .reserved = 0xFFFF};
    auto r = Inspect(h.Bytes() + "pad!" + WpgRecord(14, ""));
    EXPECT_EQ(r.lines, (Lines{"ID\t: WP", "First record offset\t: 20", "Product\t: 255", "File type\t: 3",
                              "Major Version\t: 2", "Minor Version\t: 9", "Encryption\t: -25536", "Reserved\t: -1",
                              "Color map found", "No Bitmap found"}));
}

TEST(WpgInfo, ThreeLengthFormsFindTheNextRecord) {
    // A bitmap stands exactly where the length says the next record is; a
    // colour-map decoy stands where a wrong decoding would land.
    const struct {
        std::string head;  // type and length field of a record of type 1
        size_t dataLength;
    } cases[] = {
        {Bytes({1, 254}), 254},
        {Bytes({1, 255}) + Le16(300), 300},
        {Bytes({1, 255}) + Bytes({0x01, 0x80}) + Le16(16), 65552},
        {Bytes({1, 255}) + Bytes({0x00, 0x80}) + Le16(0), 0},
    };
    for (const auto& c : cases) {
        std::string data(c.dataLength, '\0');
        for (size_t at = 0; at + 1 < data.size(); at += 2) data[at] = 14;  // decoys, each of length 0
        auto r = Inspect(WpgHeader{}.Bytes() + c.head + data + Bitmap(7, 8, 1));
        EXPECT_EQ(r.lines, HeaderAnd({"Width\t: 7", "Height\t: 8", "Bits\t: 1", "Bitmap found"})) << c.dataLength;
    }
}

TEST(WpgInfo, WalkRunsWhileTwoBytesRemain) {
    const struct {
        std::string tail;
        Lines lines;
    } cases[] = {
        {"", {"No Bitmap found"}},
        {Bytes({14}), {"No Bitmap found"}},                     // one stray byte is no record
        {Bytes({14, 0}), {"Color map found", "No Bitmap found"}},  // two are one more record head
        {Bytes({14, 200}), {"Color map found", "No Bitmap found"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Inspect(WpgHeader{}.Bytes() + kStart + c.tail).lines, HeaderAnd(c.lines));
}

TEST(WpgInfo, FirstRecordOffsetOutsideTheFile) {
    const struct {
        int64_t offset;
        std::string firstLine;
    } cases[] = {
        {100, "First record offset\t: 100"},          // past the end: one pass over zeros
        {0x7FFFFFFF, "First record offset\t: 2147483647"},
        {-1, "First record offset\t: -1"},            // names no position: no walk
        {-2147483648LL, "First record offset\t: -2147483648"},
    };
    for (const auto& c : cases) {
        WpgHeader h;
        h.firstRecord = c.offset;
        Lines expected = HeaderAnd({"No Bitmap found"});
        expected[1] = c.firstLine;
        EXPECT_EQ(Inspect(h.Bytes() + Bitmap(1, 1, 1)).lines, expected);
    }
}

TEST(WpgInfo, LongLengthsEndTheWalkWithoutOverflow) {
    // The largest long length points some 2 GiB past the end.
    auto r = Inspect(WpgHeader{}.Bytes() + Bytes({1, 255, 0xFF, 0xFF, 0xFF, 0xFF}) + Bitmap(1, 1, 1));
    EXPECT_EQ(r.lines, HeaderAnd({"No Bitmap found"}));
    // A first record at the header's own offset 0 reads the mark as a record.
    WpgHeader h;
    h.firstRecord = 0;
    EXPECT_EQ(Inspect(h.Bytes()).lines.back(), "No Bitmap found");
}

TEST(WpgInfo, BitmapFoundIsClearedForEveryInspection) {
    test::TempDir dir;
    const auto with = dir.Write("with.wpg", WpgHeader{}.Bytes() + Bitmap(2, 2, 1));
    const auto without = dir.Write("without.wpg", WpgHeader{}.Bytes() + kEnd);
    test::RecordingSink sink;
    ReaderState state(sink);
    for (const auto& path : {without, with, without}) {
        sink.events.clear();
        InspectPath(state, path.string());
        const bool found = path == with;
        EXPECT_EQ(sink.Lines().back(), found ? "Bitmap found" : "No Bitmap found");
        EXPECT_EQ(state.BitmapFound, found);
    }
}

TEST(WpgInfo, EveryByteSequenceEnds) {
    test::TempDir dir;
    uint32_t seed = 4242;
    for (int file = 0; file < 100; ++file) {
        std::string bytes = WpgHeader{}.Bytes();
        for (int i = 0; i < 300; ++i) {
            seed = seed * 1103515245 + 12345;
            const int pick = (seed >> 16) % 6;
            bytes += static_cast<char>(pick == 0 ? 11 : pick == 1 ? 255 : pick == 2 ? 14 : seed >> 24);
        }
        auto r = test::InspectFile(dir.Write(std::to_string(file) + ".wpg", bytes));
        EXPECT_GE(r.lines.size(), 9u);
        EXPECT_EQ(r.openFilesAfter, 0);
    }
}

}  // namespace
}  // namespace quorvane
