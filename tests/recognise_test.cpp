// SPDX-License-Identifier: Apache-2.0
// The recogniser over bytes in memory: each format from tiny files, and the
// near misses that must stay "not recognised".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "shell/binary_file.h"
#include "shell/recognise.h"
#include "shell/sample.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Be16;
using test::Be32;
using test::Bytes;
using test::Le16;
using test::Le32;

Recognition Of(const std::string& bytes) {
    Sample sample(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return Recognise(sample);
}

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// HRZ: six-bit samples, exactly 256 x 240 x 3 of them.
std::string Hrz(size_t size = 184320) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i % 64);
    return out;
}

std::string MspHeader(const std::string& key, int width, int height, bool checksum) {
    std::string words = key + Le16(width) + Le16(height) + Le16(1) + Le16(1) + Le16(1) + Le16(1) + Le16(width) +
                        Le16(height) + Le16(0) + Le16(0);
    uint16_t sum = 0;
    for (size_t i = 0; i < words.size(); i += 2)
        sum ^= static_cast<uint16_t>(static_cast<uint8_t>(words[i]) | static_cast<uint8_t>(words[i + 1]) << 8);
    return words + Le16(checksum ? sum : 0x5555) + std::string(6, '\0');
}

std::string WmfMetaHeader(int words) {
    return Le16(1) + Le16(9) + Le16(0x300) + Le32(words) + Le16(0) + Le32(3) + Le16(0);
}
const std::string kWmfEnd = Bytes({3, 0, 0, 0, 0, 0});

std::string Targa(int type, int width, int height, int depth, int mapBits = 0) {
    return Bytes({0, 0, type, 0, 0, 0, 0, mapBits}) + Le16(0) + Le16(0) + Le16(width) + Le16(height) +
           Bytes({depth, 0});
}

// A raw MacPaint picture: version 0, no patterns, 720 rows each one packed
// run of 72 bytes.
std::string RawMacPaint() { return std::string(512, '\0') + Repeat(Bytes({0xB9, 0xAA}), 720); }

// A CUT line: its length, a run of `width` pixels of colour 7, the closing 0.
std::string CutLine(int width) { return Le16(3) + Bytes({0x80 | width, 7, 0}); }

std::string PicHeader(int paletteType, int paletteSize) {
    return Le16(0x1234) + Le16(8) + Le16(2) + Le16(0) + Le16(0) + Bytes({0x01, 0xFF, 'C'}) + Le16(paletteType) +
           Le16(paletteSize);
}
// One block of 8 bytes: sizes, run marker, three bytes of data.
const std::string kPicBlocks = Le16(1) + Le16(8) + Le16(2) + Bytes({0x80, 0, 0, 0});

std::string GemImg(int headerWords) {
    return Be16(1) + Be16(headerWords) + Be16(1) + Be16(2) + Be16(85) + Be16(85) + Be16(16) + Be16(2);
}

const std::string kWpg = Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 0x16, 1, 0, 0, 0, 0, 0});

// A headerless DIB: a 40-byte information header, then a colour table and
// rows padded to four bytes, or the stored image size.
std::string Dib(int width, int height, int bits, int compression = 0, int sizeImage = 0) {
    const int colours = bits <= 8 && bits > 0 ? 1 << bits : 0;
    const int rows = compression == 0 ? (width * bits + 31) / 32 * 4 * std::abs(height) : sizeImage;
    return Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(bits) + Le32(compression) + Le32(sizeImage) +
           Le32(2835) + Le32(2835) + Le32(0) + Le32(0) + std::string(colours * 4 + rows, '\x11');
}

// A BMP whose pixel data is a whole JPEG (compression 4) or PNG (5).
std::string EmbeddedBmp(int compression) {
    const std::string data = compression == 4 ? Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) : "\x89PNG\r\n\x1A\n";
    return "BM" + Le32(54 + data.size()) + Le32(0) + Le32(54) + Le32(40) + Le32(7) + Le32(5) + Le16(1) + Le16(0) +
           Le32(compression) + Le32(data.size()) + std::string(16, '\0') + data;
}

// PCX of a window [0, width - 1] x [0, 1], one bit in one plane.
std::string Pcx(int width) {
    std::string h = Bytes({10, 5, 1, 1}) + Le16(0) + Le16(0) + Le16(width - 1) + Le16(1) + std::string(52, '\0');
    return h + Bytes({0, 1}) + Le16((width + 15) / 16 * 2) + std::string(60, '\0') + std::string(8, '\xC1');
}

struct Case {
    const char* what;
    std::string bytes;
    const char* format;  // "" for not recognised
    Confidence confidence = Confidence::High;
};

void Expect(const Case& c) {
    const Recognition r = Of(c.bytes);
    EXPECT_EQ(r ? r.format->name : "", c.format) << c.what << ": " << r.finding.evidence;
    if (r && *c.format) {
        EXPECT_EQ(r.finding.confidence, c.confidence) << c.what;
    }
}

TEST(Recognise, FormatsWithoutAThirdPartyWriter) {
    const Case cases[] = {
        {"MSP 1.0 by its checksum", MspHeader("DanM", 16, 2, true), "MSP"},
        {"MSP 1.0 by its size", MspHeader("DanM", 16, 2, false) + std::string(4, '\xFF'), "MSP"},
        {"MSP 2.0 by its row map", MspHeader("LinS", 16, 2, false) + Le16(3) + Le16(3) + Repeat(Bytes({0, 2, 0}), 2),
         "MSP"},
        {"WPG", kWpg + Bytes({16, 2, 0, 0}), "WPG"},
        {"placeable metafile", Bytes({0xD7, 0xCD, 0xC6, 0x9A}) + std::string(18, '\0') + WmfMetaHeader(12) + kWmfEnd,
         "Windows metafile"},
        {"plain metafile", WmfMetaHeader(12) + kWmfEnd, "Windows metafile", Confidence::Medium},
        {"PC Paint PIC", PicHeader(0, 0) + kPicBlocks, "PC Paint PIC", Confidence::Medium},
        {"PC Paint PIC with an EGA palette", PicHeader(3, 16) + std::string(16, '\1') + kPicBlocks, "PC Paint PIC",
         Confidence::Medium},
        {"CUT", Le16(4) + Le16(2) + Le16(0) + CutLine(4) + CutLine(4), "CUT", Confidence::Medium},
        {"HRZ", Hrz(), "HRZ", Confidence::Medium},
        {"HRZ with a sample of 64, as ImageMagick rounds", Hrz().replace(1001, 1, "@"), "HRZ", Confidence::Medium},
        {"GEM IMG, vertical replication", GemImg(8) + Bytes({0, 0, 0xFF, 2, 0x80, 2, 0x55, 0xAA}), "GEM IMG",
         Confidence::Medium},
        {"Targa with rows from the bottom, its origin at the height",
         Targa(2, 7, 5, 24).replace(10, 2, Le16(5)) + std::string(7 * 5 * 3, '\x11'), "Targa", Confidence::Medium},
        {"raw MacPaint", RawMacPaint(), "MacPaint", Confidence::Medium},
        {"Targa 2.0 by its footer", Targa(10, 1, 1, 24) + Bytes({0x80, 1, 2, 3}) + std::string(8, '\0') +
                                         "TRUEVISION-XFILE." + std::string(1, '\0'),
         "Targa"},
    };
    for (const auto& c : cases) Expect(c);
}

TEST(Recognise, NearMissesAreNotRecognised) {
    const std::string art = Le16(0) + Le16(13) + Le16(0) + Le16(7) + std::string(14, '\xF8');
    const std::string tiff = std::string("II*\0", 4) + Le32(8) + Le16(0) + Le32(0);
    const Case cases[] = {
        {"empty", "", ""},
        {"HRZ one byte short", Hrz(184319), ""},
        {"HRZ one byte long", Hrz(184321), ""},
        {"HRZ size, a byte of 65", Hrz().replace(1000, 1, "A"), ""},
        {"HRZ size, a byte of 193 among the last", Hrz().replace(184317, 1, "\xC1"), ""},
        {"HRZ size, all zero", std::string(184320, '\0'), ""},
        {"ART one byte short", art.substr(0, art.size() - 1), ""},
        // What a carver meets in code and tables: a header and a size that fit.
        {"ART whose rows' padding bits are set", art.substr(0, 8) + std::string(14, '\xFF'), ""},
        {"ART wider than a page", Le16(0) + Le16(5000) + Le16(0) + Le16(1) + std::string(626, '\0'), ""},
        {"uncompressed Targa whose origin is elsewhere",
         Targa(2, 7, 5, 24).replace(8, 2, Le16(3)) + std::string(7 * 5 * 3, '\x11'), ""},
        {"uncompressed Targa of 24 bits with alpha bits",
         Targa(2, 7, 5, 24).replace(17, 1, Bytes({5})) + std::string(7 * 5 * 3, '\x11'), ""},
        {"raw MacPaint whose reserved bytes are set", RawMacPaint().replace(400, 1, "\x01"), ""},
        {"TIFF with a broken byte order mark", "IM" + tiff.substr(2), ""},
        {"PNG", Bytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10}) + Be32(13) + "IHDR" + Be32(1) + Be32(1) +
                    Bytes({8, 2, 0, 0, 0}),
         ""},
        {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", ""},
        {"text starting BM", "BMW 320i, 1983, blue, one owner\n", ""},
        {"text starting GIF8", "GIF89a is the version with extensions\n", ""},
        {"text starting GIF8 with a comma where a block starts", "GIF89a images, and their descriptors\n", ""},
        {"start and end of image only", Bytes({0xFF, 0xD8, 0xFF, 0xD9}), ""},
        {"WordPerfect document", Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 0x0A, 2, 1, 0, 0, 0, 0}), ""},
        {"IFF audio", "FORM" + Be32(4) + "AIFF", ""},
        {"ZIP", std::string("PK\3\4\24\0\0\0\10\0", 10) + std::string(20, '\0'), ""},
        {"ELF", std::string("\x7F" "ELF\2\1\1\0", 8) + std::string(56, '\0'), ""},
        {"CUT whose line gives one pixel too many", Le16(4) + Le16(2) + Le16(0) + CutLine(5) + CutLine(5), ""},
        {"GEM IMG whose row overflows", GemImg(8) + Bytes({0x80, 3, 1, 2, 3, 0x80, 2, 0, 0}), ""},
        {"GEM IMG with a replication inside a row", GemImg(8) + Bytes({0x80, 1, 7, 0, 0, 0xFF, 2, 0x80, 1, 7}), ""},
        {"MSP key in text", "DanMark is a small country in the north of Europe, with islands.\n", ""},
        // A Targa of 65x59 at 16 bits is also, byte for byte, an ART picture
        // of 2x3840: two formats fit alike, so neither is named.
        {"Targa that is also ART", Targa(2, 65, 59, 16, 15) + std::string(65 * 59 * 2, '\x11'), ""},
        {"DIB one byte short", Dib(7, 5, 24).substr(1), ""},
        {"DIB one byte long", Dib(7, 5, 24) + "x", ""},
        {"DIB of the largest sizes", Le32(40) + Le32(0x7FFFFFFF) + Le32(0x7FFFFFFF) + Le16(1) + Le16(64) +
                                         std::string(24, '\0'), ""},
        {"DIB of two planes", Dib(7, 5, 24).replace(12, 2, Le16(2)), ""},
        {"PC Paint PIC unpacked, a byte long", PicHeader(0, 0) + Le16(0) + Bytes({0xAA, 0x55, 0}), ""},
        {"PC Paint PIC whose block runs past the end", PicHeader(0, 0) + Le16(2) + Le16(6) + Le16(1) +
                                                          Bytes({0x80, 0xAA}) + Le16(60) + Le16(1) + Bytes({0x80}),
         ""},
        {"WordPerfect document cut short", Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 0x0A}), ""},
    };
    for (const auto& c : cases) Expect(c);
}

TEST(Recognise, WhatRealWritersMake) {
    const std::string cmap = Bytes({0, 1, 1}) + Le16(0) + Le16(256) + Bytes({24}) + Le16(0) + Le16(0) + Le16(9) +
                             Le16(4) + Bytes({8, 0x20}) + std::string(768 + 36, '\x22');
    const std::string bigTiffII = std::string("II+\0", 4) + Le16(8) + Le16(0) + Le32(16) + Le32(0) + Le16(0) +
                                  std::string(12, '\0');
    const std::string bigTiffMM = std::string("MM\0+", 4) + Be16(8) + Be16(0) + Be32(0) + Be32(16) + Be16(0) +
                                  std::string(12, '\0');
    // A CUT line of 40,000 pixels: 314 runs of 127 and one of 122, then the closing 0.
    std::string wideLine;
    for (int i = 0; i < 314; ++i) wideLine += Bytes({0x80 | 127, 7});
    wideLine += Bytes({0x80 | 122, 7, 0});
    const std::string wideCut = Le16(40000) + Le16(2) + Le16(0) + Repeat(Le16(wideLine.size()) + wideLine, 2);
    // PIC of 8x2 at one bit: two rows of one byte unpacked, or three blocks.
    const std::string picBlock = Le16(6) + Le16(1) + Bytes({0x80, 0xAA});
    const Case cases[] = {
        {"colour-mapped Targa, 256 entries", cmap, "Targa", Confidence::Medium},
        {"BMP of an embedded JPEG", EmbeddedBmp(4), "BMP"},
        {"BMP of an embedded PNG", EmbeddedBmp(5), "BMP"},
        {"DIB without its file header, 24 bits", Dib(7, 5, 24), "BMP", Confidence::Medium},
        {"DIB without its file header, 8 bits", Dib(7, -5, 8), "BMP", Confidence::Medium},
        {"DIB without its file header, run-length", Dib(7, 5, 8, 1, 30), "BMP", Confidence::Medium},
        {"PCX 40,000 wide", Pcx(40000), "PCX"},
        {"PCX 65,535 wide", Pcx(65535), "PCX"},
        {"CUT 40,000 wide", wideCut, "CUT", Confidence::Medium},
        {"PC Paint PIC unpacked", PicHeader(0, 0) + Le16(0) + Bytes({0xAA, 0x55}), "PC Paint PIC", Confidence::Medium},
        {"PC Paint PIC of three blocks", PicHeader(0, 0) + Le16(3) + Repeat(picBlock, 3), "PC Paint PIC",
         Confidence::Medium},
        // As netpbm writes a white row too long for its run counts: every
        // operation right, but the data ends early.
        {"GEM IMG 32,767 wide, cut short", Be16(1) + Be16(8) + Be16(1) + Be16(1) + Be16(372) + Be16(372) +
                                               Be16(32767) + Be16(2) + Bytes({0, 0, 0xFF, 2, 0}),
         "GEM IMG", Confidence::Low},
        {"GEM IMG 32,767 wide, a grey pattern cut short", Be16(1) + Be16(8) + Be16(1) + Be16(1) + Be16(372) +
                                                              Be16(372) + Be16(32767) + Be16(3) +
                                                              Bytes({0, 0xFF, 0x55, 0x80, 1, 0x54, 0, 0, 0xAA, 0, 0xFF,
                                                                     0x55, 0x80, 1, 0x54}),
         "GEM IMG", Confidence::Low},
        {"BigTIFF, Intel", bigTiffII, "BigTIFF"},
        {"BigTIFF, Motorola", bigTiffMM, "BigTIFF"},
    };
    for (const auto& c : cases) Expect(c);
}

// A magic number of four bytes or more names its format even when the fields
// beside it are out of range, with what does not fit; text never.
TEST(Recognise, DamagedFilesOfAMagicNumberAreNamedWithMediumConfidence) {
    const std::string tiff = std::string("II*\0", 4) + Le32(400) + Le16(0) + Le32(0);
    const struct {
        const char* what;
        std::string bytes;
        const char* format;
        const char* evidence;
    } cases[] = {
        {"GIF without the colour table it flags", "GIF87a" + Le16(7) + Le16(5) + Bytes({0xF7, 0, 0}) + "\x01\x02", "GIF",
         "GIF87a, but the global colour table it flags is not there"},
        {"GIF whose first block is unknown", "GIF89a" + Le16(7) + Le16(5) + Bytes({0, 0, 0, 0x99, 1, 2}), "GIF",
         "GIF89a, but no block starts where the first one should"},
        {"TIFF whose directory lies past the end", tiff, "TIFF",
         "byte order II, version 42, but its first directory at 400 lies outside the file"},
        {"BigTIFF of four-byte offsets", std::string("II+\0", 4) + Le16(4) + Le16(0) + Le32(16) + Le32(0), "BigTIFF",
         "byte order II, version 43, but offsets of 4 bytes"},
        {"Sun raster of depth 7", Be32(0x59A66A95) + Be32(5) + Be32(3) + Be32(7) + Be32(0) + Be32(1) + Be32(0) + Be32(0),
         "Sun raster", "magic number 59A66A95, 5x3, 7 bits, but no raster has that depth"},
        {"Sun raster cut short", Be32(0x59A66A95) + Be32(5), "Sun raster",
         "magic number 59A66A95, but the 32-byte header is cut short"},
        {"MSP whose size does not add up", MspHeader("DanM", 16, 2, false) + std::string(9, '\xFF'), "MSP",
         "key DanM, 16x2, but neither the header checksum nor the size adds up"},
        {"WPG whose first record lies past the end", Bytes({0xFF, 'W', 'P', 'C'}) + Le32(900) +
                                                        Bytes({1, 0x16, 1, 0, 0, 0, 0, 0}),
         "WPG", "mark FF WPC, file type 22 (graphics), but its first record at 900 lies outside the file"},
        {"placeable WMF without a metafile header", Bytes({0xD7, 0xCD, 0xC6, 0x9A}) + std::string(40, '\7'),
         "Windows metafile", "placeable key 9AC6CDD7, but no metafile header follows it"},
        {"ILBM longer than the file", "FORM" + Be32(5000) + "ILBM" + "BMHD" + Be32(20), "IFF ILBM",
         "FORM of type ILBM, but its size of 5000 bytes does not fit the file"},
        // BM and a known information header size, as file(1) names a PC bitmap.
        {"BMP of bit count 0, uncompressed", EmbeddedBmp(4).replace(30, 4, Le32(0)), "BMP",
         "mark BM, information header of 40 bytes, but a bit count of 0 without JPEG or PNG data"},
        {"BMP of bit count 7", EmbeddedBmp(4).replace(28, 2, Le16(7)), "BMP",
         "mark BM, information header of 40 bytes, but a bit count of 7"},
        {"BMP of width 0 and height 0", EmbeddedBmp(4).replace(18, 8, Le32(0) + Le32(0)), "BMP",
         "mark BM, information header of 40 bytes, but a width of 0 and a height of 0"},
        {"BMP of negative width and two planes", EmbeddedBmp(4).replace(18, 4, Le32(-7)).replace(26, 2, Le16(2)),
         "BMP", "mark BM, information header of 40 bytes, but a width of -7 and 2 planes"},
        {"OS/2 BMP of width 0", "BM" + Le32(26) + Le32(0) + Le32(26) + Le32(12) + Le16(0) + Le16(5) + Le16(1) +
                                    Le16(24) + std::string(8, '\x11'),
         "BMP", "mark BM, information header of 12 bytes, but a width of 0"},
        {"BMP whose pixel data lies past the end", EmbeddedBmp(4).replace(10, 4, Le32(9000)), "BMP",
         "mark BM, information header of 40 bytes, but its pixel data at 9000 lies outside the file or in its headers"},
        {"text starting GIF87a", "GIF87a is the first version of GIF\n", "", ""},
        {"text starting DanM", "DanMark\n", "", ""},
        {"text starting FORM....ILBM", "FORM1234ILBM is an IFF type\n", "", ""},
    };
    for (const auto& c : cases) {
        const Recognition r = Of(c.bytes);
        EXPECT_EQ(r ? r.format->name : "", c.format) << c.what << ": " << r.finding.evidence;
        if (!r || !*c.format) continue;
        EXPECT_EQ(r.finding.confidence, Confidence::Medium) << c.what;
        EXPECT_EQ(r.finding.evidence, c.evidence) << c.what;
    }
}

// An XIMG header may hold the palette, three words a colour: for 8 planes,
// 11 + 3 × 256 = 779 words.
std::string GemXimg(int planes, int headerWords) {
    const std::string fixed = Be16(1) + Be16(headerWords) + Be16(planes) + Be16(1) + Be16(85) + Be16(85) + Be16(16) +
                              Be16(2) + "XIMG" + Be16(0);
    return fixed + std::string(2 * headerWords - fixed.size(), '\0');
}

TEST(Recognise, GemXimgWithAPaletteInItsHeader) {
    // Two lines of 8 planes, each plane's row a solid run of its 2 bytes.
    const std::string lines = Repeat(Bytes({0x02}), 16);
    const Recognition r = Of(GemXimg(8, 779) + lines);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.format->name, "GEM IMG");
    EXPECT_EQ(r.finding.confidence, Confidence::Medium);
    EXPECT_EQ(r.finding.evidence, "version 1, 8 planes, 16x2, XIMG palette of 256 colours, 2 lines decode");
    const Recognition four = Of(GemXimg(4, 59) + Repeat(Bytes({0x02}), 8));
    ASSERT_TRUE(four);
    EXPECT_EQ(four.finding.evidence, "version 1, 4 planes, 16x2, XIMG palette of 16 colours, 2 lines decode");
    // A header of 779 words is a palette only for 8 planes, and only after XIMG.
    Expect({"779 words for 4 planes", GemXimg(4, 779) + Repeat(Bytes({0x02}), 8), ""});
    std::string plain = GemXimg(8, 779) + lines;
    plain.replace(16, 4, "XIMH");
    Expect({"779 words without XIMG", plain, ""});
}

TEST(Recognise, StrongEvidenceWinsOverAFit) {
    // Bytes that fit HRZ and begin as a Sun raster: the magic number decides.
    std::string bytes = Hrz();
    bytes.replace(0, 4, Bytes({0x59, 0xA6, 0x6A, 0x95}));
    const Recognition r = Of(bytes);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.format->name, "Sun raster");
}

// Every third-party file fits its own format's evidence and no other's, so
// none could be misnamed whichever order the checks ran in.
// The format a third-party file was written in: its reader's, but BigTIFF,
// which no reader lists, for the BigTIFF files among the TIFF ones.
const Format* WrittenIn(const std::filesystem::path& path) {
    if (test::IsBigTiff(path))
        return &*std::ranges::find(Formats(), std::string_view("BigTIFF"), &Format::name);
    return FormatOfReader(FindReader(ExtensionKey(path.string()))->name);
}

TEST(Recognise, ThirdPartyFilesFitTheirOwnFormatAlone) {
    int files = 0;
    for (const auto& path : test::ThirdPartyFiles()) {
        ++files;
        const std::string bytes = test::ReadFile(path);
        const Format* own = WrittenIn(path);
        for (const Format& f : Formats()) {
            for (Check check : {f.magic, f.fit}) {
                if (!check) continue;
                Sample sample(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
                if (&f != own) {
                    EXPECT_FALSE(check(sample)) << path.filename() << " fits " << f.name;
                }
            }
        }
        EXPECT_EQ(Of(bytes).format, own) << path.filename();
    }
    EXPECT_GT(files, 40);
}

// A carver's sample: a window over the blob with the bytes of its block in
// memory, which may end anywhere in the file, and those of the next block.
// Looks inside them, across their ends and between them see what the file
// alone gives.
TEST(Recognise, WhereTheBytesInMemoryEndChangesNothing) {
    for (const auto& path : test::ThirdPartyFiles()) {
        const std::string bytes = test::ReadFile(path);
        const Recognition alone = Of(bytes);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const auto all = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (const size_t first : {size_t{0}, size_t{1}, size_t{4095}, size_t{4097}, bytes.size() / 3, bytes.size()})
            for (const size_t gap : {size_t{0}, size_t{1000}}) {
                const size_t held = std::min(first, bytes.size()), laterAt = std::min(held + gap, bytes.size());
                const HeldBytes atHand(all.first(held), all.subspan(laterAt), static_cast<int64_t>(laterAt));
                auto window = BinaryFile::Window(fd, 0, std::ssize(bytes), atHand);
                Sample sample(*window, atHand);
                const Recognition got = Recognise(sample);
                const std::string where = std::to_string(held) + " bytes held, then from " + std::to_string(laterAt);
                EXPECT_EQ(got.format, alone.format) << path.filename() << ", " << where;
                EXPECT_EQ(got.finding.evidence, alone.finding.evidence) << path.filename() << ", " << where;
            }
        ::close(fd);
    }
}

TEST(Recognise, EveryReaderHasItsFormat) {
    for (const ExtensionRow& row : ExtensionTable()) {
        const Format* f = FormatOfReader(row.name);
        ASSERT_NE(f, nullptr) << row.name;
        EXPECT_EQ(f->Row()->name, row.name);
    }
    EXPECT_EQ(Formats().size(), 18u);  // and BigTIFF, named but not listed
}

}  // namespace
}  // namespace quorvane
