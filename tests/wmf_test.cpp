// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;
using test::Le32;
using Lines = std::vector<std::string>;

// The key in file order; read as a little-endian 32-bit number it is 0x9AC6CDD7.
const std::string kKey = Bytes({0xD7, 0xCD, 0xC6, 0x9A});

// A metafile header with keyword-like defaults; change what a case needs.
struct WmfMetaHeader {
    // The defaults must stay in step with kMetaLines, which spells out the seven lines they give.
    // The fields are wider than in the file, so a case can write 40000 or 0xFFFFFFFF and see how
    // the reader takes the sign.
    int type = 1, headerSize = 9, version = 0x0300;
    int64_t size = 1000;
    int objects = 3;
    int64_t maxRecord = 50;
    int parameters = 0;

    std::string Bytes() const {
        // Writes 18 bytes, little-endian, with the fields in the order in which their lines are
        // listed.
        return Le16(type) + Le16(headerSize) + Le16(version) + Le32(size) + Le16(objects) + Le32(maxRecord) +
               Le16(parameters);
    }
};

std::string Placeable(int left, int top, int right, int bottom, int inch) {
    // Makes 22 bytes. The checksum is a fixed 0x1234 and is not worked out from the other words;
    // no expected line mentions it.
    return kKey + Le16(0) + Le16(left) + Le16(top) + Le16(right) + Le16(bottom) + Le16(inch) + Le32(0) + Le16(0x1234);
}

const Lines kMetaLines = {"Type\t: Memory metafile", "Header size\t: 9",       "Version\t: Supports DIB format",
                          "Size\t: 1000",            "Number of objects\t: 3", "Max record\t: 50",
                          "Num. of parameters\t: 0"};

test::Result Inspect(const std::string& bytes) {
    return test::InspectQuiet("x.wmf", bytes, "WmfInfo");
}

TEST(WmfInfo, PlainMetafileListsSevenLines) {
    // The 40 bytes behind the header add no lines: the listing ends with the header's own fields.
    EXPECT_EQ(Inspect(WmfMetaHeader{}.Bytes() + std::string(40, '\x03')).lines, kMetaLines);
}

TEST(WmfInfo, PlaceableHeaderComesFirst) {
    Lines expected = {"File header found", "Left\t: -100", "Top\t: 0", "Right\t: 2000", "Bottom\t: -32768",
                      "Units per inch\t: 1440"};
    expected.insert(expected.end(), kMetaLines.begin(), kMetaLines.end());
    // Coordinates are signed 16-bit numbers, so 0x8000 comes out as -32768. The metafile header is
    // then read from byte 22, behind the placeable one.
    EXPECT_EQ(Inspect(Placeable(-100, 0, 2000, 0x8000, 1440) + WmfMetaHeader{}.Bytes()).lines, expected);
}

// Each case changes one field and checks the line at its index. Type and version are compared as
// whole 16-bit numbers: 0x0101 is Unknown although its low byte is 1. Counts and sizes are signed,
// so 40000 shows as 40000 - 65536 = -25536.
TEST(WmfInfo, TypeAndVersionNames) {
    const struct {
        WmfMetaHeader meta;
        size_t index;
        std::string line;
    } cases[] = {
        {{.type = 2}, 0, "Type\t: Disk metafile"},
        {{.type = 0}, 0, "Type\t: Unknown"},
        {{.type = 3}, 0, "Type\t: Unknown"},
        {{.type = 0x0101}, 0, "Type\t: Unknown"},
        {{.version = 0x0100}, 2, "Version\t: No DIB support"},
        {{.version = 0x0200}, 2, "Version\t: Unknown"},
        {{.version = 0x0301}, 2, "Version\t: Unknown"},
        {{.headerSize = 0xFFFF}, 1, "Header size\t: -1"},
        {{.size = 0xFFFFFFFF}, 3, "Size\t: -1"},
        {{.size = 0x12345678}, 3, "Size\t: 305419896"},
        {{.objects = 40000}, 4, "Number of objects\t: -25536"},
        {{.maxRecord = 0x80000000}, 5, "Max record\t: -2147483648"},
        {{.parameters = 7}, 6, "Num. of parameters\t: 7"},
    };
    for (const auto& c : cases) {
        auto r = Inspect(c.meta.Bytes());
        // Must hold before a line is picked by index, since the highest index used is 6.
        ASSERT_EQ(r.lines.size(), 7u);
        EXPECT_EQ(r.lines[c.index], c.line);
    }
}

// Bytes past the end read as zeros and the seven lines still appear. In the first case only the
// low half of the size 0x00050006 is present, which gives 6. In the near-key case bytes 2 and 3
// are C6 9B, so the header size is 0x9BC6, or -25658 as a signed number. With three bytes of the
// key it is 0x00C6 = 198.
TEST(WmfInfo, ShortFilesAndNearKeys) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        // The key matches; only eight bytes of the metafile header are there.
        {Placeable(1, 2, 3, 4, 96) + WmfMetaHeader{.size = 0x00050006}.Bytes().substr(0, 8),
         {"File header found", "Left\t: 1", "Top\t: 2", "Right\t: 3", "Bottom\t: 4", "Units per inch\t: 96",
          "Type\t: Memory metafile", "Header size\t: 9", "Version\t: Supports DIB format", "Size\t: 6",
          "Number of objects\t: 0", "Max record\t: 0", "Num. of parameters\t: 0"}},
        // One byte off the key: the metafile header is read from the start.
        {Bytes({0xD7, 0xCD, 0xC6, 0x9B}) + std::string(30, '\0'),
         {"Type\t: Unknown", "Header size\t: -25658", "Version\t: Unknown", "Size\t: 0", "Number of objects\t: 0",
          "Max record\t: 0", "Num. of parameters\t: 0"}},
        {kKey.substr(0, 3), {"Type\t: Unknown", "Header size\t: 198", "Version\t: Unknown", "Size\t: 0",
                             "Number of objects\t: 0", "Max record\t: 0", "Num. of parameters\t: 0"}},
        {Bytes({2}), {"Type\t: Disk metafile", "Header size\t: 0", "Version\t: Unknown", "Size\t: 0",
                      "Number of objects\t: 0", "Max record\t: 0", "Num. of parameters\t: 0"}},
        {"", {"Type\t: Unknown", "Header size\t: 0", "Version\t: Unknown", "Size\t: 0", "Number of objects\t: 0",
              "Max record\t: 0", "Num. of parameters\t: 0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Inspect(c.bytes).lines, c.lines);
}

}  // namespace
}  // namespace quorvane
