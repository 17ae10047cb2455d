// SPDX-License-Identifier: Apache-2.0
// The Targa check: each finding it gives, on tiny files built to show it.
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;
using test::Le32;

// A Targa file with keyword-like defaults: 3 x 2 pixels of 24 bits, no ID and
// no colour map, stored plain.
struct Tga {
    // The length byte at the start of the header comes from this string's size, so header and ID
    // agree. The ID itself begins at 18, ahead of the colour map and the pixels.
    std::string id = {};
    // None of these follows from `map`, so a case can announce a map that is missing or short:
    // mapLength 10 with entries of 24 bits asks for 30 bytes from 18, whatever `map` holds.
    int mapType = 0, type = 2, mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 3, height = 2, depth = 24, descriptor = 0;
    std::string map = {};
    // 3 x 2 pixels of 3 bytes make 18, so plain pixels fill 18 to 36. A case that changes the size
    // or the depth must replace this too, or the bytes no longer match the header.
    std::string pixels = std::string(18, '\x40');
    std::string after = {};  // extension, developer area and footer

    // The header is 18 bytes, and the findings below quote its offsets: map type at 1, type at 2,
    // map length at 5, map bits at 7, width at 12, height at 14, depth at 16, descriptor at 17.
    // The two zero words before the width are the origin.
    std::string Bytes() const {
        return test::Bytes({static_cast<int>(id.size()), mapType, type}) + Le16(mapFirst) + Le16(mapLength) +
               static_cast<char>(mapBits) + Le16(0) + Le16(0) + Le16(width) + Le16(height) +
               test::Bytes({depth, descriptor}) + id + map + pixels + after;
    }
};

// Packets for the 3 x 2 picture: a run of three, then three as they are.
const std::string kPackets = test::Bytes({0x82, 1, 2, 3, 0x02}) + std::string(9, '\x50');

// Both arguments are offsets from the start of the file, 0 for an absent area. The signature needs
// its explicit length of 18 because its last byte is a zero, which a plain C string would lose;
// the footer is thus 4 + 4 + 18 = 26 bytes.
std::string Footer(int64_t extension, int64_t developer) {
    return Le32(extension) + Le32(developer) + std::string("TRUEVISION-XFILE.\0", 18);
}

TEST(TgaCheck, FindingsOnTinyFiles) {
    // A two-byte size that counts itself, then 493 zeros: 495 bytes. Placed at 36, right after the
    // default pixels, it puts the footer at 531 and the end of the file at 557.
    const std::string extension = Le16(495) + std::string(493, '\0');
    // Findings are written as "id severity offset+size". In "packet past the picture", for
    // example, 0x86 announces a run of 7 where 6 pixels fit, and the packet takes 1 + 3 bytes,
    // hence 18+4.
    const struct Case {
        std::string name;
        Tga tga;
        std::vector<std::string> found;
        std::string verdict;
    } cases[] = {
        {"sound", {}, {}, "sound"},
        {"ID and colour map", {.id = "abc", .mapType = 1, .type = 1, .mapLength = 2, .mapBits = 24, .depth = 8,
                               .map = std::string(6, '\0'), .pixels = std::string(6, '\0')},
         {}, "sound"},
        {"unknown type", {.type = 5}, {"bad-value error 2+1"}, "broken"},
        {"Huffman", {.type = 32}, {"not-walked note 2+1"}, "sound"},
        {"no image", {.type = 0, .pixels = ""}, {"unusual note 2+1"}, "sound"},
        {"map type", {.mapType = 2}, {"bad-value warning 1+1"}, "warnings"},
        {"mapped without map", {.type = 1, .depth = 8, .pixels = std::string(6, '\0')},
         {"missing-structure error 1+1"}, "broken"},
        {"map length without map", {.mapLength = 4}, {"bad-value warning 5+2"}, "warnings"},
        {"map entry bits", {.mapType = 1, .mapLength = 1, .mapBits = 12, .map = std::string(2, '\0')},
         {"bad-value warning 7+1"}, "warnings"},
        {"depth", {.depth = 8, .pixels = std::string(6, '\0')}, {"bad-value error 16+1"}, "broken"},
        {"no pixels", {.width = 0, .pixels = ""}, {"bad-value error 12+2"}, "broken"},
        {"interleave bits", {.descriptor = 0x40}, {"bad-value warning 17+1"}, "warnings"},
        {"ID cut", {.id = "abcdef", .pixels = ""}, {}, "broken"},
        {"colour map cut", {.mapType = 1, .mapLength = 10, .mapBits = 24, .map = std::string(6, '\0'), .pixels = ""},
         {"truncated error 18+30"}, "broken"},
        {"pixels cut", {.pixels = std::string(10, '\0')}, {"truncated error 18+18"}, "broken"},
        {"packets", {.type = 10, .pixels = kPackets}, {}, "sound"},
        {"packets cut", {.type = 10, .pixels = kPackets.substr(0, 8)}, {"truncated error 18+14"}, "broken"},
        {"packet past the picture", {.type = 10, .pixels = test::Bytes({0x86, 1, 2, 3})},
         {"bad-data warning 18+4", "unusual note 18+1"}, "warnings"},
        {"packet across lines", {.type = 10, .pixels = test::Bytes({0x81, 1, 2, 3, 0x83, 4, 5, 6})},
         {"unusual note 22+1"}, "sound"},
        {"trailing", {.pixels = std::string(18, '\0') + "PK\5\6"}, {"trailing-data warning 36+4"}, "warnings"},
        {"footer", {.after = extension + Footer(36, 0)}, {}, "sound"},
        {"footer one byte short", {.after = extension + Footer(36, 0).substr(0, 25)}, {"truncated error 531+26"},
         "broken"},
        {"footer, then more", {.after = extension + Footer(36, 0) + "PK\3\4"}, {"trailing-data warning 557+4"},
         "warnings"},
        {"extension outside", {.after = Footer(4000, 0)}, {"offset-outside-file error 4000+495"}, "broken"},
        {"extension size", {.after = Le16(494) + std::string(493, '\0') + Footer(36, 0)},
         {"bad-value warning 36+2"}, "warnings"},
        {"extension over the pixels",
         {.pixels = std::string(2, '\0') + Le16(495) + std::string(14, '\0'), .after = std::string(479, '\0') + Footer(20, 0)},
         {"overlap warning 20+495"}, "warnings"},
        {"developer field outside", {.after = Le16(1) + Le16(7) + Le32(9000) + Le32(4) + Footer(0, 36)},
         {"offset-outside-file error 9000+4"}, "broken"},
    };
    for (const Case& c : cases) {
        const test::Checked found = test::CheckBytes("x.tga", c.tga.Bytes());
        // An empty list means "no findings" just for a sound file. For "ID cut", which is broken
        // with an empty list, the verdict alone is compared.
        if (!c.found.empty() || c.verdict == "sound") {
            EXPECT_EQ(found.Described(), c.found) << c.name;
        }
        EXPECT_EQ(found.verdict, c.verdict) << c.name;
    }
}

TEST(TgaCheck, MessagesSayTheNumbers) {
    // at(0) throws when there is no finding, so a missing one fails the test instead of reading
    // past the vector.
    const auto check = [](const Tga& t) { return test::CheckBytes("x.tga", t.Bytes()).findings.at(0).message; };
    EXPECT_EQ(check({.pixels = std::string(10, '\0')}),
              "the pixel data of 3 x 2 pixels runs past the end of the file: 18 bytes from 0x12 expected, 10 present");
    // The first 8 bytes hold the run, the second packet's header and one of its three pixels. The
    // 6 in the message is thus what the two headers announce, 3 + 3, not what is stored.
    EXPECT_EQ(check({.type = 10, .pixels = kPackets.substr(0, 8)}),
              "the run-length pixel data runs past the end of the file: its packets give 6 of the 3 x 2 pixels");
}

}  // namespace
}  // namespace quorvane
