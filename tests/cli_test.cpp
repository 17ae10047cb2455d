// SPDX-License-Identifier: Apache-2.0
// quorvane-info end to end: plain and JSON output, headings, exit statuses, -r.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RunInfo;
using test::TempDir;

// This 8-bit picture has 1,118 bytes: 54 of headers, then 1,064 of palette and pixels. The map and
// check tests depend on that layout.
const fs::path kBmp = fs::path(QUORVANE_FIXTURES) / "bmp" / "netpbm-7x5-8.bmp";
const fs::path kOs2 = fs::path(QUORVANE_FIXTURES) / "bmp" / "netpbm-os2-7x5-24.bmp";

// The suffix goes after the extension, as in netpbm-7x5-8.bmp.expected. Tests compare the text
// byte for byte, so its last newline counts.
std::string Expected(const fs::path& fixture) { return test::ReadFile(fixture.string() + ".expected"); }

// Every line must be a whole JSON value: json::parse throws on a blank or broken one, which fails
// the calling test. Empty output gives an empty vector, so assert the count before indexing.
std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> objects;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
    return objects;
}

// The events as the window's list shows them, without where their values sit.
json WithoutSpans(json events) {
    for (auto& e : events) e.erase("spans");
    return events;
}

// The JSON events of a transcript without boxes: "LABEL\t: VALUE" or bare text.
json EventsOf(const std::string& transcript) {
    // Starts as an array because a default json is null, which would not equal the [] of a file
    // without lines.
    json events = json::array();
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);) {
        // Splits at the first separator, which is three characters long: in the line for Width 7
        // the tab is at 5, so the label is the first 5 characters and the value starts at 8.
        const auto tab = line.find("\t: ");
        if (tab == std::string::npos)
            events.push_back({{"text", line}});
        else
            events.push_back({{"label", line.substr(0, tab)}, {"value", line.substr(tab + 3)}});
    }
    return events;
}

TEST(Cli, PrintsTheLinesAsTheListShowsThem) {
    auto r = RunInfo({kBmp.string()});
    EXPECT_EQ(r.exitCode, 0);
    // One file named alone gets no heading.
    EXPECT_EQ(r.out, Expected(kBmp));
    EXPECT_EQ(r.err, "");
}

TEST(Cli, SeveralFilesGetAHeadingEachLikeHead) {
    auto r = RunInfo({kBmp.string(), kOs2.string()});
    EXPECT_EQ(r.exitCode, 0);
    // The blank line comes before the second heading, not the first, so it separates the files.
    EXPECT_EQ(r.out, "==> " + kBmp.string() + " <==\n" + Expected(kBmp) + "\n==> " + kOs2.string() + " <==\n" +
                         Expected(kOs2));
}

TEST(Cli, WarningsGoToStandardErrorAtTheirPlace) {
    TempDir dir;
    const auto missing = (dir.path() / "gone.bmp").string();
    auto r = RunInfo({kBmp.string(), missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quorvane-info: " + missing + ": Quorvane: Cannot open gone.bmp: No such file or directory\n");
    // The file that failed still has its heading on standard output, with nothing below it.
    EXPECT_EQ(r.out, "==> " + kBmp.string() + " <==\n" + Expected(kBmp) + "\n==> " + missing + " <==\n");
}

TEST(Cli, JsonGivesOneObjectPerFileWithEventsInOrder) {
    TempDir dir;
    const auto missing = (dir.path() / "gone.bmp").string();
    const auto notes = dir.Write("notes.txt", "hello").string();
    const auto os2 = dir.Write("o\xC3\xA9.bmp", test::ReadFile(kOs2)).string();  // a UTF-8 name stays as it is
    // Three outcomes in one run: a file that is read, a served name that cannot be opened and a
    // name with no reader. Only the second makes the status 1.
    auto r = RunInfo({"--json", os2, missing, notes});
    EXPECT_EQ(r.exitCode, 1);
    // With --json a warning becomes an event of its object, so standard error stays empty.
    EXPECT_EQ(r.err, "");
    const auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 3u);

    EXPECT_EQ(objects[0]["path"], os2);
    EXPECT_EQ(objects[0]["reader"], "BmpInfo");
    EXPECT_EQ(objects[0]["content"], "BmpInfo");
    EXPECT_EQ(objects[0]["confidence"], "high");
    EXPECT_EQ(WithoutSpans(objects[0]["events"]), EventsOf(Expected(kOs2)));
    // A span is an offset and a length: {14, 4} is the size field right after the 14-byte file
    // header. nlohmann makes an object of pairs that start with a string, but {{14, 4}} starts
    // with a number and stays an array.
    EXPECT_EQ(objects[0]["events"].back(), json({{"text", "Bitmap from OS/2"}, {"spans", {{14, 4}}}}));

    // The name alone picks the reader, so it is given even here; content and confidence are null
    // because no byte was read.
    EXPECT_EQ(objects[1], json({{"path", missing},
                                {"reader", "BmpInfo"},
                                {"content", nullptr},
                                {"confidence", nullptr},
                                {"events", {{{"message", "Cannot open gone.bmp: No such file or directory"},
                                             {"title", "Quorvane"},
                                             {"icon", "warning"}}}}}));
    EXPECT_EQ(objects[2], json({{"path", notes},
                                {"reader", nullptr},
                                {"content", nullptr},
                                {"confidence", nullptr},
                                {"events", json::array()}}));
}

// Keys in their documented order, each event written as it comes.
TEST(Cli, JsonKeysComeInTheDocumentedOrder) {
    auto r = RunInfo({"--json", kOs2.string()});
    // Compared as text, since a parsed json object sorts its keys and would hide a wrong order.
    EXPECT_TRUE(r.out.starts_with("{\"path\":" + json(kOs2.string()).dump() +
                                  ",\"reader\":\"BmpInfo\",\"content\":\"BmpInfo\",\"confidence\":\"high\","
                                  "\"events\":[{\"label\":\"ID\",\"value\":\"BM\",\"spans\":[[0,2]]},"))
        << r.out;
    EXPECT_TRUE(r.out.ends_with(",{\"text\":\"Bitmap from OS/2\",\"spans\":[[14,4]]}]}\n")) << r.out;

    TempDir dir;
    const auto missing = (dir.path() / "gone.bmp").string();
    EXPECT_EQ(RunInfo({"--json", missing}).out,
              "{\"path\":" + json(missing).dump() +
                  ",\"reader\":\"BmpInfo\",\"content\":null,\"confidence\":null,"
                  "\"events\":[{\"message\":\"Cannot open gone.bmp: No such file or "
                  "directory\",\"title\":\"Quorvane\",\"icon\":\"warning\"}]}\n");
}

TEST(Cli, OffsetsPrefixEachLineWithItsPrimarySpan) {
    TempDir dir;
    // A CUT header: two numbers from the file, then a line no byte gave.
    const auto cut = dir.Write("tiny.cut", test::Bytes({7, 0, 5, 0, 0, 0})).string();
    // The numbers are little-endian pairs: 7, 0 at offset 0 gives 7 and 5, 0 at offset 2 gives 5.
    // The palette line has no span and gets blanks of the same width, which keeps the texts
    // aligned.
    auto r = RunInfo({"--offsets", cut});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "0x00000000+2       Width\t: 7\n"
              "0x00000002+2       Height\t: 5\n"
              "                   Palette file\t: No Palette\n");
    EXPECT_EQ(RunInfo({"--offsets", "--json", cut}).out, RunInfo({"--json", cut}).out);  // it has the spans already
}

// The map after the lines, as a table or as the last key of each object;
// a file that is not there has none.
TEST(Cli, MapFollowsTheLinesAsATableOrAsTheLastKey) {
    const auto plain = RunInfo({"--map", kBmp.string()});
    const std::string lines = Expected(kBmp);
    // Stops here if the lines differ, since the substr below throws when the output is shorter
    // than they are.
    ASSERT_EQ(plain.out.substr(0, lines.size()), lines);
    // The ranges leave no gap: the second starts at 54, where the first ends, and 54 + 1064 is the
    // end of the file. Neither has a name, so that column stays empty.
    EXPECT_EQ(plain.out.substr(lines.size()),
              "\n        offset           size  kind     name\n"
              "             0             54  shown\n"
              "            54           1064  unread\n");

    const auto r = RunInfo({"--json", "--map", kBmp.string(), "/nonexistent/x.bmp"});
    const auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["map"], json::parse(R"([{"offset": 0, "size": 54, "kind": "shown"},
                                                  {"offset": 54, "size": 1064, "kind": "unread"}])"));
    EXPECT_NE(r.out.find(R"(}],"map":[{)"), std::string::npos) << "the map follows the events";
    EXPECT_EQ(objects[1]["map"], json::array());
}

// The check after the lines: its findings, then the verdict line; a file
// that cannot be opened or that no reader serves is not checked, and fails.
TEST(Cli, CheckFollowsTheLinesWithTheVerdict) {
    const auto sound = RunInfo({"--check", kBmp.string()});
    EXPECT_EQ(sound.exitCode, 0);
    EXPECT_EQ(sound.out, Expected(kBmp) + "Verdict: sound\n");

    TempDir dir;
    const auto missing = (dir.path() / "gone.bmp").string();
    const auto notes = dir.Write("notes.txt", "hello").string();
    // Without --check a name with no reader exits 0. When a check is asked for, the same name is
    // reported and fails the run.
    const auto r = RunInfo({"--check", missing, notes});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "==> " + missing + " <==\nVerdict: not checked\n\n==> " + notes + " <==\nVerdict: not checked\n");
    EXPECT_EQ(r.err, "quorvane-info: " + missing + ": Quorvane: Cannot open gone.bmp: No such file or directory\n"
                     "quorvane-info: " + notes + ": no reader serves this name, so it is not checked\n");

    // The page says so too, and fails the same way.
    const struct {
        std::string file;
        std::string heading;
        // Empty for the missing file, whose failure the page itself tells. A name with no reader
        // is reported on standard error as well.
        std::string err;
    } pages[] = {
        {missing, "<h2>Not checked: the file cannot be opened</h2>", ""},
        {notes, "<h2>Not checked: no reader serves this name</h2>",
         "quorvane-info: " + notes + ": no reader serves this name, so it is not checked\n"},
    };
    for (const auto& p : pages) {
        const auto page = RunInfo({"--html", "--check", p.file});
        EXPECT_EQ(page.exitCode, 1) << p.file;
        EXPECT_NE(page.out.find("Verdict: not checked</span></h1>"), std::string::npos) << p.file;
        EXPECT_NE(page.out.find(p.heading), std::string::npos) << p.file;
        EXPECT_EQ(page.err, p.err);
    }
}

// "findings" and "verdict" come after the events and before the map.
TEST(Cli, CheckJsonKeysComeAfterTheEventsBeforeTheMap) {
    const auto r = RunInfo({"--json", "--check", "--map", kBmp.string(), "/nonexistent/x.bmp"});
    EXPECT_EQ(r.exitCode, 1);
    const auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(r.out.find(R"(}],"findings":[],"verdict":"sound","map":[{)"), std::string::npos) << r.out;
    EXPECT_EQ(objects[0]["verdict"], "sound");
    EXPECT_EQ(objects[1]["findings"], json::array());
    // Null stands for the "not checked" of the plain output. A sound file has an empty findings
    // array too, so look at the verdict to tell the two apart.
    EXPECT_EQ(objects[1]["verdict"], nullptr);
}

// Exit status by the worst verdict: the BMP check finds bytes glued after the
// pixel array (a warning) and a pixel array cut short (an error).
TEST(Cli, CheckExitStatusIsTheWorstVerdict) {
    TempDir dir;
    const std::string bmp = test::ReadFile(kBmp);
    const auto glued = dir.Write("glued.bmp", bmp + std::string(97, 'x')).string();
    // Half of 1,118 bytes is 559. The pixels start after 54 bytes of headers and 1,024 of palette,
    // at 1,078, so none are left.
    const auto cut = dir.Write("cut.bmp", bmp.substr(0, bmp.size() / 2)).string();
    const struct {
        std::vector<std::string> files;
        // Sound is 0, warnings 3 and errors 1, so the worst is not the largest number: glued alone
        // gives 3, but glued followed by cut gives 1.
        int status;
    } cases[] = {
        {{kBmp.string()}, 0},
        {{glued}, 3},
        {{kBmp.string(), glued}, 3},
        {{cut}, 1},
        {{glued, cut, kBmp.string()}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const auto r = RunInfo(args);
        EXPECT_EQ(r.exitCode, c.status) << r.out;
        // The page of one file exits as its plain check does.
        if (c.files.size() == 1) {
            // Only a case of one file can be repeated as a page; with two, --html is a usage error
            // and exits 2.
            EXPECT_EQ(RunInfo({"--html", "--check", c.files[0]}).exitCode, c.status) << c.files[0];
        }
    }
}

TEST(Cli, ExitStatusTellsCleanFailedAndUsage) {
    TempDir dir;
    const auto folder = dir.path() / "pictures";
    fs::create_directory(folder);
    // 0 means nothing failed, 1 that some file did, 2 that the command line is wrong. notes.txt is
    // never written, yet gives 0 where the missing gone.bmp gives 1, because no reader serves its
    // name. The folder exists, so its 1 comes from the lack of -r.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{kBmp.string()}, 0},
        {{(dir.path() / "notes.txt").string()}, 0},  // no reader: nothing to say, nothing wrong
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{(dir.path() / "gone.bmp").string()}, 1},
        {{kBmp.string(), (dir.path() / "gone.bmp").string(), kOs2.string()}, 1},
        {{folder.string()}, 1},  // a folder needs -r
        {{}, 2},
        {{"--bogus", kBmp.string()}, 2},
        {{"--html", kBmp.string()}, 0},
        {{"--html", (dir.path() / "gone.bmp").string()}, 1},
        {{"--html", kBmp.string(), kOs2.string()}, 2},  // one page, one file
        {{"--html", "--json", kBmp.string()}, 2},
        {{"--html", "-r", folder.string()}, 2},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(RunInfo(c.args).exitCode, c.status) << shown;
    }
}

TEST(Cli, HtmlWritesOnePageWithTheLinesAsTheListShowsThem) {
    const auto r = RunInfo({"--html", kBmp.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // Searching back from position 0 can match only there, so this tests the start of the page.
    EXPECT_EQ(r.out.rfind("<!DOCTYPE html>\n", 0), 0u);
    // The separator is kept inside the value cell, so the row's text without its tags is the plain
    // line.
    EXPECT_NE(r.out.find("<td class=\"lab\">Width</td><td class=\"val\"><span class=\"sep\">\t: </span>7</td>"),
              std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 8), "</html>\n");
}

TEST(Cli, RecursionInspectsServedFilesInSortedOrderWithoutEnteringLinkedFolders) {
    TempDir dir;
    const std::string bmp = test::ReadFile(kBmp);
    fs::create_directories(dir.path() / "top" / "b");
    fs::create_directories(dir.path() / "elsewhere");
    dir.Write("top/b/inner.bmp", bmp);
    dir.Write("top/B.BMP", bmp);
    dir.Write("top/a.dib", bmp);
    dir.Write("top/c.txt", "not served");
    dir.Write("elsewhere/hidden.bmp", bmp);
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "top" / "linked");

    const auto top = (dir.path() / "top").string();
    auto r = RunInfo({"--json", "-r", top});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> paths;
    for (const auto& o : JsonLines(r.out)) paths.push_back(o["path"]);
    // Names sort by byte value, capitals before small letters: B is 0x42, a 0x61 and b 0x62. c.txt
    // is passed over and the status stays 0.
    EXPECT_EQ(paths, (std::vector<std::string>{top + "/B.BMP", top + "/a.dib", top + "/b/inner.bmp"}));

    // The folder named on the command line is entered even through a link.
    auto linked = RunInfo({"-r", top + "/linked"});
    // With -r even a single file has its heading. The path keeps the link's name, not that of the
    // folder it points to.
    EXPECT_EQ(linked.out, "==> " + top + "/linked/hidden.bmp <==\n" + Expected(kBmp));
}

}  // namespace
}  // namespace quorvane
