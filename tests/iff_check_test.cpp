// SPDX-License-Identifier: Apache-2.0
// The IFF ILBM check: the FORM against the file, the chunks inside it with
// their pad bytes, BMHD before BODY, CMAP against the planes, and BODY
// against the picture, plain or walked as ByteRun1.
#include <gtest/gtest.h>

#include <vector>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::With;

using test::Be16;
using test::Be32;

// A chunk as stored: an odd one gets its pad byte unless `pad` is false.
std::string Chunk(const std::string& name, const std::string& data, bool pad = true) {
    // The stored size counts the data alone, never the pad byte: "abc" is stored with size 3 but
    // takes 8 + 3 + 1 = 12 bytes.
    return name + Be32(static_cast<int64_t>(data.size())) + data + (data.size() % 2 && pad ? std::string(1, '\0') : "");
}

// With the defaults a row is 16 pixels of one plane, so 2 bytes, and the two rows need the 4 bytes
// that kBody holds. `size` sets the length of the data as well as the stored size, so the two
// agree.
struct Bmhd {
    int width = 16, height = 2, planes = 1, masking = 0, compression = 0;
    int64_t size = 20;

    std::string Bytes() const {
        // In a file that starts with this chunk the data begins at 20, which puts planes at 28,
        // masking at 29 and compression at 30; the findings below point at these offsets.
        std::string data = Be16(width) + Be16(height) + Be16(0) + Be16(0) +
                           test::Bytes({planes, masking, compression, 0, 0, 0, 10, 10}) + Be16(width) + Be16(height);
        // A size of 16 cuts off the page width and height, and 22 adds two zero bytes.
        data.resize(static_cast<size_t>(size), '\0');
        return Chunk("BMHD", data);
    }
};

// Three bytes a colour, and two colours are just what one plane can address, so the default file
// gets no note about its colour map.
const std::string kCmap = Chunk("CMAP", std::string(6, '\x40'));  // two colours
const std::string kBody = Chunk("BODY", std::string(4, '\x55'));   // two rows of 16 pixels, one plane

// A FORM with keyword-like defaults: BMHD at 12, CMAP at 40, BODY at 54.
struct Iff {
    std::string type = "ILBM";
    // The chunks take 28, 14 and 12 bytes after the 12 of the FORM header, so the default file is
    // 66 bytes long. Cases replace the whole list to drop, reorder or damage chunks.
    std::vector<std::string> chunks = {Bmhd{}.Bytes(), kCmap, kBody};
    int64_t sizeChange = 0;  // added to the true FORM size
    // Written after the FORM and left out of its size.
    std::string tail;

    std::string Bytes() const {
        // The FORM size includes the four bytes of the type: 4 + 28 + 14 + 12 = 58 by default,
        // which is the file's 66 bytes less the 8 before it.
        std::string inside = type;
        for (const std::string& c : chunks) inside += c;
        return "FORM" + Be32(static_cast<int64_t>(inside.size()) + sizeChange) + inside + tail;
    }
};

// A finding is written as kind, severity, then offset+length in the file. The verdict follows the
// worst severity: notes alone leave a file sound, a warning gives "warnings", and an error gives
// "broken".
TEST(IffCheck, FindingsOfTheFormTheChunksAndThePicture) {
    const Bmhd packed{.compression = 1};
    // In ByteRun1 a count byte of 0x01 copies the next two bytes, which is one full row here, so
    // three bytes make a row and six the picture.
    const std::string twoPackedRows = test::Bytes({0x01, 0xAA, 0xBB, 0x01, 0xAA, 0xBB});
    const Bmhd vertical{.compression = 2};
    // One plane's column of two words: 4 bytes of count and commands (repeat the next word twice), one word.
    const std::string kVdat = Chunk("VDAT", Be16(4) + test::Bytes({2, 0}) + Be16(0xAAAA));
    const struct {
        Iff iff;
        // The lengths follow from the sizes. A sizeChange of 10 makes the FORM claim 8 + 68 = 76
        // bytes of a 66-byte file, hence "0+76". With -12 it ends at 54, just before BODY, whose
        // 12 bytes become trailing data; with -2 it ends at 64, inside BODY, and the chunk itself
        // is reported.
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {{}, {}, "sound"},
        {With<Iff>([&](Iff& x) { x.tail = "junk"; }), {"trailing-data warning 66+4"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.sizeChange = 10; }), {"truncated error 0+76"}, "broken"},
        // A FORM that ends before its BODY holds a colour map and no picture: a palette, then trailing data.
        {With<Iff>([&](Iff& x) { x.sizeChange = -12; }), {"unusual note 40+8", "trailing-data warning 54+12"},
         "warnings"},
        {With<Iff>([&](Iff& x) { x.sizeChange = 3; }), {"truncated error 0+69"}, "broken"},
        {With<Iff>([&](Iff& x) { x.sizeChange = -2; }), {"length-mismatch warning 54+12"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {kCmap, kBody}; }), {"missing-structure error 0+12"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {With<Bmhd>([](Bmhd& b) { b.size = 16; }).Bytes(), kCmap, kBody}; }),
         {"length-mismatch error 16+4", "missing-structure error 0+12"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {With<Bmhd>([](Bmhd& b) { b.size = 22; }).Bytes(), kCmap, kBody}; }),
         {"length-mismatch warning 16+4"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {kBody, Bmhd{}.Bytes(), kCmap}; }), {"out-of-order error 12+8"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), Chunk("CMAP", std::string(5, '\1')), kBody}; }),
         {"length-mismatch warning 44+4", "unusual note 44+4"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), Chunk("CMAP", std::string(12, '\1')), kBody}; }),
         {"unusual note 44+4"}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), kBody}; }), {"unusual note 28+1"}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), kCmap, Chunk("ANNO", "abc", false), kBody}; }),
         {"length-mismatch warning 65+1"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), kCmap, kBody, Chunk("ANNO", "abc")}; x.sizeChange = -1; }),
         {"padding note 77+1"}, "sound"},
        {With<Iff>([&](Iff& x) {
            // ANNO at 66 claims 8 + 3 = 11 bytes but keeps only 10, so it runs past the end of the
            // file at 76. The raised FORM size reaches to 96, beyond the end of the chunk, so that
            // ANNO is cut by the file and not by the FORM.
            x.chunks = {Bmhd{}.Bytes(), kCmap, kBody, Chunk("ANNO", "abc").substr(0, 10)}; x.sizeChange = 20; }),
         {"truncated error 0+96", "truncated error 66+11"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), kCmap, "\1\2\3\4" + Be32(4) + "xxxx"}; }),
         {"bad-data error 54+8", "missing-structure error 0+12"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {packed.Bytes(), kCmap, Chunk("BODY", twoPackedRows)}; }), {}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {packed.Bytes(), kCmap, Chunk("BODY", twoPackedRows.substr(0, 3))}; }),
         {"length-mismatch error 62+3"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {packed.Bytes(), kCmap, Chunk("BODY", test::Bytes({0xFD, 0x00}))}; }),
         {"bad-data warning 62+1"}, "warnings"},
        {With<Iff>([&](Iff& x) {
            // The two rows are complete after six bytes, at 68, so the two bytes left over are a
            // warning and not an error.
            x.chunks = {packed.Bytes(), kCmap, Chunk("BODY", twoPackedRows + test::Bytes({0x80, 0x80}))}; }),
         {"length-mismatch warning 68+2"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), kCmap, Chunk("BODY", "\1\2\3")}; }),
         {"length-mismatch error 58+4"}, "broken"},
        {With<Iff>([&](Iff& x) {
            // Masking 1 stores a mask as one more plane in each row: 2 bytes × 2 planes × 2 rows =
            // 8.
            x.chunks = {With<Bmhd>([](Bmhd& b) { b.masking = 1; }).Bytes(), kCmap, Chunk("BODY", std::string(8, '\1'))}; }),
         {}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {With<Bmhd>([](Bmhd& b) { b.masking = 4; }).Bytes(), kCmap, kBody}; }),
         {"bad-value warning 29+1"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {With<Bmhd>([](Bmhd& b) { b.compression = 5; }).Bytes(), kCmap, kBody}; }),
         {"bad-value warning 30+1"}, "warnings"},
        // Compression 2: BODY at 54 holds VDAT chunks, the first at 62.
        {With<Iff>([&](Iff& x) { x.chunks = {vertical.Bytes(), kCmap, Chunk("BODY", kVdat)}; }),
         {"not-walked note 30+1"}, "sound"},
        {With<Iff>([&](Iff& x) {
            // Two planes need two VDAT chunks and BODY holds one. The larger colour map, four
            // colours for two planes, avoids a note of its own but moves BODY to 60, so its size
            // field is at 64.
            x.chunks = {With<Bmhd>([](Bmhd& b) { b.compression = 2; b.planes = 2; }).Bytes(),
                        Chunk("CMAP", std::string(12, '\1')), Chunk("BODY", kVdat)}; }),
         {"not-walked note 30+1", "length-mismatch error 64+4"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {vertical.Bytes(), kCmap, Chunk("BODY", "XDAT" + kVdat.substr(4))}; }),
         {"not-walked note 30+1", "bad-data error 62+8"}, "broken"},
        {With<Iff>([&](Iff& x) {
            // The VDAT claims 100 bytes where BODY has only 14 in all, so the finding covers what
            // is there.
            x.chunks = {vertical.Bytes(), kCmap, Chunk("BODY", "VDAT" + Be32(100) + kVdat.substr(8))}; }),
         {"not-walked note 30+1", "length-mismatch error 62+14"}, "broken"},
        {With<Iff>([&](Iff& x) {
            // Only the count at the start of the VDAT data is changed, at 62 + 8 = 70; 40 is more
            // than the chunk's six bytes can hold.
            x.chunks = {vertical.Bytes(), kCmap, Chunk("BODY", kVdat.substr(0, 8) + Be16(40) + kVdat.substr(10))}; }),
         {"not-walked note 30+1", "bad-data error 70+2"}, "broken"},
        {With<Iff>([&](Iff& x) { x.chunks = {vertical.Bytes(), kCmap, Chunk("BODY", kVdat + "zz")}; }),
         {"not-walked note 30+1", "length-mismatch warning 76+2"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.type = "PBM ";
                     // Compression 2 is refused for a PBM. BODY is far too short for 8 planes, yet
                     // no length finding is expected: without a known coding its length is not
                     // judged.
                     x.chunks = {With<Bmhd>([](Bmhd& b) { b.planes = 8; b.compression = 2; }).Bytes(), kBody}; }),
         {"bad-value warning 30+1", "unusual note 28+1"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {With<Bmhd>([](Bmhd& b) { b.height = 0; }).Bytes(), kCmap, kBody}; }),
         {"bad-value warning 20+2"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.type = "PBM ";
                     // A PBM row has one byte a pixel and is padded to an even length, so 3 pixels
                     // take 4 bytes and two rows 8. The 768 bytes of CMAP are the 256 colours of 8
                     // planes.
                     x.chunks = {With<Bmhd>([](Bmhd& b) { b.width = 3; b.planes = 8; }).Bytes(), Chunk("CMAP", std::string(768, '\1')),
                     Chunk("BODY", std::string(8, '\1'))}; }),
         {}, "sound"},
        {With<Iff>([&](Iff& x) { x.type = "8SVX"; x.chunks = {Chunk("VHDR", std::string(20, '\0'))}; }),
         {"not-walked note 8+4"}, "sound"},
        // A CMAP and no BODY: a palette, its BMHD empty as ppmtoilbm -cmaponly writes it, or none.
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{.width = 0, .height = 0, .planes = 0}.Bytes(), kCmap}; }),
         {"unusual note 40+8"}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {kCmap}; }), {"unusual note 12+8"}, "sound"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes(), Chunk("CMAP", std::string(5, '\1'))}; }),
         {"unusual note 40+8", "length-mismatch warning 44+4"}, "warnings"},
        {With<Iff>([&](Iff& x) { x.chunks = {Bmhd{}.Bytes()}; }), {"missing-structure error 0+12", "unusual note 28+1"},
         "broken"},
    };
    for (const auto& c : cases) {
        const std::string bytes = c.iff.Bytes();
        const test::Checked checked = test::CheckBytes("x.iff", bytes);
        // The order counts, and it is not that of the offsets: a short BMHD is reported at 16
        // before the missing structure at 0. The bytes are printed escaped because they hold
        // zeros.
        EXPECT_EQ(checked.Described(), c.found) << testing::PrintToString(bytes);
        EXPECT_EQ(checked.verdict, c.verdict) << testing::PrintToString(bytes);
    }
}

TEST(IffCheck, NotAFormIsBroken) {
    // LIST is a group type of IFF too, but the check accepts only FORM and reports nothing beyond
    // the first four bytes.
    const auto checked = test::CheckBytes("x.lbm", "LIST" + Be32(4) + "ILBM");
    EXPECT_EQ(checked.Described(), (std::vector<std::string>{"bad-value error 0+4"}));
}

TEST(IffCheck, AVerticalBodyIsSaidNotWalked) {
    const std::string body = Chunk("BODY", Chunk("VDAT", Be16(4) + test::Bytes({2, 0}) + Be16(0xAAAA)));
    const auto checked = test::CheckBytes(
        "x.lbm", With<Iff>([&](Iff& x) { x.chunks = {Bmhd{.compression = 2}.Bytes(), kCmap, body}; }).Bytes());
    // ASSERT and not EXPECT, since the next line indexes the vector.
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message,
              "BODY is coded by columns (compression 2): its VDAT chunks are walked, not the columns they hold");
}

TEST(IffCheck, APaletteIsSaidWithItsColours) {
    // A palette needs no BMHD, and the 6 bytes of kCmap are the 2 colours in the message.
    const auto checked = test::CheckBytes("x.iff", With<Iff>([&](Iff& x) { x.chunks = {kCmap}; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message, "a CMAP and no BODY: the FORM is a palette of 2 colours, not a picture");
}

TEST(IffCheck, MessagesSayTheRowsAndThePad) {
    const Bmhd packed{.compression = 1};
    auto checked =
        test::CheckBytes("x.iff", With<Iff>([&](Iff& x) {
            // The count 1 copies the bytes 2 and 3, which is the first row, and then the data is
            // over. The pad byte after the odd BODY is not taken for a further count.
            x.chunks = {packed.Bytes(), kCmap, Chunk("BODY", test::Bytes({1, 2, 3}))}; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message,
              "the ByteRun1 data of BODY ends after 1 of the 2 rows of the 16 × 2 picture of 1 plane");
    checked = test::CheckBytes("x.iff",
                               With<Iff>([&](Iff& x) {
                                   // ANNO starts at 54 and ends at 54 + 8 + 3 = 65, or 0x41, where
                                   // BODY follows at once. As there is just one finding, the walk
                                   // must have picked up BODY at that odd offset.
                                   x.chunks = {Bmhd{}.Bytes(), kCmap, Chunk("ANNO", "abc", false), kBody}; }).Bytes());
    ASSERT_EQ(checked.findings.size(), 1u);
    EXPECT_EQ(checked.findings[0].message,
              "the pad byte after the odd chunk ANNO is missing: the next chunk starts at 0x41");
}

}  // namespace
}  // namespace quorvane
