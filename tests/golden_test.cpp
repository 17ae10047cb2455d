// SPDX-License-Identifier: Apache-2.0
// Files written by third-party tools, each beside NAME.expected: the lines and
// boxes the inspection must give, one a line (boxes as "[TITLE/icon] TEXT").
#include <gtest/gtest.h>

#include <filesystem>

#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

TEST(Golden, ThirdPartyFilesGiveTheirExpectedLines) {
    const auto files = test::ThirdPartyFiles();
    EXPECT_FALSE(files.empty());
    for (const auto& file : files) {
        fs::path expected = file;
        expected += ".expected";
        EXPECT_EQ(Joined(test::InspectFile(file).transcript), test::ReadFile(expected))
            << fs::relative(file, QUORVANE_FIXTURES);
    }
}

// Inputs that once made a fuzz target fail (scripts/fuzz), named with the
// ending of the reader they broke. They need no expected lines: each must
// only run to its end, which the sanitizer build checks byte by byte.
TEST(FuzzFindings, EachRunsToItsEnd) {
    const fs::path dir = fs::path(QUORVANE_FIXTURES) / "fuzz";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no fuzz finding kept";
    for (const auto& e : fs::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().filename().string());
        test::InspectFile(e.path());  // a fault or a sanitizer report ends the run here
    }
}

}  // namespace
}  // namespace quorvane
