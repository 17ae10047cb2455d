// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Feeds made-up files with .hrz names to the inspector and compares what it reports. The size
// decides, not the content: 184320 bytes give three fixed lines and no message, while the other
// sizes tried give a warning before the same lines. Paths that lead to no regular file end in one
// warning.
constexpr size_t kHrzSize = 184320;
const std::vector<std::string> kHrzLines = {"Image Width\t: 256", "Image Height\t: 240", "Bits per Pixel\t: 24"};

TEST(HrzInfo, RightSizeGivesTheThreeLinesWhateverTheBytes) {
    for (char fill : {'\0', '\xFF'}) {
        auto r = test::InspectBytes("tv.hrz", std::string(kHrzSize, fill));
        EXPECT_EQ(r.reader, "HrzInfo");
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.lines, kHrzLines);
    }
}

TEST(HrzInfo, WrongSizeWarnsFirstThenListsTheSame) {
    const std::vector<std::string> transcript = {"[Quorvane/warning] Not a HRZ file", kHrzLines[0], kHrzLines[1],
                                                 kHrzLines[2]};
    // One byte short and one byte over show that the size must match exactly; 0 and 3 cover an
    // empty and a tiny file.
    for (size_t size : {kHrzSize - 1, kHrzSize + 1, size_t{0}, size_t{3}}) {
        auto r = test::InspectBytes("TV.HRZ", std::string(size, 'x'));
        EXPECT_EQ(r.transcript, transcript) << size;
    }
}

TEST(HrzInfo, SizeIsThatOfTheFileALinkNames) {
    test::TempDir dir;
    const auto target = dir.Write("real.bin", std::string(kHrzSize, 'x'));
    // A link's own size is the length of the path it holds, so measuring the link instead of its
    // target would bring the wrong-size warning.
    fs::create_symlink(target, dir.path() / "link.hrz");
    auto r = test::InspectFile(dir.path() / "link.hrz");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.lines, kHrzLines);
}

// A name that is no regular file gets the program's one cannot-open warning
// and no lines; a FIFO is asked about without being opened, so nothing blocks.
TEST(HrzInfo, WhatIsNoRegularFileGetsOneWarningAndNoLines) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "folder.hrz");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.hrz").c_str(), 0600), 0);
    // The target is never created, so the link exists but following it fails just as a missing
    // file does.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.hrz");
    const struct {
        std::string name;
        std::string warning;
    } cases[] = {
        {"missing.hrz", "Cannot open missing.hrz: No such file or directory"},
        {"dangling.hrz", "Cannot open dangling.hrz: No such file or directory"},
        {"folder.hrz", "Cannot open folder.hrz: Is a directory"},
        {"pipe.hrz", "Cannot open pipe.hrz: Not a regular file"},
    };
    for (const auto& c : cases) {
        auto r = test::InspectFile(dir.path() / c.name);
        EXPECT_EQ(r.transcript, std::vector<std::string>{"[Quorvane/warning] " + c.warning});
    }
}

}  // namespace
}  // namespace quorvane
