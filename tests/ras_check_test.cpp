// SPDX-License-Identifier: Apache-2.0
// The Sun raster check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be32;

// A Sun raster file with keyword-like defaults: 3 x 2 pixels of 8 bits,
// standard type, no colour map, rows padded to 4 bytes.
struct Ras {
    // Eight big-endian words of 4 bytes, so the field offsets in the findings run from 0 for magic
    // to 28 for mapLength, and the map or the pixels start at 32. Rows are padded to an even
    // number of bytes: 3 pixels take 4 bytes at 8 bits and 2 at 1 bit.
    int64_t magic = 0x59A66A95, width = 3, height = 2, depth = 8, length = 8, type = 1, mapType = 0,
            mapLength = 0;
    std::string map = {};
    std::string data = std::string(8, '\x11');

    // Neither length is worked out from map or data, so a case can make the fields and the bytes
    // disagree.
    std::string Bytes() const {
        return Be32(magic) + Be32(width) + Be32(height) + Be32(depth) + Be32(length) + Be32(type) +
               Be32(mapType) + Be32(mapLength) + map + data;
    }
};

// Runs for the 3 x 2 picture: one byte, a run of four, an escaped 0x80, one byte.
const std::string kRuns = test::Bytes({5, 0x80, 4, 9, 0x80, 0, 7});

// In kRuns the count byte is one less than the run, so 0x80, 4, 9 gives five bytes of 9, and 0x80,
// 0 gives one 0x80. That makes 1 + 5 + 1 + 1 = 8 bytes, the two rows of 4. In the same way 0x80,
// 9, 1 gives ten bytes, two more than the picture holds. Runs are followed until the picture is
// full, whatever the length field says, so a length of 5 over 7 bytes is one mismatch at 16 and no
// trailing data.
TEST(RasCheck, FindingsOnTinyFiles) {
    const struct Case {
        std::string name;
        // Designated initialisers must keep the order in which Ras declares its members; those
        // left out keep their defaults.
        Ras ras;
        std::vector<std::string> found;
        // A note, as for the TIFF type, leaves a file "sound"; only warnings and errors change the
        // verdict.
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"old type, no length", {.length = 0, .type = 0}, {}, "sound"},
        {"magic", {.magic = 0x12345678}, {"bad-value error 0+4"}, "broken"},
        {"no width", {.width = 0, .data = ""}, {"bad-value error 4+4"}, "broken"},
        {"depth", {.depth = 7}, {"bad-value error 12+4"}, "broken"},
        {"type", {.type = 9}, {"bad-value error 20+4"}, "broken"},
        {"TIFF inside", {.type = 4}, {"not-walked note 20+4"}, "sound"},
        {"map type", {.mapType = 5}, {"bad-value error 24+4"}, "broken"},
        {"map length without map", {.mapLength = 3, .map = "abc"}, {"bad-value warning 28+4"}, "warnings"},
        {"RGB map not in thirds", {.mapType = 1, .mapLength = 4, .map = "abcd"}, {"bad-value warning 28+4"},
         "warnings"},
        {"map of too many entries", {.depth = 1, .length = 4, .mapType = 1, .mapLength = 9, .map = std::string(9, '\0'),
                                     .data = std::string(4, '\0')},
         {"bad-value warning 28+4"}, "warnings"},
        {"map cut", {.mapType = 1, .mapLength = 30, .map = std::string(6, '\0'), .data = ""},
         {"truncated error 32+30"}, "broken"},
        {"length field", {.length = 9}, {"length-mismatch warning 16+4"}, "warnings"},
        {"pixels cut", {.data = std::string(5, '\0')}, {"truncated error 32+8"}, "broken"},
        {"runs", {.length = 7, .type = 2, .data = kRuns}, {}, "sound"},
        {"runs cut", {.length = 7, .type = 2, .data = kRuns.substr(0, 4)}, {"truncated error 32+7"}, "broken"},
        {"runs, length field", {.length = 5, .type = 2, .data = kRuns}, {"length-mismatch warning 16+4"}, "warnings"},
        {"run past the picture", {.length = 3, .type = 2, .data = test::Bytes({0x80, 9, 1})},
         {"bad-data warning 32+3"}, "warnings"},
        {"trailing", {.data = std::string(8, '\0') + "Rar!\x1A\x07"}, {"trailing-data warning 40+6"}, "warnings"},
    };
    // The checks do not stop the loop, so one run shows every case that fails, by its name.
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.ras", c.ras.Bytes());
        EXPECT_EQ(found.Described(), c.found) << c.name;
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
}

TEST(RasCheck, MessagesSayTheNumbers) {
    // at(0) throws when there is no finding, which fails the test instead of reading past an empty
    // list.
    const auto check = [](const Ras& r) { return test::CheckBytes("x.ras", r.Bytes()).findings.at(0).message; };
    EXPECT_EQ(check({.length = 9}), "the image size field says 9 bytes, the picture takes 8 bytes (2 rows of 4 bytes)");
    // The first four bytes hold one plain byte and the run of five, hence 6 of the 8 bytes.
    EXPECT_EQ(check({.length = 7, .type = 2, .data = kRuns.substr(0, 4)}),
              "the run-length pixel data runs past the end of the file: it gives 6 bytes of the 8 bytes of 2 rows "
              "of 4 bytes");
}

}  // namespace
}  // namespace quorvane
