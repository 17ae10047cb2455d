// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::Le16;
using Lines = std::vector<std::string>;

// A logical screen with keyword-like defaults; change what a case needs.
struct GifHeader {
    // The cases name these fields in designated initializers, which must follow the order of
    // declaration.
    std::string signature = "GIF89a";
    int width = 320, height = 200, flags = 0x00, background = 0, aspect = 0;

    // Inside the struct the plain name Bytes means this member, so the helper has to be written
    // test::Bytes.
    std::string Bytes() const {
        // Bit 7 announces a table of 2^(n+1) colours of three bytes, n being the low three bits:
        // flags 0x81 give 3 << 2 = 12 bytes for 4 colours. The filler 0x11 is neither introducer.
        std::string table = flags & 0x80 ? std::string(3u << ((flags & 7) + 1), '\x11') : "";
        return signature + Le16(width) + Le16(height) + test::Bytes({flags, background, aspect}) + table;
    }
};

// These match a default GifHeader. Bits is the low three flag bits plus one, so flags of 0 still
// list 1 bit and 2 colours although there is no table.
const Lines kHeaderLines = {"Signature\t: GIF89a", "Screen Width\t: 320", "Screen Height\t: 200",
                            "Bits\t: 1",           "Colors\t: 2",         "Background\t: 0",
                            "Aspect\t: 0",         "Global color map\t: No"};

Lines HeaderAnd(const Lines& more) {
    Lines all = kHeaderLines;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// "," and a descriptor, then the code size and one data sub-block; the data
// holds both introducers, which the sub-block skip must pass over.
std::string Image(int left, int top, int width, int height, int flags = 0) {
    // The local table is made of commas, so a reader that failed to pass over it would list image
    // blocks that are not there.
    std::string table = flags & 0x80 ? std::string(3u << ((flags & 7) + 1), ',') : "";
    return "," + Le16(left) + Le16(top) + Le16(width) + Le16(height) + Bytes({flags}) + table +
           Bytes({2, 4, ',', '!', '!', ',', 0});
}

// Valid for flags of 0 only: an image with a local table also lists its "Image bits" and answers
// Yes to the color map.
Lines ImageLines(int left, int top, int width, int height) {
    return {"Image block", "Image Left\t: " + std::to_string(left), "Image Top\t: " + std::to_string(top),
            "Image Width\t: " + std::to_string(width), "Image Height\t: " + std::to_string(height),
            "Local color map\t: No", "Interlaced\t: No"};
}

// The block is the introducer, the label, a size of 4, the four bytes of flags, delay and
// transparent index, and a zero terminator.
std::string Control(int flags, int delay, int transparent) {
    return Bytes({'!', 0xF9, 4, flags}) + Le16(delay) + Bytes({transparent, 0});
}

// Each file inspected through here is also checked for the reader that took it and for descriptors
// left open. These are EXPECTs, so the result still reaches the caller after a failure.
test::Result Inspect(const std::string& bytes) {
    auto r = test::InspectBytes("x.gif", bytes);
    EXPECT_EQ(r.reader, "GifInfo");
    EXPECT_EQ(r.openFilesAfter, 0);
    return r;
}

// Sizes are listed as signed 16-bit numbers: 40000 becomes 40000 - 65536 = -25536, and 0xFFFF
// becomes -1. Flags of 0x02 give 3 bits and 8 colours even though bit 7 says there is no table.
TEST(GifInfo, ListsTheScreenAndPassesOverTheGlobalTable) {
    const struct {
        GifHeader header;
        Lines lines;
    } cases[] = {
        {{}, kHeaderLines},
        {{.flags = 0xF7}, {"Signature\t: GIF89a", "Screen Width\t: 320", "Screen Height\t: 200", "Bits\t: 8",
                           "Colors\t: 256", "Background\t: 0", "Aspect\t: 0", "Global color map\t: Yes"}},
        {{.signature = "GIF87a", .width = 40000, .height = 0xFFFF, .flags = 0x02, .background = 255, .aspect = 49},
         {"Signature\t: GIF87a", "Screen Width\t: -25536", "Screen Height\t: -1", "Bits\t: 3", "Colors\t: 8",
          "Background\t: 255", "Aspect\t: 49", "Global color map\t: No"}},
        // The signature is not tested; the list shows it up to its first zero.
        {{.signature = std::string("GI\0F8a", 6)},
         {"Signature\t: GI", "Screen Width\t: 320", "Screen Height\t: 200", "Bits\t: 1", "Colors\t: 2",
          "Background\t: 0", "Aspect\t: 0", "Global color map\t: No"}},
    };
    for (const auto& c : cases) {
        auto r = Inspect(c.header.Bytes() + ";");
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_TRUE(r.messages.empty());
    }
}

TEST(GifInfo, ColorTablesAreNotScannedForIntroducers) {
    // Every byte of the tables is ",": none of them may start a block.
    GifHeader h;
    h.flags = 0x81;
    std::string bytes = h.Bytes();
    // The table starts at 13, after 6 bytes of signature and 7 of screen; those must stay intact,
    // so only the 12 bytes after them are overwritten.
    std::fill(bytes.begin() + 13, bytes.end(), ',');
    // In 0xC2, bit 7 announces the local table, bit 6 interlacing, and the low bits 2 stand for 3
    // bits per pixel, so 3 << 3 = 24 commas follow the descriptor.
    auto r = Inspect(bytes + Image(1, 2, 3, 4, 0xC2) + ";");
    EXPECT_EQ(r.lines, (Lines{"Signature\t: GIF89a", "Screen Width\t: 320", "Screen Height\t: 200", "Bits\t: 2",
                              "Colors\t: 4", "Background\t: 0", "Aspect\t: 0", "Global color map\t: Yes",
                              "Image block", "Image Left\t: 1", "Image Top\t: 2", "Image Width\t: 3",
                              "Image Height\t: 4", "Image bits\t: 3", "Local color map\t: Yes", "Interlaced\t: Yes"}));
}

// Fields beyond the end of the file count as 0, so even an empty file gets all eight header lines,
// with 0 + 1 = 1 bit and 2 colours.
TEST(GifInfo, ShortFilesReadAsZeros) {
    auto six = Inspect("GIF89a");
    EXPECT_EQ(six.lines, (Lines{"Signature\t: GIF89a", "Screen Width\t: 0", "Screen Height\t: 0", "Bits\t: 1",
                                "Colors\t: 2", "Background\t: 0", "Aspect\t: 0", "Global color map\t: No"}));
    auto empty = Inspect("");
    // An ASSERT, because indexing an empty list below would be undefined.
    ASSERT_EQ(empty.lines.size(), 8u);
    EXPECT_EQ(empty.lines[0], "Signature\t: ");
}

TEST(GifInfo, TypicalFileListsControlThenImageAndNothingForTheTrailer) {
    GifHeader h;
    h.flags = 0x80;
    auto r = Inspect(h.Bytes() + Control(0x04, 10, 0) + Image(0, 0, 320, 200) + ";");
    Lines expected = kHeaderLines;
    // Flags of 0x80 keep the low bits at 0, so Bits and Colors stay as in the default lines and
    // the last line alone differs.
    expected[7] = "Global color map\t: Yes";
    for (const auto& l : Lines{"Control block\t: Do not dispose", "Delay Time\t: 10", "No transparent color"})
        expected.push_back(l);
    for (const auto& l : ImageLines(0, 0, 320, 200)) expected.push_back(l);
    EXPECT_EQ(r.lines, expected);
}

// Bit 0 marks a transparent color, bit 1 asks for user input and bits 2 to 4 hold the disposal.
// 0x0D is 1101 in binary: disposal 3 and a transparent color. Disposals 4 (0x10) and 7 (0x1C) are
// listed as unknown, and a delay of 40000 shows as -25536.
TEST(GifInfo, GraphicControlFlagsAndDisposal) {
    const struct {
        int flags, delay, transparent;
        Lines lines;
    } cases[] = {
        {0x06, 150, 0, {"Control block\t: Do not dispose", "User input required, delay for\t: 150 seconds",
                        "Delay Time\t: 150", "No transparent color"}},
        {0x0D, 5, 7, {"Control block\t: Dispose to previous graphic", "Delay Time\t: 5", "Transparent color\t: 7"}},
        {0x1C, 0, 0, {"Control block\t: Unknown disposal procedure", "Delay Time\t: 0", "No transparent color"}},
        {0x00, 0, 0, {"Control block\t: No disposal specified", "Delay Time\t: 0", "No transparent color"}},
        {0x09, 40000, 255, {"Control block\t: Dispose to background color", "Delay Time\t: -25536",
                            "Transparent color\t: 255"}},
        {0x10, 1, 0, {"Control block\t: Unknown disposal procedure", "Delay Time\t: 1", "No transparent color"}},
    };
    for (const auto& c : cases) {
        auto r = Inspect(GifHeader{}.Bytes() + Control(c.flags, c.delay, c.transparent) + ";");
        EXPECT_EQ(r.lines, HeaderAnd(c.lines)) << c.flags;
    }
}

TEST(GifInfo, CommentShowsItsFirstSubBlockInABoxWithoutIcon) {
    // The transcript is compared rather than the lines because it holds the message boxes too, in
    // their order: the box comes before the line with the count.
    auto r = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0xFE, 11}) + "Hello world" + Bytes({0}) + ";");
    EXPECT_EQ(r.transcript, HeaderAnd({"[Comment Extension/none] Hello world", "Comment extension\t: 11 characters"}));

    // A first size of 0 is still a comment: the box appears with no text, and the line says 0
    // characters.
    auto empty = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0xFE, 0, 0}) + ";");
    EXPECT_EQ(empty.transcript, HeaderAnd({"[Comment Extension/none] ", "Comment extension\t: 0 characters"}));

    // The count covers three file bytes, but they take six in UTF-8: one for "a", two for 0xE9 and
    // three for 0x80, the euro sign.
    auto high = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0xFE, 3, 'a', 0xE9, 0x80, 0}));
    ASSERT_EQ(high.messages.size(), 1u);
    EXPECT_EQ(high.messages[0].text, "a\xC3\xA9\xE2\x82\xAC");  // Windows-1252 shown as UTF-8
}

TEST(GifInfo, CommentSecondSubBlockIsLeftToTheScan) {
    // The "," in the second sub-block starts an image block of its own.
    auto r = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0xFE, 2, 'h', 'i', 9}) + "," + Le16(1) + Le16(2) + Le16(3) +
                     Le16(4) + Bytes({0, 0, 0, 0}));
    // The size 9 is passed over as a stray byte. The nine bytes it counts are the comma and four
    // 16-bit numbers, and the zero after them serves as the image's flags, hence No for both color
    // map and interlacing.
    EXPECT_EQ(r.transcript, HeaderAnd({"[Comment Extension/none] hi", "Comment extension\t: 2 characters",
                                       "Image block", "Image Left\t: 1", "Image Top\t: 2", "Image Width\t: 3",
                                       "Image Height\t: 4", "Local color map\t: No", "Interlaced\t: No"}));
}

TEST(GifInfo, ZeroByteOrEndInsideACommentEndsTheReaderSilently) {
    // These sound blocks would add lines of their own if the reader went on after the broken
    // comment.
    const std::string later = Control(0, 0, 0) + Image(0, 0, 1, 1) + ";";
    // In turn: a zero as third of five declared bytes, a file ending after two of five, and a
    // comment whose single byte is zero.
    const std::string cases[] = {
        Bytes({'!', 0xFE, 5, 'a', 'b', 0, 'c', 'd', 0}) + later,
        Bytes({'!', 0xFE, 5, 'a', 'b'}),
        Bytes({'!', 0xFE, 1, 0}) + later,
    };
    for (const auto& tail : cases) {
        auto r = Inspect(GifHeader{}.Bytes() + Control(0, 0, 0) + tail);
        // The control block ahead of the comment is still listed, while the comment leaves neither
        // a box nor a line.
        EXPECT_EQ(r.transcript, HeaderAnd({"Control block\t: No disposal specified", "Delay Time\t: 0",
                                           "No transparent color"}));
    }
}

TEST(GifInfo, ApplicationBlockStopsAtTheFirstZeroDataByte) {
    // NETSCAPE looping: data 01 00 00 ends the skip at its second byte; the
    // two zero bytes left are passed over by the scan.
    auto r = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0xFF, 11}) + "NETSCAPE2.0" + Bytes({3, 1, 0, 0, 0}) +
                     Image(5, 6, 7, 8) + ";");
    // The 11 bytes of the block are split into 8 of identification and 3 of authorization.
    Lines expected = HeaderAnd({"Application identification string\t: NETSCAPE",
                                "Application authorization string\t: 2.0"});
    // The image is found only if the scan resumes before its comma; a skip that took the comma as
    // a size would lose it.
    for (const auto& l : ImageLines(5, 6, 7, 8)) expected.push_back(l);
    EXPECT_EQ(r.lines, expected);
}

TEST(GifInfo, ZeroByteSkipRunsOnPastASizeOfZero) {
    // Data "AB", terminator 0, then "," is taken as a size of 44: it starts no
    // image block, and the skip ends at the next zero byte. The scan goes on
    // after that zero and finds the second extension.
    auto r = Inspect(GifHeader{}.Bytes() + Bytes({'!', 0x33, 2, 'A', 'B', 0, ',', 1, 2, 3, 0, '!', 0x42, 0}));
    // One line is for label 0x33 and one for 0x42. An "Image block" between them would mean that
    // the scan had resumed at the first zero.
    EXPECT_EQ(r.lines, HeaderAnd({"Unknown control block", "Unknown control block"}));
}

// A block cut short is listed with zeros or empty text for what is lacking, and a "!" as last byte
// counts as an unknown label. The ";;" before an image shows that the listing does not end at a
// trailer byte.
TEST(GifInfo, UnknownLabelsAndFilesEndingInsideABlock) {
    const struct {
        std::string tail;
        Lines lines;
    } cases[] = {
        {"!", {"Unknown control block"}},
        {Bytes({'!', 0x42, 3, 'x', 'y', 'z', 0}) + ";", {"Unknown control block"}},
        {Bytes({'!', 0xF9}), {"Control block\t: No disposal specified", "Delay Time\t: 0", "No transparent color"}},
        {Bytes({'!', 0xFF, 11}) + "ABC",
         {"Application identification string\t: ABC", "Application authorization string\t: "}},
        {",", {"Image block", "Image Left\t: 0", "Image Top\t: 0", "Image Width\t: 0", "Image Height\t: 0",
               "Local color map\t: No", "Interlaced\t: No"}},
        {"," + Le16(1) + Le16(2) + Le16(3) + Le16(4) + Bytes({0x80, 8, 200}),  // local table and data cut short
         {"Image block", "Image Left\t: 1", "Image Top\t: 2", "Image Width\t: 3", "Image Height\t: 4",
          "Image bits\t: 1", "Local color map\t: Yes", "Interlaced\t: No"}},
        // Stray bytes around the blocks are passed over.
        {"junk;;\xFF" + Image(1, 1, 2, 2) + "x!",
         {"Image block", "Image Left\t: 1", "Image Top\t: 1", "Image Width\t: 2", "Image Height\t: 2",
          "Local color map\t: No", "Interlaced\t: No", "Unknown control block"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Inspect(GifHeader{}.Bytes() + c.tail).lines, HeaderAnd(c.lines)) << c.tail;
}

// The 12 bytes of the record are left, top, width and height in 16 bits each, then cell width,
// cell height, fore and back color. The list has another order: colors first, and top before left.
TEST(GifInfo, PlainTextGathersItsTextUntilTheEndOfTheFile) {
    // The trailer after the terminator is taken as a size of 59; the next read
    // reaches the end of the file and ends the skip.
    std::string record = Bytes({'!', 0x01, 12}) + Le16(10) + Le16(20) + Le16(100) + Le16(50) + Bytes({8, 16, 1, 0});
    auto r = Inspect(GifHeader{}.Bytes() + record + Bytes({2, 'O', 'K', 0}) + ";");
    EXPECT_EQ(r.lines, HeaderAnd({"Plain text block", "Fore color\t: 1", "Back color\t: 0",
                                  "Text location (top)\t: 20", "Text location (left)\t: 10", "Grid width\t: 100",
                                  "Grid height\t: 50", "Cell width\t: 8", "Cell height\t: 16", "Text\t: OK"}));

    // The sub-blocks are joined without their size bytes. The third declares two bytes, but the
    // second of them is zero, and neither it nor the "e" after it shows in the text.
    auto twoBlocks = Inspect(GifHeader{}.Bytes() + record + Bytes({2, 'a', 'b', 1, 'c', 2, 'd', 0, 'e'}));
    EXPECT_EQ(twoBlocks.lines.back(), "Text\t: abcd");
}

TEST(GifInfo, FindsIntroducersFarIntoTheFile) {
    // Past several buffer refills, and right at the last byte.
    const std::string filler(700 * 1024 + 3, 'x');
    // The final "!" has no label after it, so its line shows that the scan reaches the very last
    // byte.
    auto r = Inspect(GifHeader{}.Bytes() + filler + Image(1, 2, 3, 4) + filler + "!");
    Lines expected = ImageLines(1, 2, 3, 4);
    expected.push_back("Unknown control block");
    EXPECT_EQ(r.lines, HeaderAnd(expected));
}

// The point is that each inspection returns at all: a skip that made no progress would hang the
// test. The seed is fixed, so the same 100 bodies of 300 bytes come up on each run and a failure
// can be repeated.
TEST(GifInfo, EveryByteSequenceEnds) {
    // Pseudo-random bodies rich in introducers, labels and zeros.
    const char alphabet[] = {',', '!', '\x01', '\xF9', '\xFE', '\xFF', '\0', '\x05', ';', 'A'};
    test::TempDir dir;
    uint32_t seed = 12345;
    for (int file = 0; file < 100; ++file) {
        std::string body;
        for (int i = 0; i < 300; ++i) {
            // The product wraps at 32 bits, which is well defined for unsigned numbers. The choice
            // below uses the upper half, since the low bits of such a generator repeat after short
            // periods.
            seed = seed * 1103515245 + 12345;
            body += alphabet[(seed >> 16) % sizeof alphabet];
        }
        auto r = test::InspectFile(dir.Write(std::to_string(file) + ".gif", GifHeader{}.Bytes() + body));
        // Wherever the body makes the reader stop, the eight lines of the sound header must
        // already be there.
        EXPECT_GE(r.lines.size(), 8u);
        EXPECT_EQ(r.openFilesAfter, 0);
    }
}

}  // namespace
}  // namespace quorvane
