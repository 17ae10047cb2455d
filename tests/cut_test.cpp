// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>

#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Le16;

std::string CutBytes(int width, int height) { return Le16(width) + Le16(height) + Le16(0); }

TEST(CutInfo, ListsSizeAndNoPaletteWhenNoneIsBeside) {
    auto r = test::InspectBytes("rose.cut", CutBytes(320, 200));
    EXPECT_EQ(r.reader, "CutInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"Width\t: 320", "Height\t: 200", "Palette file\t: No Palette"}));
}

TEST(CutInfo, HeaderNumbersAreSigned16Bit) {
    const struct {
        std::string bytes;
        std::string width, height;
    } cases[] = {
        {CutBytes(0x8000, 0xFFFF), "-32768", "-1"},
        {CutBytes(0x7FFF, 1), "32767", "1"},
        {Bytes({0x40, 0x01, 0xC8}), "320", "200"},  // short: the high byte of the height reads as 0
        {"", "0", "0"},
    };
    for (const auto& c : cases) {
        auto r = test::InspectBytes("x.CUT", c.bytes);
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(r.lines[0], "Width\t: " + c.width);
        EXPECT_EQ(r.lines[1], "Height\t: " + c.height);
    }
}

// The palette line shows the path as formed (lower-case "pal") whenever an
// ordinary, non-hidden file of that name in any case lies beside the picture.
TEST(CutInfo, PaletteIsFoundWhateverTheCaseOfItsName) {
    const struct {
        std::string picture;
        std::vector<std::string> palettes;  // regular files made beside it
        std::string shown;                  // name after the folder, or empty for "No Palette"
    } cases[] = {
        {"rose.cut", {"rose.pal"}, "rose.pal"},
        {"ROSE.CUT", {"ROSE.PAL"}, "ROSE.pal"},
        {"Rose.Cut", {"rOSE.pAl"}, "Rose.pal"},
        {"ROSE.CUT", {"ROSE.pal"}, "ROSE.pal"},
        {"xcut", {"XPAL"}, "xpal"},           // no dot is looked for
        {"\xC3\x89T\xC3\x89.CUT", {"\xC3\xA9t\xC3\xA9.PAL"}, "\xC3\x89T\xC3\x89.pal"},  // ÉTÉ finds été
        {"\xD0\xA0\xD0\x9E\xD0\x97\xD0\x90.cut", {"\xD1\x80\xD0\xBE\xD0\xB7\xD0\xB0.pal"},
         "\xD0\xA0\xD0\x9E\xD0\x97\xD0\x90.pal"},  // РОЗА finds роза
        {"\xC3\xA9.cut", {"\xC3\xA8.pal"}, ""},       // é is not è
        {"a\xFF.cut", {"A\xFF.PAL"}, "a\xFF.pal"},     // a byte that is no UTF-8 matches itself
        {"rose.cut", {"rosa.pal"}, ""},
        {"rose.cut", {"rose.pal.bak"}, ""},
        {".rose.cut", {".rose.pal"}, ""},     // a dot file is hidden
        {"rose.cut", {}, ""},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        for (const auto& p : c.palettes) dir.Write(p, "palette");
        auto r = test::InspectFile(dir.Write(c.picture, CutBytes(1, 1)));
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(r.lines[2], "Palette file\t: " + (c.shown.empty() ? "No Palette" : (dir.path() / c.shown).string()))
            << c.picture;
    }
}

TEST(CutInfo, OnlyAnOrdinaryFileCountsAsPalette) {
    test::TempDir dir;
    const auto picture = dir.Write("ROSE.CUT", CutBytes(1, 1));
    auto paletteLine = [&] { return test::InspectFile(picture).lines.at(2); };
    const std::string missing = "Palette file\t: No Palette";
    const std::string found = "Palette file\t: " + (dir.path() / "ROSE.pal").string();

    fs::create_directory(dir.path() / "ROSE.pal");
    EXPECT_EQ(paletteLine(), missing);
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "rose.PAL");
    EXPECT_EQ(paletteLine(), missing);

    // Beside a folder and a dangling link of that name, one regular file is enough.
    dir.Write("Rose.Pal", "palette");
    EXPECT_EQ(paletteLine(), found);
    fs::remove(dir.path() / "Rose.Pal");

    // A link to a regular file is a file; the palette is never opened, so an
    // empty or unreadable one counts all the same.
    dir.Write("target", "");
    fs::permissions(dir.path() / "target", fs::perms::none);
    fs::remove(dir.path() / "rose.PAL");
    fs::create_symlink(dir.path() / "target", dir.path() / "rose.PAL");
    EXPECT_EQ(paletteLine(), found);
}

TEST(CutInfo, PaletteNameKeepsThePathAsItWasGiven) {
    test::TempDir dir;
    dir.Write("ROSE.PAL", "palette");
    const std::string doubled = dir.path().string() + "//ROSE.CUT";
    dir.Write("ROSE.CUT", CutBytes(2, 3));
    auto r = test::InspectFile(doubled);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2], "Palette file\t: " + dir.path().string() + "//ROSE.pal");
}

TEST(CutInfo, RelativePathIsLookedUpInTheCurrentFolder) {
    test::TempDir dir;
    dir.Write("Rose.cut", CutBytes(2, 3));
    dir.Write("ROSE.PAL", "palette");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    auto r = test::InspectFile("Rose.cut");
    fs::current_path(before);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2], "Palette file\t: Rose.pal");
}

}  // namespace
}  // namespace quorvane
