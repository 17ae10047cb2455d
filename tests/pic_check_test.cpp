// SPDX-License-Identifier: Apache-2.0
// The PC Paint PIC check: the header's ranges, the palette, and the packed
// blocks walked run by run against the picture's size.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::With;

using test::Le16;

// One block of `data` with marker 0xAA, its sizes as given or as true.
std::string Block(const std::string& data, int unpacked, int packed = -1) {
    // A packed size below 0 asks for the true one, the data plus the 5-byte head of two size words
    // and the marker, so three bytes of data give 8. A size of 0 or more is written as it stands,
    // which lets a case state a wrong one.
    return Le16(packed < 0 ? static_cast<int>(data.size()) + 5 : packed) + Le16(unpacked) +
           test::Bytes({0xAA}) + data;
}

// Marker, count, value: two bytes of 0xFF, one for each 8-pixel row of the default picture.
const std::string kRunOfTwo = test::Bytes({0xAA, 0x02, 0xFF});

// An 8 × 2 one-bit picture with keyword-like defaults: its block at 19.
struct Pic {
    // The low four bits of planeInfo are the bits per pixel in a plane, the high four the planes
    // less one, so 0x01 is one bit in one plane.
    int mark = 0x1234, width = 8, height = 2, planeInfo = 0x01, emark = 0xFF, video = 'C', paletteType = 0;
    std::string palette;
    // Written as given and not counted from data, so a case can promise more blocks than it holds,
    // or give 0 for unpacked pixels.
    int blocks = 1;
    std::string data = Block(kRunOfTwo, 2);

    std::string Bytes() const {
        // The oldest files end the header before the second mark.
        std::string h = Le16(mark) + Le16(width) + Le16(height) + Le16(0) + Le16(0) + test::Bytes({planeInfo});
        // Any other emark leaves out the mark itself as well as the fields after it. The block
        // count then starts at offset 11, and its low byte, 1, stands where the 0xFF would be.
        if (emark == 0xFF)
            h += test::Bytes({emark, video}) + Le16(paletteType) + Le16(static_cast<int>(palette.size())) + palette;
        return h + Le16(blocks) + data;
    }
};

// Each finding reads as kind, severity, then offset+length in the file. With no palette the fields
// lie at mark 0, width 2, planeInfo 10, video 12, palette type 13, palette size 15, block count 17
// and first block 19. The default block ends at 27, so four bytes of "tail" are reported as 27+4.
// Blocks that unpack to fewer bytes than the picture needs are an error, to more only a warning:
// planeInfo 0x03 needs 6 bytes and gets 2, while width 0 needs none.
TEST(PicCheck, FindingsOfTheHeaderAndTheBlocks) {
    const struct {
        std::string bytes;
        std::vector<std::string> found;
        // The worst severity decides it: an error gives "broken", a warning alone "warnings".
        std::string verdict;
    } cases[] = {
        {Pic{}.Bytes(), {}, "sound"},
        {With<Pic>([&](Pic& x) { x.emark = 0; }).Bytes(), {}, "sound"},
        {With<Pic>([&](Pic& x) { x.palette = std::string(16, '\0'); }).Bytes(), {}, "sound"},
        {With<Pic>([&](Pic& x) { x.data = Block(test::Bytes({0xAA, 0x00, 0x02, 0x00, 0xFF}), 2); }).Bytes(),
         {}, "sound"},
        {With<Pic>([&](Pic& x) { x.blocks = 0; x.data = "\1\2"; }).Bytes(), {}, "sound"},
        {Pic{}.Bytes() + "tail", {"trailing-data warning 27+4"}, "warnings"},
        {With<Pic>([&](Pic& x) { x.mark = 0x4321; }).Bytes(), {"bad-value error 0+2"}, "broken"},
        {With<Pic>([&](Pic& x) { x.width = 0; }).Bytes(),
         {"bad-value warning 2+2", "length-mismatch warning 19+8"}, "warnings"},
        {With<Pic>([&](Pic& x) { x.planeInfo = 0x03; }).Bytes(),
         {"bad-value warning 10+1", "length-mismatch error 19+8"}, "broken"},
        {With<Pic>([&](Pic& x) { x.video = 'Z'; }).Bytes(), {"bad-value warning 12+1"}, "warnings"},
        {With<Pic>([&](Pic& x) { x.paletteType = 9; }).Bytes(), {"bad-value warning 13+2"}, "warnings"},
        {With<Pic>([&](Pic& x) {
            // The palette starts at 17, so a cut at 25 leaves 8 of its 16 bytes; the finding still
            // spans all 16.
            x.palette = std::string(16, '\0'); }).Bytes().substr(0, 25), {"truncated error 17+16"}, "broken"},
        {With<Pic>([&](Pic& x) { x.blocks = 0; x.data = "\1"; }).Bytes(), {"truncated error 19+2"}, "broken"},
        {With<Pic>([&](Pic& x) { x.data = Block(kRunOfTwo, 3); }).Bytes(),
         {"length-mismatch warning 21+2"}, "warnings"},
        {With<Pic>([&](Pic& x) { x.data = Block(test::Bytes({0xAA, 0x05, 0xFF}), 5); }).Bytes(),
         {"length-mismatch warning 19+8"},
         "warnings"},
        {With<Pic>([&](Pic& x) { x.data = Block(test::Bytes({0xAA, 0x02}), 2); }).Bytes(),
         {"bad-data warning 19+7", "length-mismatch error 19+7"}, "broken"},
        {With<Pic>([&](Pic& x) { x.data = Block(kRunOfTwo, 2, 3); }).Bytes(), {"bad-data error 19+2"}, "broken"},
        {With<Pic>([&](Pic& x) { x.data = Block(kRunOfTwo, 2, 50); }).Bytes(), {"truncated error 19+50"}, "broken"},
        {With<Pic>([&](Pic& x) { x.blocks = 2; }).Bytes(), {"truncated error 27+5"}, "broken"},
    };
    for (const auto& c : cases) {
        const test::Checked checked = test::CheckBytes("x.pic", c.bytes);
        EXPECT_EQ(checked.Described(), c.found) << testing::PrintToString(c.bytes);
        EXPECT_EQ(checked.verdict, c.verdict) << testing::PrintToString(c.bytes);
    }
}

TEST(PicCheck, MessagesSayTheSizes) {
    // A packed size of 3 cannot cover the 5-byte head, so there is no way to find where a next
    // block would start.
    const auto checked = test::CheckBytes("x.pic", With<Pic>([&](Pic& x) { x.data = Block(kRunOfTwo, 2, 3); }).Bytes());
    // Stops the test here if the count differs, since the next line indexes the first finding.
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message,
              "block 1 of 1 at 0x13 gives its size as 3 bytes, less than its own 5-byte head: the blocks cannot be "
              "followed from here");
}

}  // namespace
}  // namespace quorvane
