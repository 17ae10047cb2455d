// SPDX-License-Identifier: Apache-2.0
// Hostile files: things named like pictures that are not files, files that
// change under the reader, files it may not read, and huge sparse files that
// must be walked in bounded memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <linux/magic.h>

#include <nlohmann/json.hpp>

#include "shell/binary_file.h"
#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::RunInfo;
using test::Be32;
using test::Bytes;
using test::Le16;
using test::Le32;
using test::TempDir;

// What quorvane-info prints for a file it cannot open.
std::string Refusal(const fs::path& path, const std::string& reason) {
    return "quorvane-info: " + path.string() + ": Quorvane: Cannot open " + path.filename().string() + ": " + reason +
           "\n";
}

void ExpectRefused(const ChildResult& r, const fs::path& path, const std::string& reason) {
    EXPECT_FALSE(r.timedOut) << path;
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_EQ(r.out, "") << path;
    EXPECT_EQ(r.err, Refusal(path, reason));
}

TEST(Hostile, WhatIsNotARegularFileIsRefusedAtOnce) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe.mac";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: opening it for reading would block
    const auto sockPath = dir.path() / "sock.msp";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(sock, 1), 0);
    fs::create_symlink("loop.cut", dir.path() / "loop.cut");
    fs::create_symlink("/dev/zero", dir.path() / "z.gif");  // endless if it were read
    fs::create_directory(dir.path() / "x.gif");

    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {sockPath, "Not a regular file"},
        {dir.path() / "loop.cut", "Too many levels of symbolic links"},
        {dir.path() / "z.gif", "Not a regular file"},
        {dir.path() / "x.gif", "Is a directory"},
    };
    for (const auto& c : cases) ExpectRefused(RunInfo({c.path.string()}), c.path, c.reason);
    close(sock);
}

// Root reads every file, so the child gives up root before it starts.
void BecomeNobody() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
        _exit(126);
}

TEST(Hostile, FileWithoutReadPermissionIsRefused) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const auto secret = dir.Write("secret.bmp", test::ReadFile(fs::path(QUORVANE_FIXTURES) / "bmp/netpbm-7x5-8.bmp"));
    fs::permissions(secret, fs::perms::none);
    // The build folder may lie where nobody may enter: give the child its own copy.
    const auto info = dir.path() / "quorvane-info";
    fs::copy_file(QUORVANE_INFO, info);
    ExpectRefused(test::RunChild(info.string(), {secret.string()}, BecomeNobody), secret, "Permission denied");
}

// A file open for reading that shrinks or grows meanwhile: what is gone reads
// as zeros, what was added is not read.
TEST(Hostile, FileTruncatedWhileReadEndsAtItsNewEnd) {
    TempDir dir;
    std::string bytes(1 << 20, 'a');
    bytes[900000] = 'x';
    const auto path = dir.Write("shrinks.bin", bytes);
    std::string reason;
    auto f = BinaryFile::Open(path.string(), reason);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetByte(), 'a');
    fs::resize_file(path, 1000);

    f->SkipUntil('x');
    EXPECT_TRUE(f->AtEnd());
    f->Seek(900001);
    EXPECT_EQ(f->GetByte(), 0);
    EXPECT_TRUE(f->Eof());
    uint8_t out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    f->Seek(500000);
    f->Read(out, sizeof out);
    for (uint8_t b : out) EXPECT_EQ(b, 0);
}

TEST(Hostile, FileGrownWhileReadEndsAtItsLengthAtOpen) {
    TempDir dir;
    const auto path = dir.Write("grows.bin", std::string(100000, 'a'));
    std::string reason;
    auto f = BinaryFile::Open(path.string(), reason);
    ASSERT_TRUE(f);
    std::ofstream(path, std::ios::app | std::ios::binary) << std::string(100000, 'x');
    EXPECT_EQ(f->SkipUntil('x'), 100000);
    EXPECT_TRUE(f->AtEnd());
    EXPECT_EQ(f->Length(), 100000);
}

// --- 5 GiB sparse files -----------------------------------------------------

constexpr int64_t kGiB = int64_t{1} << 30;
constexpr int64_t kSparseSize = 5 * kGiB;

// A private folder on tmpfs when /dev/shm is one: a hole there reads at memory
// speed, while a disk file system may fill the page cache with 5 GiB of zeros.
class SparseDir {
public:
    SparseDir() {
        struct statfs fsInfo {};
        const bool shm = statfs("/dev/shm", &fsInfo) == 0 && fsInfo.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0;
        std::string tmpl = ((shm ? fs::path("/dev/shm") : fs::temp_directory_path()) / "quorvane-sparse-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~SparseDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Piece {
    int64_t offset;
    std::string bytes;
};

// A file of kSparseSize bytes, zeros but for the pieces, taking no room on disk.
fs::path WriteSparse(const fs::path& path, const std::vector<Piece>& pieces) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, kSparseSize), 0);
    for (const auto& p : pieces)
        EXPECT_EQ(pwrite(fd, p.bytes.data(), p.bytes.size(), p.offset), static_cast<ssize_t>(p.bytes.size()));
    close(fd);
    return path;
}

long MemoryAllowanceKiB() { return quorvane::test::SanitizerStartUpKiB() + 32 * 1024; }

std::string JfifStart() {
    return Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}) + std::string("JFIF\0", 5) + Bytes({1, 2, 0, 0, 1, 0, 1, 0, 0});
}

// A WPG record of type 1 whose long length field carries `length` data bytes.
std::string LongWpgRecord(int64_t length) {
    return Bytes({1, 255}) + Le16(static_cast<int>(0x8000 | length >> 16)) + Le16(static_cast<int>(length & 0xFFFF));
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\n";
    return out;
}

struct SparseCase {
    const char* name;
    std::vector<Piece> pieces;
    std::string out;
    std::string boxes;  // the TITLE: TEXT part of each line on stderr
};

// Each walks past 4 GiB to a structure near the end, which it must list: the
// GIF and JPEG readers scan all 5 GiB of zeros, the IFF and WPG readers jump
// over them by chunk and record lengths.
std::vector<SparseCase> SparseCases() {
    const int64_t wpgData = kSparseSize - 8 - 16 - 3 * 6;  // three long records, then an 8-byte bitmap record
    const int64_t wpgPart = wpgData / 3;
    const int64_t iffSecond = 48 + 0xFFFFFFF0LL;  // where the 4 GiB chunk ends
    return {
        {"deep.gif",
         {{0, "GIF89a" + Le16(640) + Le16(480) + Bytes({0, 0, 0})},
          {kSparseSize - 16, "," + Le16(1) + Le16(2) + Le16(3) + Le16(4) + Bytes({0, 2, 0, ';'})}},
         Lines({"Signature\t: GIF89a", "Screen Width\t: 640", "Screen Height\t: 480", "Bits\t: 1", "Colors\t: 2",
                "Background\t: 0", "Aspect\t: 0", "Global color map\t: No", "Image block", "Image Left\t: 1",
                "Image Top\t: 2", "Image Width\t: 3", "Image Height\t: 4", "Local color map\t: No",
                "Interlaced\t: No"}),
         ""},
        {"deep.jpg",
         {{0, JfifStart()}, {kSparseSize - 2, Bytes({0xFF, 0xD9})}},
         Lines({"JFIF Image", "Version\t: 1.2", "Resolution Units\t: None", "Aspect Ratio\t: 1:1", "XThumbnail\t: 0",
                "YThumbnail\t: 0"}),
         "Quorvane: Garbage found in JPEG file\nJPEG Reader: Error ocurred\n"},
        {"deep.iff",
         {{0, "FORM" + Be32(0xFFFFFFFFLL) + "ILBM"},
          {12, "BMHD" + Be32(20) + Bytes({1, 64, 0, 200, 0, 0, 0, 0, 5, 0, 1, 0, 0, 0, 10, 11, 1, 64, 0, 200})},
          {40, "ANNO" + Be32(0xFFFFFFF0LL)},
          {iffSecond, "BIG2" + Be32(kSparseSize - 12 - iffSecond - 8)},
          {kSparseSize - 12, "BODY" + Be32(4)}},
         Lines({"Type\t: FORM", "Size\t: 4294967295", "SubType\t: ILBM", "Width\t: 320", "Height\t: 200",
                "Top\t: 0", "Left\t: 0", "Color planes\t: 5", "Masking\t: No mask present",
                "Compression\t: Compressed", "X Aspect\t: 10", "Page Width\t: 320", "Page Height\t: 200",
                "Chunk Name\t: ANNO", "Chunk Size\t: 4294967280", "Chunk Name\t: BIG2", "Chunk Size\t: 1073741772",
                "Chunk Name\t: BODY", "Chunk Size\t: 4"}),
         ""},
        {"deep.wpg",
         {{0, Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 22, 1, 0, 0, 0, 0, 0})},
          {16, LongWpgRecord(wpgPart)},
          {16 + 6 + wpgPart, LongWpgRecord(wpgPart)},
          {16 + 12 + 2 * wpgPart, LongWpgRecord(wpgData - 2 * wpgPart)},
          {kSparseSize - 8, Bytes({11, 6}) + Le16(640) + Le16(480) + Le16(8)}},
         Lines({"ID\t: WPC", "First record offset\t: 16", "Product\t: 1", "File type\t: 22", "Major Version\t: 1",
                "Minor Version\t: 0", "Encryption\t: 0", "Reserved\t: 0", "Width\t: 640", "Height\t: 480",
                "Bits\t: 8", "Bitmap found"}),
         ""},
    };
}

TEST(Hostile, FiveGiBSparseFilesAreWalkedInBoundedMemory) {
    SparseDir dir;
    const long allowance = MemoryAllowanceKiB();
    for (const auto& c : SparseCases()) {
        const auto path = WriteSparse(dir.path() / c.name, c.pieces);
        const auto r = RunInfo({path.string()});
        const auto json = RunInfo({"--json", path.string()});
        fs::remove(path);
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        std::string boxes;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);) boxes += line.substr(line.find(": ", 15) + 2) + "\n";
        EXPECT_EQ(boxes, c.boxes) << c.name;
        EXPECT_EQ(r.exitCode, c.boxes.empty() ? 0 : 1) << c.name;
        EXPECT_LT(r.peakRssKiB, allowance) << c.name << ": peak memory in KiB";

        EXPECT_FALSE(json.timedOut) << c.name;
        EXPECT_EQ(json.exitCode, r.exitCode) << c.name;
        EXPECT_LT(json.peakRssKiB, allowance) << c.name << ": peak memory in KiB with --json";
    }
}

// The page of such a file shows its few structures and elides the zeros, in
// the same bounded memory.
TEST(Hostile, FiveGiBSparseFilesGiveASmallPageInBoundedMemory) {
    SparseDir dir;
    const long allowance = MemoryAllowanceKiB();
    for (const auto& c : SparseCases()) {
        const auto path = WriteSparse(dir.path() / c.name, c.pieces);
        const auto r = RunInfo({"--html", path.string()});
        fs::remove(path);
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.exitCode, c.boxes.empty() ? 0 : 1) << c.name;
        EXPECT_LT(r.out.size(), 2'000'000u) << c.name;
        EXPECT_NE(r.out.find("5,368,709,120 bytes"), std::string::npos) << c.name;
        EXPECT_LT(r.peakRssKiB, allowance) << c.name << ": peak memory in KiB";
    }
}

// The same files mapped: a handful of regions that add up to the 5 GiB, in
// the memory the listing takes. The biggest region is what the reader did
// with most of the file: scanned through, or passed over by a length.
TEST(Hostile, FiveGiBSparseFilesAreMappedInBoundedMemory) {
    SparseDir dir;
    const long allowance = MemoryAllowanceKiB();
    const std::map<std::string, std::string> biggest = {
        {"deep.gif", "scanned"}, {"deep.jpg", "scanned"}, {"deep.iff", "skipped ANNO chunk"},
        {"deep.wpg", "skipped Record data"}};
    for (const auto& c : SparseCases()) {
        const auto path = WriteSparse(dir.path() / c.name, c.pieces);
        const auto r = RunInfo({"--json", "--map", path.string()});
        fs::remove(path);
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_LT(r.peakRssKiB, allowance) << c.name << ": peak memory in KiB";
        const auto map = nlohmann::json::parse(r.out)["map"];
        EXPECT_LE(map.size(), 16u) << c.name;
        int64_t at = 0;
        nlohmann::json largest = {{"size", 0}};
        for (const auto& region : map) {
            EXPECT_EQ(region["offset"], at) << c.name;
            at += region["size"].get<int64_t>();
            if (region["size"] > largest["size"]) largest = region;
        }
        EXPECT_EQ(at, kSparseSize) << c.name;
        EXPECT_EQ(largest["kind"].get<std::string>() + (largest.contains("name") ? " " + largest["name"].get<std::string>() : ""),
                  biggest.at(c.name))
            << c.name;
    }
}

// The checks walk the same files to their ends: in time (the child's own
// limit) and in the same bounded memory, with the map too.
TEST(Hostile, FiveGiBSparseFilesAreCheckedInBoundedMemory) {
    SparseDir dir;
    const long allowance = MemoryAllowanceKiB();
    for (const auto& c : SparseCases()) {
        const auto path = WriteSparse(dir.path() / c.name, c.pieces);
        for (const std::vector<std::string>& options : {std::vector<std::string>{"--check"}, {"--check", "--json", "--map"}}) {
            std::vector<std::string> args = options;
            args.push_back(path.string());
            const auto r = RunInfo(args);
            EXPECT_FALSE(r.timedOut) << c.name << " " << options.back();
            EXPECT_NE(r.out.find(options.size() == 1 ? "Verdict: " : "\"verdict\":\""), std::string::npos) << c.name;
            EXPECT_LT(r.peakRssKiB, allowance) << c.name << " " << options.back() << ": peak memory in KiB";
        }
        fs::remove(path);
    }
}

// --json writes each event as it comes: a small file of a million colour-map
// records takes no more memory than one of a few.
TEST(Hostile, JsonOfAMillionEventsStaysInBoundedMemory) {
    constexpr int kRecords = 1'000'000;
    std::string records;
    records.reserve(2 * kRecords);
    for (int i = 0; i < kRecords; ++i) records += Bytes({14, 0});
    TempDir dir;
    const auto path = dir.Write("many.wpg", Bytes({0xFF, 'W', 'P', 'C'}) + Le32(16) + Bytes({1, 22, 1, 0, 0, 0, 0, 0}) +
                                                records + Bytes({16, 0}));
    const auto r = RunInfo({"--json", path.string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_LT(r.peakRssKiB, MemoryAllowanceKiB()) << "peak memory in KiB";
    size_t found = 0;
    for (size_t at = 0; (at = r.out.find("{\"text\":\"Color map found\",\"spans\":[[", at)) != std::string::npos; ++at)
        ++found;
    EXPECT_EQ(found, static_cast<size_t>(kRecords));
    EXPECT_TRUE(r.out.ends_with("{\"text\":\"No Bitmap found\"}]}\n"));
}

}  // namespace
}  // namespace quorvane
