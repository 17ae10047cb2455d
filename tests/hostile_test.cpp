// Hostile files: things named like pictures that are not files, files that
// change under the reader, files it may not read, and huge sparse files that
// must be walked in bounded memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "shell/binary_file.h"
#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::ChildResult;
using test::RunInfo;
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
    fs::create_symlink("/dev/zero", dir.path() / "z.art");  // endless if it were read
    fs::create_directory(dir.path() / "x.bmp");

    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {sockPath, "Not a regular file"},
        {dir.path() / "loop.cut", "Too many levels of symbolic links"},
        {dir.path() / "z.art", "Not a regular file"},
        {dir.path() / "x.bmp", "Is a directory"},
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

}  // namespace
}  // namespace quorvane
