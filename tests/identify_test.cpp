// SPDX-License-Identifier: Apache-2.0
// quorvane-info --identify and --by-content end to end: third-party files
// under lying names, the remarks and JSON keys, and what -r takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "shell/recognise.h"
#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RunInfo;
using test::TempDir;

// The tests add a folder named after an ending, such as "gif" or "tga", and then the file name.
const fs::path kFixtures = QUORVANE_FIXTURES;

// The cast to unsigned char is needed because std::toupper is undefined for a negative value,
// which a plain char above 0x7F can be.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The format the right ending chooses.
const Format& FormatByEnding(const fs::path& file) {
    // Two lookups in a row: the ending gives a reader, and the reader's name gives its format.
    // Both results are dereferenced at once, so the file must have an ending that a reader serves,
    // and that reader must have a format.
    return *FormatOfReader(FindReader(ExtensionKey(file.string()))->name);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again: "a" to "aa" turns "ab" into "aab" and stops. `from` must not be empty, since
    // an empty string is found at every position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The run by right name is the yardstick: each copy, read with --by-content, must give the same
// exit code and the same listing, and differ on stderr only by the path and the remark.
TEST(ByContent, ThirdPartyFilesUnderAnyNameGetTheReaderOfTheirRightEnding) {
    const auto files = test::ThirdPartyFiles();
    // An empty list would let the loop below pass without having tested a file.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        if (test::IsBigTiff(file)) continue;  // no reader lists BigTIFF: its bytes choose none
        const Format& format = FormatByEnding(file);
        const auto byRightName = RunInfo({file.string()});
        // ".tiff" ends in "iff", so it names IFF ILBM; an IFF file gets a PIC ending instead.
        const std::string wrong = format.name == "IFF ILBM" ? "picture.pic" : "picture.tiff";
        const Format& wrongFormat = *FormatOfReader(FindReader(ExtensionKey(wrong))->name);
        // An empty remark means that stderr gains no line: a name without an ending claims
        // nothing, and the right ending in capitals still agrees with the bytes. substr(1) drops
        // the dot that extension() keeps.
        const struct {
            std::string name;
            std::string remark;
        } names[] = {
            {"picture", ""},
            {"PICTURE." + Upper(file.extension().string().substr(1)), ""},
            {wrong, std::string(format.name) + ", the name says " + std::string(wrongFormat.name)},
        };
        // It lives outside the inner loop because --identify reads the same copies again after
        // that loop.
        TempDir dir;
        std::vector<std::string> paths;
        for (const auto& n : names) {
            SCOPED_TRACE(fs::relative(file, kFixtures).string() + " as " + n.name);
            const std::string path = dir.Write(n.name, test::ReadFile(file)).string();
            auto listed = RunInfo({"--by-content", path});
            EXPECT_EQ(listed.exitCode, byRightName.exitCode);
            EXPECT_EQ(listed.out, byRightName.out);
            // A TIFF copied to picture.tiff, for instance, must be reported as "the bytes are
            // TIFF, the name says IFF ILBM".
            const std::string remark =
                n.remark.empty() ? "" : "quorvane-info: " + path + ": the bytes are " + n.remark + "\n";
            // The remark comes before whatever the reader itself reports. Those messages carry the
            // path, so the original's path is exchanged for the copy's before comparing.
            EXPECT_EQ(listed.err, remark + Replaced(byRightName.err, file.string(), path));

            paths.push_back(path);
        }
        // The three indices match the three entries of `names`; a name added there has to be added
        // here too.
        auto identified = RunInfo({"--identify", paths[0], paths[1], paths[2]});
        std::istringstream lines(identified.out);
        for (const auto& path : paths) {
            std::string line;
            // If the output has too few lines, `line` stays empty and the check below fails.
            std::getline(lines, line);
            // rfind with position 0 can match only at the start, so this is a prefix test. The "
            // (" makes sure the format's name ends there; the evidence after it differs from file
            // to file and is not compared.
            EXPECT_EQ(line.rfind(path + ": " + std::string(format.name) + " (", 0), 0u) << line;
        }
    }
}

TEST(ByContent, UnrecognisedBytesFallBackToTheName) {
    TempDir dir;
    const auto notes = dir.Write("notes.pcx", "plain text, not a picture\n").string();
    auto r = RunInfo({"--by-content", "--json", notes});
    const json o = json::parse(r.out);
    EXPECT_EQ(o["reader"], "PcxInfo");
    // The key has to be present with a null value, because operator[] on a const json does not add
    // a missing one.
    EXPECT_EQ(o["content"], nullptr);
    EXPECT_EQ(o["confidence"], nullptr);
    // With nothing recognised in the bytes there is nothing for the name to contradict.
    EXPECT_FALSE(o.contains("mismatch"));
    EXPECT_EQ(r.err, "");
}

TEST(ByContent, JsonStatesTheMismatch) {
    TempDir dir;
    const auto tiff = dir.Write("scan.tiff", test::ReadFile(kFixtures / "tif" / "tiffcp-8x6-intel.tif")).string();
    auto byName = RunInfo({"--json", tiff});
    auto byContent = RunInfo({"--json", "--by-content", tiff});
    const json named = json::parse(byName.out), content = json::parse(byContent.out);
    EXPECT_EQ(named["reader"], "IffInfo");
    // The bytes are examined and reported even when the name has chosen the reader.
    EXPECT_EQ(named["content"], "TifInfo");
    EXPECT_EQ(named["confidence"], "high");
    EXPECT_FALSE(named.contains("mismatch"));  // without --by-content the name decides, as always
    EXPECT_EQ(content["reader"], "TifInfo");
    // The JSON gives the names of the readers, while the remark on stderr gives those of the
    // formats.
    EXPECT_EQ(content["mismatch"], json({{"bytes", "TifInfo"}, {"name", "IffInfo"}}));
    EXPECT_EQ(byContent.err, "quorvane-info: " + tiff + ": the bytes are TIFF, the name says IFF ILBM\n");
}

TEST(ByContent, RecursionAlsoTakesRecognisedFilesWithOtherEndings) {
    TempDir dir;
    const std::string gif = test::ReadFile(kFixtures / "gif" / "netpbm-7x5-87a.gif");
    dir.Write("IMAGE.DAT", gif);
    dir.Write("recovered-0001", test::ReadFile(kFixtures / "tga" / "magick-7x5-24.tga"));
    dir.Write("notes.txt", "not a picture\n");
    // Its bytes are plain text, but the ending belongs to CutInfo, so both runs must list it.
    dir.Write("odd.cut", "a name a reader serves keeps its file\n");
    const auto top = dir.path().string();

    auto byName = RunInfo({"--json", "-r", top});
    auto byContent = RunInfo({"--json", "-r", "--by-content", top});
    // Each output line is parsed as a JSON object of its own. Only the last part of the path is
    // kept, as the temporary directory differs between runs; the reader stays a json value, so a
    // null would show as a difference.
    auto paths = [](const std::string& out) {
        std::vector<std::pair<std::string, json>> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            const json o = json::parse(line);
            found.emplace_back(fs::path(o["path"].get<std::string>()).filename().string(), o["reader"]);
        }
        return found;
    };
    using Found = std::vector<std::pair<std::string, json>>;
    EXPECT_EQ(paths(byName.out), (Found{{"odd.cut", "CutInfo"}}));
    EXPECT_EQ(paths(byContent.out),
              (Found{{"IMAGE.DAT", "GifInfo"}, {"odd.cut", "CutInfo"}, {"recovered-0001", "TgaInfo"}}));
}

TEST(Identify, SaysTheFormatAndItsEvidenceOneLineAFile) {
    TempDir dir;
    const auto jpeg = dir.Write("photo.jpeg", test::ReadFile(kFixtures / "jpg" / "cjpeg-8x8-baseline.jpg")).string();
    // The text starts with the GIF signature, so this shows that those six bytes alone are not
    // enough to be recognised.
    const auto text = dir.Write("readme", "GIF89a is a version of GIF\n").string();
    auto r = RunInfo({"--identify", jpeg, text});
    // A file that is not recognised is an answer, not a failure: the exit code stays 0 and stderr
    // empty.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, jpeg + ": JPEG (start of image, then marker FFE0)\n" + text + ": not recognised\n");
    EXPECT_EQ(r.err, "");
}

TEST(Identify, JsonGivesReaderFormatConfidenceAndEvidence) {
    auto r = RunInfo({"--identify", "--json", (kFixtures / "art" / "magick-13x7.art").string()});
    // Compared as text and not parsed, which also fixes the order of the keys and the spacing.
    EXPECT_EQ(r.out, "{\"path\":\"" + (kFixtures / "art" / "magick-13x7.art").string() +
                         "\",\"content\":\"ArtInfo\",\"confidence\":\"medium\",\"format\":\"ART\","
                         "\"evidence\":\"13x7, size fits one bit a pixel, padding bits 0\"}\n");
}

// BigTIFF is named though no reader lists it: no "content", in either form.
TEST(Identify, NamesBigTiffThatNoReaderLists) {
    TempDir dir;
    // The explicit length keeps the zero byte after "II+", and "+" is 43, the version. The first
    // directory's offset takes eight bytes, written as 16 and 0, which makes the header 16 bytes
    // long; the ten zeros after it put that offset inside the file.
    const auto big = dir.Write("scan", std::string("II+\0", 4) + test::Le16(8) + test::Le16(0) + test::Le32(16) +
                                           test::Le32(0) + std::string(10, '\0'))
                         .string();
    auto r = RunInfo({"--identify", "--json", big});
    EXPECT_EQ(r.out, "{\"path\":\"" + big +
                         "\",\"content\":null,\"confidence\":\"high\",\"format\":\"BigTIFF\","
                         "\"evidence\":\"byte order II, version 43, first directory at 16\"}\n");
    EXPECT_EQ(RunInfo({"--identify", big}).out, big + ": BigTIFF (byte order II, version 43, first directory at 16)\n");
    const json listed = json::parse(RunInfo({"--json", "--by-content", big}).out);
    EXPECT_TRUE(listed["reader"].is_null());
    EXPECT_TRUE(listed["content"].is_null());
}

TEST(Identify, FilesThatCannotBeOpenedFailWithoutBlocking) {
    TempDir dir;
    const auto fifo = (dir.path() / "pipe.gif").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it for reading would block
    const auto missing = (dir.path() / "gone").string();
    const auto good = (kFixtures / "bmp" / "netpbm-7x5-8.bmp").string();
    // The two failing paths come first, so the line for `good` proves that the run goes on after
    // them. One failure is enough for exit code 1.
    auto r = RunInfo({"--identify", fifo, missing, good});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, good + ": BMP (mark BM, information header of 40 bytes, 8 bits)\n");
    EXPECT_EQ(r.err, "quorvane-info: " + fifo + ": Not a regular file\nquorvane-info: " + missing +
                         ": No such file or directory\n");
}

TEST(Identify, RecursionLooksAtEveryRegularFileWhateverItsName) {
    TempDir dir;
    fs::create_directories(dir.path() / "sub");
    dir.Write("sub/x.bin", test::ReadFile(kFixtures / "ras" / "magick-7x5-8.ras"));
    dir.Write("a.txt", "text\n");
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);  // not a regular file: not taken
    const auto top = dir.path().string();
    auto r = RunInfo({"--identify", "-r", top});
    EXPECT_EQ(r.exitCode, 0);
    // The pipe leaves neither a line nor a failing exit code here, whereas one named on the
    // command line is an error.
    EXPECT_EQ(r.out, top + "/a.txt: not recognised\n" + top +
                         "/sub/x.bin: Sun raster (magic number 59A66A95, 7x5, 8 bits)\n");
}

}  // namespace
}  // namespace quorvane
