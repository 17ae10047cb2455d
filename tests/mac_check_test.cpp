// SPDX-License-Identifier: Apache-2.0
// The MacPaint check: the 512-byte header, 720 PackBits rows of 72 bytes,
// and the MacBinary wrapper's lengths and CRC.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::With;

using test::Be16;
using test::Be32;

// A row of 72 zero bytes as one PackBits run.
const std::string kZeroRow = test::Bytes({0xB9, 0x00});

// PackBits reads a count byte above 128 as 257 minus it, so 0xB9 (185) repeats the next byte 72
// times. A row thus packs to 2 bytes and Rows(720) to 1440, which puts the end of a bare picture
// at 512 + 1440 = 1952, the offset many expectations below rest on.
std::string Rows(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) rows += kZeroRow;
    return rows;
}

// A bare MacPaint picture with keyword-like defaults.
struct Picture {
    int64_t version = 0;
    std::string rows = Rows(720);
    // Bytes after the last packed row. 96 zeros bring 1952 up to 2048, a multiple of 128, and pass
    // as a padding note, while "junk" draws a trailing-data warning.
    std::string tail;

    std::string Bytes() const { return Be32(version) + std::string(508, '\0') + rows + tail; }
};

// Computes a CRC-16 with polynomial 0x1021, high bit first, starting from 0. It reads exactly 124
// bytes, so the string must hold at least that many; the header has just reached that length when
// MacBinary::Bytes calls this.
uint16_t Crc(const std::string& bytes) {
    uint16_t crc = 0;
    for (size_t i = 0; i < 124; ++i) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) << 8);
        // The arithmetic runs in int, so the bit shifted out of the top lands in bit 16; the cast
        // in one branch and the assignment in the other drop it.
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? static_cast<uint16_t>(crc << 1 ^ 0x1021) : crc << 1;
    }
    return crc;
}

// Rounds the length up to a multiple of 128: 4 becomes 128 and 1952 becomes 2048. An empty part
// stays empty, so a part that is absent takes no block.
std::string Padded(std::string part) {
    part.resize((part.size() + 127) / 128 * 128, '\0');
    return part;
}

// A MacBinary II file around a picture; `dataFork` -1 gives the picture's
// size, `commentSize` -1 the comment's. After the header come the secondary
// header, the picture, the resource fork and the comment, each padded to 128
// bytes, less the last `cut` bytes.
struct MacBinary {
    std::string type = "PNTG";
    int64_t dataFork = -1;
    std::string picture = Picture{}.Bytes();
    bool goodCrc = true;
    std::string secondary, resource, comment;
    // Set apart from the comment's real length so that the header can claim more than the file
    // holds, as the case with 300 does.
    int commentSize = -1;
    size_t cut = 0;

    std::string Bytes() const {
        // Just negative values stand for the real size, so a case can state a data fork of 0 as a
        // length in its own right.
        const int64_t size = dataFork < 0 ? static_cast<int64_t>(picture.size()) : dataFork;
        // Field offsets in the findings follow from these pieces: the type at 65, the data fork's
        // length at 83, the comment's length at 99, the secondary header's at 120 and the CRC at
        // 124. `type` has to stay four bytes long, or the fields after it shift.
        std::string h = std::string(1, '\0') + "\x04Rose" + std::string(59, '\0') + type + "MPNT" +
                        std::string(10, '\0') + Be32(size) + Be32(static_cast<int64_t>(resource.size())) + Be32(0) +
                        Be32(0) + Be16(commentSize < 0 ? static_cast<int>(comment.size()) : commentSize) +
                        std::string(19, '\0') + Be16(static_cast<int>(secondary.size())) + test::Bytes({0x81, 0x81});
        // The CRC covers the 124 bytes built so far, so it is worked out before its own two bytes
        // are appended. Flipping its lowest bit gives a value that is sure to differ.
        h += Be16(goodCrc ? Crc(h) : Crc(h) ^ 1) + std::string(2, '\0');
        std::string file = h + Padded(secondary) + Padded(picture) + Padded(resource) + Padded(comment);
        // `cut` must not exceed the file's size, or the subtraction wraps around. The largest cut
        // here, 2300, leaves 132 of 128 + 256 + 2048 = 2432 bytes, so the file ends 4 bytes into
        // the secondary header.
        file.resize(file.size() - cut);
        return file;
    }
};

// A finding is written as its kind, its severity and offset+length, and the whole list is
// compared, so an extra finding or another order fails too. In a wrapped file the picture starts
// at 128, or at 256 after a one-block secondary header.
TEST(MacCheck, FindingsOfBareAndWrappedPictures) {
    Picture crossing;
    // 0x81 repeats its byte 128 times and 0xF1 repeats it 16 times, making 144 = 2 * 72. The first
    // run crosses the row boundary at 72, yet the total is still 720 rows.
    crossing.rows = test::Bytes({0x81, 0x00, 0xF1, 0x00}) + Rows(718);  // 128 + 16 bytes: two rows
    // With a data fork of 1000, 1000 - 512 leaves 488 bytes for rows, hence 640+488; the fork's
    // padded end is 128 + 1024 = 1152, and 1024 of the file's 2176 bytes remain. Cutting 124 bytes
    // after the comment "Rose" ends the file right at 2176 + 4 = 2180, with no padding at all,
    // which is sound; cutting 100 leaves 24 padding bytes, which is a warning.
    const struct {
        std::string bytes;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {Picture{}.Bytes(), {}, "sound"},
        {With<Picture>([](Picture& p) { p.tail = std::string(96, '\0'); }).Bytes(), {"padding note 1952+96"}, "sound"},
        {With<Picture>([](Picture& p) { p.tail = "junk"; }).Bytes(), {"trailing-data warning 1952+4"}, "warnings"},
        {With<Picture>([&](Picture& x) { x.version = 7; }).Bytes(), {"bad-value warning 0+4"}, "warnings"},
        {With<Picture>([&](Picture& x) { x.rows = Rows(100); }).Bytes(), {"truncated error 512+201"}, "broken"},
        {Picture{}.Bytes().substr(0, 300), {"truncated error 0+512"}, "broken"},
        {crossing.Bytes(), {"bad-data warning 512+1"}, "warnings"},
        {MacBinary{}.Bytes(), {}, "sound"},
        {With<MacBinary>([&](MacBinary& x) { x.goodCrc = false; }).Bytes(), {"bad-checksum warning 124+2"}, "warnings"},
        {With<MacBinary>([&](MacBinary& x) { x.type = "TEXT"; }).Bytes(), {"bad-value warning 65+4"}, "warnings"},
        {With<MacBinary>([&](MacBinary& x) { x.dataFork = 5000; }).Bytes(), {"truncated error 128+5000"}, "broken"},
        {With<MacBinary>([&](MacBinary& x) { x.dataFork = 0; }).Bytes(),
         {"missing-structure error 83+4", "trailing-data warning 128+2048"},
         "broken"},
        {With<MacBinary>([&](MacBinary& x) { x.dataFork = 1000; }).Bytes(),
         {"length-mismatch error 640+488", "trailing-data warning 1152+1024"}, "broken"},
        {With<MacBinary>([&](MacBinary& x) {
            x.picture = With<Picture>([](Picture& p) { p.tail = std::string(96, '\0'); }).Bytes(); }).Bytes(),
         {"padding note 2080+96"},
         "sound"},
        // The data fork at 256 after a secondary header; the comment after the resource fork at 2304.
        {With<MacBinary>([&](MacBinary& x) { x.secondary = "2nd"; x.resource = "rsrc"; x.comment = "Rose"; }).Bytes(),
         {}, "sound"},
        {With<MacBinary>([&](MacBinary& x) { x.secondary = "2nd"; x.cut = 2100; }).Bytes(),
         {"truncated error 256+1952"}, "broken"},
        {With<MacBinary>([&](MacBinary& x) { x.comment = "Rose"; x.cut = 124; }).Bytes(), {}, "sound"},
        // Padding cut short is no longer the 128-byte block MacBinary gives each part.
        {With<MacBinary>([&](MacBinary& x) { x.comment = "Rose"; x.cut = 100; }).Bytes(), {"padding warning 2180+24"},
         "warnings"},
        {With<MacBinary>([&](MacBinary& x) { x.cut = 1; }).Bytes(), {"padding warning 2080+95"}, "warnings"},
        {With<MacBinary>([&](MacBinary& x) { x.comment = "Rose"; x.commentSize = 300; }).Bytes(),
         {"truncated error 2176+300"}, "broken"},
        {With<MacBinary>([&](MacBinary& x) { x.resource = "rsrc"; x.comment = "Rose"; x.cut = 128; }).Bytes(),
         {"truncated error 2304+4"}, "broken"},
        {With<MacBinary>([&](MacBinary& x) { x.secondary = std::string(200, 's'); x.cut = 2300; }).Bytes(),
         {"truncated error 128+200"}, "broken"},
    };
    for (const auto& c : cases) {
        // Bare and wrapped pictures go in under the same name, so the bytes alone have to tell the
        // two layouts apart.
        const test::Checked checked = test::CheckBytes("x.mac", c.bytes);
        EXPECT_EQ(checked.Described(), c.found) << c.bytes.size();
        EXPECT_EQ(checked.verdict, c.verdict) << c.bytes.size();
    }
}

TEST(MacCheck, MessagesSayTheRowsAndTheCrc) {
    auto checked = test::CheckBytes("x.mac", With<Picture>([&](Picture& x) { x.rows = Rows(100); }).Bytes());
    // Stops the test here if the count is off, since indexing an empty list below would be
    // undefined.
    ASSERT_EQ(checked.findings.size(), 1u);
    // 100 rows take 200 bytes after the header, so the file ends at 712 = 0x2C8.
    EXPECT_EQ(checked.findings[0].message, "the packed rows end after 100 of 720 rows: the file ends at 0x2C8");
    checked = test::CheckBytes("x.mac", With<MacBinary>([&](MacBinary& x) { x.goodCrc = false; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    // Matches just the start, which keeps the computed CRC values out of the test.
    EXPECT_TRUE(checked.findings[0].message.starts_with("the MacBinary II header's CRC is 0x"));
    checked = test::CheckBytes("x.mac", With<MacBinary>([&](MacBinary& x) { x.cut = 1; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message,
              "the padding after the last part is short: 95 bytes of zeros where 96 make up its 128-byte block");
}

}  // namespace
}  // namespace quorvane
