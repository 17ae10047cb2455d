// SPDX-License-Identifier: Apache-2.0
// quorvane-info over collections: -j gives the bytes of one job at a time,
// --files-from takes names as bytes, --summary counts, and the progress line
// shows on a terminal only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pty.h>
#include <sys/stat.h>

#include "cli/path_bytes.h"
#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::RunChild;
using test::RunInfo;
using test::TempDir;

const fs::path kFixtures = QUORVANE_FIXTURES;
const fs::path kBmp = kFixtures / "bmp" / "netpbm-7x5-8.bmp";

std::vector<json> JsonLines(const std::string& out) {
    std::vector<json> objects;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
    return objects;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Standard error into the same pipe as standard output, so the result shows
// how the two interleave.
test::ChildResult RunMerged(const std::vector<std::string>& args) {
    return RunInfo(args, [] { dup2(1, 2); });
}

// A folder of `count` small files of every fixture's format, and among them
// files that cannot be opened (folders with a served ending, a FIFO), a name
// that is not UTF-8, and a file with a warning.
fs::path MakeCollection(const TempDir& dir, int count) {
    std::vector<std::pair<std::string, std::string>> kinds;
    for (const auto& f : test::ThirdPartyFiles())
        if (fs::file_size(f) < 16384) kinds.emplace_back(f.extension().string(), test::ReadFile(f));
    const fs::path top = dir.path() / "collection";
    for (int i = 0; i < count; ++i) {
        const fs::path sub = top / std::to_string(i / 1000);
        fs::create_directories(sub);
        const auto& [ending, bytes] = kinds[i % kinds.size()];
        std::ofstream(sub / (std::to_string(i) + ending), std::ios::binary) << bytes;
    }
    fs::create_directories(top / "0" / "folder.bmp");
    mkfifo((top / "0" / "fifo.gif").c_str(), 0600);
    dir.Write("collection/0/not-utf8-\xff\xfe.bmp", test::ReadFile(kBmp));
    dir.Write("collection/0/short.bmp", "BM");
    return top;
}

// Every mode, over every committed fixture and files that cannot be opened,
// then a folder of 10,000 files: the bytes of -j 1, and their interleaving.
TEST(Batch, JobsGiveTheBytesOfOneJobAtATime) {
    TempDir dir;
    const std::vector<std::vector<std::string>> modes = {
        {}, {"--json"}, {"--offsets"}, {"--map"}, {"--json", "--map"}, {"--identify"}, {"--identify", "--json"},
        {"--by-content"}, {"--by-content", "--json"}, {"--summary"}, {"--json", "--summary"},
    };
    const std::vector<std::string> names = {"-r", kFixtures.string(), (dir.path() / "gone.bmp").string(),
                                            kFixtures.string(), kBmp.string()};
    for (const auto& mode : modes) {
        const auto args = With(mode, names);
        const auto one = RunInfo(With({"-j", "1"}, args));
        const auto merged = RunMerged(With({"-j", "1"}, args));
        ASSERT_FALSE(one.out.empty());
        for (const std::string jobs : {"2", "5", "16"}) {
            const auto many = RunInfo(With({"-j", jobs}, args));
            const std::string shown = "-j " + jobs + " " + (mode.empty() ? "" : mode[0]) + " " +
                                      (mode.size() > 1 ? mode[1] : "");
            EXPECT_EQ(many.out, one.out) << shown;
            EXPECT_EQ(many.err, one.err) << shown;
            EXPECT_EQ(many.exitCode, one.exitCode) << shown;
            EXPECT_EQ(RunMerged(With({"-j", jobs}, args)).out, merged.out) << shown;
        }
    }

    const auto collection = MakeCollection(dir, 10000).string();
    for (const auto& mode : modes) {
        const auto args = With(mode, {"-r", collection});
        const auto one = RunMerged(With({"-j", "1"}, args));
        EXPECT_GT(one.out.size(), 10000u);
        EXPECT_EQ(RunMerged(With({"-j", "3"}, args)).out, one.out) << (mode.empty() ? "" : mode[0]);
    }
}

// The IFF chunks of a walk that lists two lines a chunk: a listing about
// `lines` bytes long from a file of a fifth of that.
std::string LongListing(size_t chunks) {
    std::string body;
    for (size_t i = 0; i < chunks; ++i) body += std::string("ABCD") + test::Be32(2) + "xx";
    return "FORM" + test::Be32(static_cast<int64_t>(body.size() + 4)) + "ILBM" + body;
}

// Files with huge listings, side by side: the first streams, the others wait
// with a bounded part of theirs, so memory does not grow with the listings.
TEST(Batch, FilesInFlightKeepBoundedOutput) {
    TempDir dir;
    const std::string big = LongListing(400'000);  // some 13 MB of lines
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) files.push_back(dir.Write("big" + std::to_string(i) + ".iff", big).string());
    const auto tiny = RunInfo({kBmp.string()});
    const auto r = RunInfo(With({"-j", "6"}, files));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GT(r.out.size(), 6 * 12'000'000u);
    EXPECT_TRUE(r.out == RunInfo(With({"-j", "1"}, files)).out) << "not the bytes of -j 1";
    // Held whole, the five files waiting would take 65 MB.
    EXPECT_LT(r.peakRssKiB, tiny.peakRssKiB + 24 * 1024) << "peak memory in KiB";
}

TEST(Batch, FilesFromTakesNamesAsBytes) {
    TempDir dir;
    const std::string bmp = test::ReadFile(kBmp);
    const auto spaced = dir.Write("with space.bmp", bmp).string();
    const auto newline = dir.Write("new\nline.bmp", bmp).string();
    const auto notUtf8 = dir.Write("bad-\xff.bmp", bmp).string();
    const auto missing = (dir.path() / "gone.bmp").string();
    const auto byLines = dir.Write("list.txt", spaced + "\n\n" + notUtf8 + "\n" + missing + "\n").string();
    const auto byNul = dir.Write("list.nul", spaced + '\0' + newline + '\0' + notUtf8 + '\0').string();

    const auto lines = RunInfo({"--json", "--files-from", byLines});
    EXPECT_EQ(lines.exitCode, 1);  // the missing one
    auto objects = JsonLines(lines.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["path"], spaced);
    EXPECT_FALSE(objects[0].contains("path_bytes"));
    EXPECT_EQ(objects[1]["path"], dir.path().string() + "/bad-\xEF\xBF\xBD.bmp");
    EXPECT_EQ(objects[1]["path_bytes"], cli::Base64(notUtf8));
    EXPECT_EQ(objects[1]["events"][0]["value"], "BM");  // inspected by its bytes
    EXPECT_EQ(objects[2]["path"], missing);

    const auto nul = RunInfo({"--json", "--files-from", byNul, "-0"});
    EXPECT_EQ(nul.exitCode, 0);
    objects = JsonLines(nul.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1]["path"], newline);
    EXPECT_EQ(objects[1]["reader"], "BmpInfo");

    const auto identify = RunInfo({"--identify", "--json", "--files-from", byNul, "--null"});
    objects = JsonLines(identify.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[2]["path_bytes"], cli::Base64(notUtf8));
    EXPECT_EQ(objects[2]["format"], "BMP");

    // Names on the command line first, then the list; every file gets a heading.
    const auto plain = RunInfo({kBmp.string(), "--files-from", "-", "-0"});
    EXPECT_EQ(plain.exitCode, 0);  // an empty list
    EXPECT_EQ(plain.out, "==> " + kBmp.string() + " <==\n" + test::ReadFile(kBmp.string() + ".expected"));

    // A listed folder is entered with -r.
    fs::create_directory(dir.path() / "sub");
    dir.Write("sub/inner.bmp", bmp);
    const auto folders = dir.Write("folders", (dir.path() / "sub").string() + "\n").string();
    objects = JsonLines(RunInfo({"--json", "-r", "--files-from", folders}).out);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["path"], (dir.path() / "sub" / "inner.bmp").string());
}

TEST(Batch, NamesThatAreNotUtf8AreKeptInBase64) {
    const struct {
        std::string text;
        bool utf8;
    } cases[] = {
        {"plain.bmp", true},       {"\xC3\xA9t\xC3\xA9.bmp", true}, {"\xF0\x9F\x98\x80", true},
        {"\xFF", false},           {"\xC3", false},                 {"\xC0\xAF", false},  // overlong
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(cli::IsUtf8(c.text), c.utf8) << c.text;
    // RFC 4648's own examples.
    const std::pair<std::string, std::string> base64[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                          {"\xFF\xFE", "//4="}};
    for (const auto& [bytes, text] : base64) EXPECT_EQ(cli::Base64(bytes), text);
}

TEST(Batch, AMissingListIsAUsageError) {
    TempDir dir;
    const auto missing = (dir.path() / "no-list").string();
    const auto r = RunInfo({"--files-from", missing, kBmp.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-info: " + missing + ": No such file or directory\n");
    EXPECT_EQ(RunInfo({"--files-from", dir.path().string()}).exitCode, 2);
    EXPECT_EQ(RunInfo({"-0", kBmp.string()}).exitCode, 2);  // -0 needs a list
    EXPECT_EQ(RunInfo({"-j", "0", kBmp.string()}).exitCode, 2);
    EXPECT_EQ(RunInfo({"--progress", "--no-progress", kBmp.string()}).exitCode, 2);
}

// The counts add up to the number of files, in each of their groups.
TEST(Batch, SummaryCountsAddUpToTheFiles) {
    TempDir dir;
    const auto tiff = dir.Write("scan.iff", test::ReadFile(kFixtures / "tif" / "tiffcp-8x6-intel.tif")).string();
    const std::vector<std::string> names = {kBmp.string(),
                                            tiff,
                                            (dir.path() / "gone.gif").string(),
                                            dir.Write("notes.txt", "hello").string(),
                                            dir.Write("short.bmp", "BM").string(),
                                            dir.Write("text.jpg", "hello").string()};
    const auto r = RunInfo(With({"--json", "--summary"}, names));
    auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), names.size() + 1);
    EXPECT_EQ(objects.back(), json::parse(R"({"summary": {"files": 6,
        "outcomes": {"clean": 4, "warnings": 1, "unopened": 1},
        "readers": {"BmpInfo": 2, "GifInfo": 1, "IffInfo": 1, "JpgInfo": 1, "none": 1},
        "content_differs": {"TifInfo": 1, "none": 2}}})"));
    EXPECT_EQ(r.exitCode, 1);

    const auto table = RunInfo(With({"--summary"}, names));
    EXPECT_EQ(table.out.find("Summary"), std::string::npos) << "the table goes to standard error";
    EXPECT_NE(table.err.find("Summary\n           6  files\n\nOutcome\n           4  clean\n"
                             "           1  warnings\n           1  unopened\n\nReader\n           2  BmpInfo\n"),
              std::string::npos)
        << table.err;

    const auto identify = JsonLines(RunInfo(With({"--identify", "--json", "--summary"}, names)).out);
    EXPECT_EQ(identify.back()["summary"]["content"], json::parse(R"({"BmpInfo": 1, "TifInfo": 1, "none": 4})"));
    EXPECT_EQ(identify.back()["summary"]["outcomes"]["unopened"], 1);
}

// Progress on a pipe: none unless asked for, and never on standard output.
TEST(Batch, ProgressOnlyWhereAskedOrOnATerminal) {
    const auto quiet = RunInfo({kBmp.string(), kBmp.string()});
    EXPECT_EQ(quiet.err, "");
    const auto forced = RunInfo({"--progress", kBmp.string(), kBmp.string()});
    EXPECT_EQ(forced.out, quiet.out);
    EXPECT_TRUE(forced.err.starts_with("\r\033[Kquorvane-info: 0 of 2 files")) << forced.err;
    EXPECT_TRUE(forced.err.ends_with("\r\033[K")) << forced.err;
}

// On a terminal the line appears once the run has taken a while (here, a list
// that has not come to its end), and is gone when the run ends.
TEST(Batch, ProgressIsDrawnOnATerminal) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int list[2], out[2];
    ASSERT_EQ(pipe2(list, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(list[0], 0);
        dup2(out[1], 1);
        dup2(slave, 2);
        execl(QUORVANE_INFO, QUORVANE_INFO, "-j", "2", "--files-from", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    close(list[0]);
    close(out[1]);
    const std::string name = kBmp.string() + "\n";
    ASSERT_EQ(write(list[1], name.data(), name.size()), static_cast<ssize_t>(name.size()));

    std::string terminal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[4096];
    while (terminal.find("files/s") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        terminal.append(buf, static_cast<size_t>(n));
    }
    close(list[1]);  // the list ends: so does the run
    std::string printed;
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) terminal.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    close(out[0]);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(terminal.find("\r\033[Kquorvane-info: 1 files, "), std::string::npos) << terminal;
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;
    EXPECT_EQ(printed, "==> " + kBmp.string() + " <==\n" + test::ReadFile(kBmp.string() + ".expected"));
}

}  // namespace
}  // namespace quorvane
