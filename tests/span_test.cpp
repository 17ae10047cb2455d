// SPDX-License-Identifier: Apache-2.0
// Where every value sits: the spans of the lines and boxes point at the bytes
// that hold them. The bytes are decoded here from the raw file, not taken from
// the reader's output.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "shell/format.h"
#include "shell/info_command.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::Be16;
using test::Be32;
using test::Bytes;
using test::Le16;
using test::Le32;

using ReaderLabel = std::pair<std::string, std::string>;

// Whole numbers that are worked out from the bytes rather than stored as
// they are shown: their spans point at the fields they come from.
const std::set<ReaderLabel> kDerivedNumbers = {
    {"PcxInfo", "Width"},          {"PcxInfo", "Height"},          // window edges
    {"PicInfo", "Bits per pixel"}, {"PicInfo", "Color planes"},    // the plane byte
    {"GifInfo", "Bits"},           {"GifInfo", "Colors"},          // the flags byte
    {"GifInfo", "Image bits"},     {"IffInfo", "Chunk Size"},      // padded to even
    {"IffInfo", "Color map size"},
};

// Values that are the file's own text.
const std::set<ReaderLabel> kTexts = {
    {"BmpInfo", "ID"},     {"WpgInfo", "ID"},       {"GifInfo", "Signature"},
    {"GifInfo", "Text"},   {"GifInfo", "Application identification string"},
    {"GifInfo", "Application authorization string"},
    {"IffInfo", "Type"},   {"IffInfo", "SubType"},  {"IffInfo", "Chunk Name"}, {"IffInfo", "Text"},
    {"MacInfo", "Name"},   {"MacInfo", "Type"},     {"MacInfo", "Creator"},
};

// These values are listed in hexadecimal, so CheckValue has to look here before it tries plain
// decimals: a mark shown as 1234 is made of digits alone and would be compared as 1234 instead of
// 0x1234, which is 4660.
const std::set<ReaderLabel> kHexNumbers = {{"PicInfo", "Mark"}, {"ImgInfo", "Version"}, {"RasInfo", "Magic Number"}};

// Lines no byte of the file produced: fixed sizes, a file looked for beside it.
const std::set<ReaderLabel> kUnspanned = {
    {"ArtInfo", "Bits per Pixel"}, {"MacInfo", "Width"}, {"MacInfo", "Height"}, {"CutInfo", "Palette file"},
    {"HrzInfo", "Image Width"},    {"HrzInfo", "Image Height"}, {"HrzInfo", "Bits per Pixel"},
    {"WpgInfo", "No Bitmap found"},
};

// A TIFF names its byte order in its first two bytes, so the file itself decides there. For the
// other readers the order is fixed by the format, and a reader missing from the set counts as
// little-endian; a new big-endian format has to be added or its numbers decode backwards.
bool BigEndian(const std::string& reader, const std::string& file) {
    if (reader == "TifInfo") return file.substr(0, 2) == "MM";
    static const std::set<std::string> big = {"ImgInfo", "RasInfo", "MacInfo", "JpgInfo", "IffInfo"};
    return big.count(reader) > 0;
}

// The bytes of `span` as one number in the given order, signed when asked.
std::optional<int64_t> Decode(const std::string& file, const Span& span, bool bigEndian, bool isSigned) {
    // An empty span, one wider than four bytes or one that runs past the end gives no number.
    // Since nullopt equals no integer, the EXPECT_EQ in CheckValue then fails instead of passing
    // over the value.
    if (span.size < 1 || span.size > 4 || span.End() > static_cast<int64_t>(file.size())) return std::nullopt;
    uint64_t v = 0;
    for (int64_t i = 0; i < span.size; ++i) {
        // The most significant byte is taken first in both orders: from the front for big-endian,
        // from the back for little-endian. Bytes 34 12 read little-endian give 0x12, then 0x12 <<
        // 8 | 0x34 = 0x1234. The cast to uint8_t keeps a byte above 0x7F from being sign-extended
        // into the upper bits.
        const auto b = static_cast<uint8_t>(file[static_cast<size_t>(span.offset + (bigEndian ? i : span.size - 1 - i))]);
        v = v << 8 | b;
    }
    const int bits = static_cast<int>(span.size) * 8;
    // Two's complement by hand for any width: bytes FF FE in big-endian order give v = 65534 with
    // 16 bits, the top bit is set, and 65534 - 65536 = -2.
    if (isSigned && v >> (bits - 1)) return static_cast<int64_t>(v) - (int64_t{1} << bits);
    return static_cast<int64_t>(v);
}

std::string BytesAt(const std::string& file, const Span& span) {
    // substr throws when it starts beyond the end, so such a span reads as empty text. A span that
    // starts inside the file but ends outside it is clipped by substr.
    if (span.offset >= static_cast<int64_t>(file.size())) return {};
    return file.substr(static_cast<size_t>(span.offset), static_cast<size_t>(span.size));
}

// One leading minus is skipped before the search for anything but digits. The empty string and a
// lone "-" hold no such character either, so they are ruled out by name; "-12" passes, "3.5" and
// "7 x 5" do not.
bool IsWholeNumber(const std::string& v) {
    const size_t digits = v.find_first_not_of("0123456789", v.starts_with('-') ? 1 : 0);
    return !v.empty() && v != "-" && digits == std::string::npos;
}

// Checks one line of a third-party file against the bytes its primary span holds.
void CheckValue(const std::string& reader, const std::string& file, const test::KeptLine& line) {
    // The order of the branches matters: texts come first because a comment or a name may consist
    // of digits, hexadecimal numbers come before decimal ones. A value that fits no branch, such
    // as a derived number or a name looked up from a code, is not compared here, and only the
    // bounds of its spans are tested by the caller.
    const ReaderLabel key{reader, line.label};
    const Span& span = line.spans.Primary();
    const std::string& value = line.value;
    if (kTexts.count(key)) {
        // The raw bytes pass through FileText and ShownText, the listed value through ShownText
        // alone, so the two are compared in the form that is displayed.
        EXPECT_EQ(ShownText(FileText(BytesAt(file, span))), ShownText(value));
    } else if (kHexNumbers.count(key)) {
        // Base 16 accepts the digits with or without a 0x prefix. The field is decoded unsigned,
        // so a set top bit does not turn the number negative.
        EXPECT_EQ(Decode(file, span, BigEndian(reader, file), false), std::stoll(value, nullptr, 16));
    } else if (value.starts_with("ASCII = ")) {  // a TIFF text, at the offset its entry holds
        // The prefix "ASCII = " is eight characters long; what follows it is the text itself.
        EXPECT_EQ(FileText(BytesAt(file, span)), value.substr(8));
    } else if (IsWholeNumber(value) && !kDerivedNumbers.count(key)) {
        // The sign shown decides how the bytes are read: FF FE in big-endian order must be listed
        // as 65534 or as -2, and each is decoded to match.
        EXPECT_EQ(Decode(file, span, BigEndian(reader, file), value.starts_with('-')), std::stoll(value));
    }
}

TEST(Spans, ThirdPartyFilesPointAtTheBytesOfEveryValue) {
    for (const auto& path : test::ThirdPartyFiles()) {
        // The listing reads a BigTIFF header as a classic one, so its first "directory" may lie anywhere.
        if (test::IsBigTiff(path)) continue;
        SCOPED_TRACE(fs::relative(path, QUORVANE_FIXTURES).string());
        const std::string file = test::ReadFile(path);
        const auto r = test::InspectFile(path);
        for (const auto& e : r.events) {
            // A box goes by its title here, whereas SpansOf and the test over every reader go by
            // its text. A bare line has no label, so its value stands in.
            const std::string label = e.isMessage ? e.message.title : e.line.bare ? e.line.value : e.line.label;
            SCOPED_TRACE(label);
            // The exception is checked too: a line listed in kUnspanned must carry no span at all.
            // The loop then moves on, as there is no primary span for CheckValue to read.
            if (kUnspanned.count({r.reader, label})) {
                EXPECT_TRUE(e.Where().empty());
                continue;
            }
            // This has to be an ASSERT, because CheckValue takes the primary span without asking
            // whether there is one. A failure ends the whole test, so files later in the order are
            // not looked at.
            ASSERT_FALSE(e.Where().empty());
            // Secondary spans are held to the file's bounds as well, not just the primary one. An
            // end equal to the file size is allowed, since End() is one past the last byte.
            for (const Span& s : e.Where()) EXPECT_LE(s.End(), static_cast<int64_t>(file.size()));
            // Boxes and bare lines have no label paired with a value, so nothing can be decoded
            // for them.
            if (!e.isMessage && !e.line.bare) CheckValue(r.reader, file, e.line);
        }
    }
}

// An 18-byte JFIF APP0 segment after the start of image, aspect ratio 3:4:
// every walk meets the next marker at offset 20.
std::string Jfif() {
    // The segment length 16 counts its own two bytes but not the marker: 2 for the start of image,
    // 2 for the marker and 16 make 20. The two density words land at 14 and 16, where the aspect
    // ratio case expects them. The explicit length 5 keeps the zero byte after JFIF in the string.
    return Bytes({0xFF, 0xD8, 0xFF, 0xE0}) + Be16(16) + std::string("JFIF\0", 5) + Bytes({1, 2, 0}) + Be16(3) +
           Be16(4) + Bytes({0, 0});
}

// A GIF header of `flags` with no colour table; the blocks start at 13.
std::string Gif(int flags = 0) { return "GIF89a" + Le16(5) + Le16(3) + Bytes({flags, 0, 0}); }

// Motorola TIFF: the directory at 8 with one entry, then what follows it at 26.
std::string Tiff(int tag, int type, int count, int64_t value) {
    // The entry's parts sit at fixed places that the cases below rely on: tag at 10, type at 12,
    // count at 14, value or offset at 18, next directory at 22. A two-byte value belongs at the
    // front of the four-byte field, hence 7 << 16 for a short 7; text appended by the caller
    // starts at 26.
    return "MM" + Be16(42) + Be32(8) + Be16(1) + Be16(tag) + Be16(type) + Be32(count) + Be32(value) + Be32(0);
}

std::string Wpg(const std::string& records) {
    // The head is 16 bytes long and the offset stored at 4 says so, which puts the first record at
    // 16. Changing the head's length means changing that number and the spans of the WPG cases.
    return Bytes({0xFF}) + "WPC" + Le32(16) + Bytes({1, 22, 1, 0}) + Le16(0) + Le16(0) + records;
}

// The ending of `name` picks the reader, `bytes` is the whole file, and `spans` is what the first
// event matching `event` must carry.
struct SpanCase {
    const char* what;
    std::string name;
    std::string bytes;
    std::string event;  // a line's label, a bare line's text or a box's text
    Spans spans;
};

// The first match wins, so a label that occurs several times can only be tested at its first
// place. The pointer leads into the result's own events and is good only while that result lives;
// nullptr means that no event has this key.
const Spans* SpansOf(const test::Result& r, const std::string& event) {
    for (const auto& e : r.events) {
        const std::string& key = e.isMessage ? e.message.text : e.line.bare ? e.line.value : e.line.label;
        if (key == event) return &e.Where();
    }
    return nullptr;
}

TEST(Spans, PointAtTheBytesBehindEachEvent) {
    // A thousand bytes differ from the 256 x 240 x 3 = 184320 that EveryLineOf uses for this
    // reader, so the box speaks of the file's size and spans all of it.
    const std::string hrz(1000, '\0');
    // Expected offsets are counted through the concatenated pieces. For the text over two
    // sub-blocks, the GIF header takes 13 bytes, "!" and its code 14 and 15, the length 12 is at
    // 15 and its zeros run from 16 to 27; the length at 28 precedes "ab" at 29, the one at 31
    // precedes "cd" at 32. Altering a helper's layout shifts the spans of every case built on it.
    const SpanCase cases[] = {
        // A value read past the end keeps the place where it was read.
        {"past the end", "a.bmp", "BM" + Le32(100), "Width", Span{18, 4}},
        {"derived from two edges", "a.pcx", std::string(4, '\0') + Le16(1) + Le16(2) + Le16(8) + Le16(9),
         "Width", {{4, 2}, {8, 2}}},
        {"named from its code", "a.tga", std::string(2, '\0') + Bytes({2}) + std::string(15, '\0'), "Image Type",
         Span{2, 1}},
        {"flag of a descriptor", "a.tga", std::string(17, '\0') + Bytes({32}), "Storage", Span{17, 1}},
        {"read word by word", "a.ras", std::string(20, '\0') + Be32(1) + Be32(1) + Be32(0), "Color Map Type",
         Span{24, 4}},
        {"unpacked from one byte", "a.pic", std::string(10, '\0') + Bytes({0x31}) + std::string(6, '\0'),
         "Bits per pixel", Span{10, 1}},
        {"colour model word", "a.img", Be16(1) + Be16(9) + Be16(2) + std::string(10, '\0') + Be16(1), "Image",
         Span{16, 2}},
        {"kind from the header length", "a.img", Be16(1) + Be16(8) + Be16(1) + std::string(10, '\0'), "Image",
         Span{2, 2}},
        {"both version keys", "a.msp", "DanMLinS" + std::string(20, '\0'), "Windows Version", {{0, 2}, {2, 2}}},
        {"a date", "a.mac", std::string(128, '\0'), "Creation date", Span{91, 4}},
        {"second word", "a.art", Le16(0) + Le16(40) + Le16(0) + Le16(3), "Image Width", Span{2, 2}},
        {"size of the whole file", "a.hrz", hrz, "Not a HRZ file", Span{0, 1000}},
        {"placeable key", "a.wmf", Le32(0x9AC6CDD7) + std::string(36, '\0'), "File header found", Span{0, 4}},
        {"meta header after the key", "a.wmf", Le32(0x9AC6CDD7) + std::string(36, '\0'), "Max record", Span{34, 4}},
        {"meta header without key", "a.wmf", std::string(18, '\0'), "Max record", Span{12, 4}},

        {"not a JPEG", "a.jpg", "XY", "Not a JPEG file", Span{0, 2}},
        {"two density fields", "a.jpg", Jfif() + Bytes({0xFF, 0xDA}), "Aspect Ratio", {{14, 2}, {16, 2}}},
        {"marker after fill bytes", "a.jpg", Jfif() + Bytes({0xFF, 0xFF, 0xFF, 0xDA}), "Start of scan",
         Span{22, 2}},
        {"run of garbage", "a.jpg", Jfif() + "abc" + Bytes({0xFF, 0xD9}), "Garbage found in JPEG file",
         Span{20, 3}},
        {"bad length field", "a.jpg", Jfif() + Bytes({0xFF, 0xE1}) + Be16(1), "Errroneous JPEG marker length",
         Span{22, 2}},
        {"bogus frame header", "a.jpg", Jfif() + Bytes({0xFF, 0xC0}) + Be16(9) + Bytes({8}) + Be16(5) + Be16(7) +
         Bytes({1, 1, 0x11, 0}), "Bogus SOF marker length", Span{20, 10}},
        {"frame width", "a.jpg", Jfif() + Bytes({0xFF, 0xC0}) + Be16(11) + Bytes({8}) + Be16(5) + Be16(7) +
         Bytes({1, 1, 0x11, 0}), "Width", Span{27, 2}},
        {"truncated after fill bytes", "a.jpg", Jfif() + Bytes({0xFF, 0xFF}), "Unexpected end of JPEG file",
         Span{20, 2}},
        {"comment body", "a.jpg", Jfif() + Bytes({0xFF, 0xFE}) + Be16(5) + "hey" + Bytes({0xFF, 0xDA}), "hey",
         Span{24, 3}},

        {"colours from the flags", "a.gif", Gif(2), "Colors", Span{10, 1}},
        {"introducer among garbage", "a.gif", Gif() + "xx," + std::string(9, '\0') + Bytes({2, 0}), "Image block",
         Span{15, 1}},
        {"text over two sub-blocks", "a.gif", Gif() + "!" + Bytes({1, 12}) + std::string(12, '\0') + Bytes({2}) +
         "ab" + Bytes({2}) + "cd" + Bytes({0}), "Text", {{29, 2}, {32, 2}}},
        {"unknown extension", "a.gif", Gif() + "!" + Bytes({0x77, 0}), "Unknown control block", Span{13, 2}},

        {"tag at its entry", "a.tif", Tiff(256, 3, 1, 7 << 16), "Tag", Span{10, 2}},
        {"short value at the front of the field", "a.tif", Tiff(256, 3, 1, 7 << 16), "Type", {{18, 2}, {12, 2}}},
        {"text at its offset", "a.tif", Tiff(270, 2, 4, 26) + std::string("abc\0", 4), "Type",
         {{26, 3}, {18, 4}, {12, 2}}},
        {"text past the end", "a.tif", Tiff(270, 2, 4, 900), "Type", {{900, 0}, {18, 4}, {12, 2}}},
        {"values elsewhere", "a.tif", Tiff(258, 3, 3, 26), "Type", {{18, 4}, {14, 4}, {12, 2}}},

        {"padded size at its field", "a.iff", "FORM" + Be32(20) + "ILBM" + "CMAP" + Be32(3) + "abc" + Bytes({0}),
         "Color map size", Span{16, 4}},
        {"chunk name", "a.iff", "FORM" + Be32(20) + "ILBM" + "ABCD" + Be32(0), "Chunk Name", Span{12, 4}},
        {"first record offset", "a.wpg", Wpg(Bytes({16, 0})), "First record offset", Span{4, 4}},
        {"record head", "a.wpg", Wpg(Bytes({14, 3, 0, 0, 0}) + Bytes({16, 0})), "Color map found", Span{16, 2}},
        {"long record head", "a.wpg", Wpg(Bytes({11, 255}) + Le16(6) + Le16(5) + Le16(3) + Le16(1)), "Bitmap found",
         Span{16, 4}},
        {"bitmap word", "a.wpg", Wpg(Bytes({11, 6}) + Le16(5) + Le16(3) + Le16(1)), "Height", Span{20, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = test::InspectBytes(c.name, c.bytes);
        const Spans* spans = SpansOf(r, c.event);
        // The pointer is dereferenced on the next line, so a missing event must stop the test
        // here.
        ASSERT_NE(spans, nullptr) << c.event;
        EXPECT_EQ(*spans, c.spans);
    }
}

// One small file for every reader, made to give as many of its lines as it
// can: header fields, and the walks' structural lines.
std::string EveryLineOf(std::string_view reader) {
    // The sizes agree with each other: 14 bytes of file header and 40 of bitmap header put the
    // pixels at 54, and one 24-bit pixel padded to four bytes ends the file at 58.
    if (reader == "BmpInfo") return "BM" + Le32(58) + Le32(0) + Le32(54) + Le32(40) + Le32(1) + Le32(1) + Le16(1) +
                             Le16(24) + std::string(24, '\0') + Bytes({1, 2, 3, 0});
    if (reader == "PcxInfo") return Bytes({10, 5, 1, 8}) + std::string(124, '\1');
    if (reader == "TgaInfo") return Bytes({0, 1, 1, 0, 0, 2, 0, 24}) + Le16(0) + Le16(0) + Le16(1) + Le16(1) + Bytes({8, 0x20});
    if (reader == "RasInfo") return Be32(0x59A66A95) + Be32(1) + Be32(1) + Be32(8) + Be32(2) + Be32(1) + Be32(1) + Be32(0);
    if (reader == "PicInfo") return Le16(0x1234) + Le16(8) + Le16(2) + Le16(1) + Le16(1) + Bytes({0x01, 0xFF, 'C'}) + Le16(0) + Le16(0);
    // The second word gives the header length in words: 11 words are 22 bytes, which is what the
    // eight words, "XIMG" and the last word add up to.
    if (reader == "ImgInfo") return Be16(1) + Be16(11) + Be16(3) + Be16(2) + Be16(85) + Be16(85) + Be16(16) + Be16(2) + "XIMG" + Be16(0);
    if (reader == "MspInfo") return "LinS" + Le16(16) + Le16(2) + std::string(24, '\1');
    // One zero, the name's length, three letters and 60 zeros make 65 bytes, so the type falls at
    // 65 and the creator at 69; the tail fills the header up to 128.
    if (reader == "MacInfo") return std::string(1, '\0') + Bytes({3}) + "abc" + std::string(60, '\0') + "PNTGMPNT" + std::string(55, '\0');
    if (reader == "CutInfo") return Le16(4) + Le16(2) + Le16(0);
    if (reader == "ArtInfo") return Le16(0) + Le16(16) + Le16(0) + Le16(1) + Le16(0);
    // The format has no header to name its dimensions, so the file must have exactly this size.
    if (reader == "HrzInfo") return std::string(256 * 240 * 3, '\1');
    if (reader == "JpgInfo")
        return Jfif() + Bytes({0xFF, 0xFE}) + Be16(4) + "hi" + Bytes({0xFF, 0xC0}) + Be16(11) + Bytes({8}) + Be16(5) +
               Be16(7) + Bytes({1, 1, 0x11, 0}) + Bytes({0xFF, 0xDA}) + Be16(8) + Bytes({1, 1, 0, 0, 63, 0}) +
               Bytes({0xFF, 0xD9});
    if (reader == "TifInfo") return Tiff(270, 2, 4, 26) + std::string("abc\0", 4);
    // The flags 0x80 announce a global colour table of two entries, which is why six bytes stand
    // before the first block. Without them the walk would take the blocks for colours.
    if (reader == "GifInfo")
        return "GIF89a" + Le16(5) + Le16(3) + Bytes({0x80, 0, 0}) + std::string(6, '\0') + "!" +
               Bytes({0xF9, 4, 1, 0, 0, 0, 0}) + "!" + Bytes({0xFE, 2}) + "hi" + Bytes({0}) + "," + Le16(0) + Le16(0) +
               Le16(1) + Le16(1) + Bytes({0, 2, 1, 0, 0}) + ";";
    if (reader == "IffInfo")
        return "FORM" + Be32(46) + "ILBM" + "BMHD" + Be32(20) + Be16(1) + Be16(1) + std::string(4, '\0') +
               Bytes({1, 0, 0, 0}) + std::string(8, '\0') + "CMAP" + Be32(3) + "abc" + Bytes({0}) + "BODY" + Be32(0);
    if (reader == "WpgInfo") return Wpg(Bytes({14, 3, 0, 0, 0}) + Bytes({11, 6}) + Le16(5) + Le16(3) + Le16(1) + Bytes({16, 0}));
    // The 22-byte placeable header is followed by a meta header of 9 words and one record of 3
    // words, which agrees with the file size of 12 words stored in it.
    if (reader == "WmfInfo") return Le32(0x9AC6CDD7) + std::string(18, '\1') + Le16(1) + Le16(9) + Le16(0x300) + Le32(12) +
                             Le16(0) + Le32(3) + Le16(0) + Bytes({3, 0, 0, 0, 0, 0});
    // A reader without a file here gets an empty string, which the test below reports as a
    // failure, so a new reader needs a branch of its own.
    return {};
}

TEST(Spans, EveryLineWhoseValueComesFromTheFileCarriesOne) {
    std::set<std::string_view> readers;
    for (const ExtensionRow& row : ExtensionTable()) {
        if (!readers.insert(row.name).second) continue;  // a reader's other endings
        SCOPED_TRACE(std::string(row.key));
        const std::string bytes = EveryLineOf(row.name);
        ASSERT_FALSE(bytes.empty()) << "no file for this reader";
        const auto r = test::InspectBytes("a." + std::string(row.key), bytes);
        // A file turned down early would give one or two events and leave the loop below with
        // little to check; the minimum catches such a file.
        EXPECT_GE(r.events.size(), 3u);
        for (const auto& e : r.events) {
            const std::string label = e.isMessage ? e.message.text : e.line.bare ? e.line.value : e.line.label;
            // The comparison works in both directions: a line in kUnspanned fails if it has a
            // span, and any other event fails if it has none.
            EXPECT_EQ(e.Where().empty(), kUnspanned.count({r.reader, label}) > 0) << label;
        }
    }
    // The loop only sees readers that are in the table, so the count is what notices one dropping
    // out. It has to change together with the branches of EveryLineOf.
    EXPECT_EQ(readers.size(), 17u);
}

// A box about no byte of the file, and a line no byte produced, have no span.
TEST(Spans, AreAbsentWhereNoByteOfTheFileSpeaks) {
    // InspectBytes writes into a directory of its own, so no palette file lies beside this one.
    const auto missing = test::InspectBytes("a.cut", "");
    EXPECT_TRUE(SpansOf(missing, "Palette file")->empty());
    test::TempDir dir;
    // The directory is new and nothing was written to it, so the path leads to no file and the
    // single event is about that.
    const auto gone = test::InspectFile(dir.path() / "gone.bmp");
    ASSERT_EQ(gone.events.size(), 1u);
    EXPECT_TRUE(gone.events[0].Where().empty());
}

}  // namespace
}  // namespace quorvane
