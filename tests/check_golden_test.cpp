// SPDX-License-Identifier: Apache-2.0
// The check over the files third-party writers made: each beside NAME.check,
// the findings and verdict it must give; each cut short is broken where the
// cut is; each with bytes glued on says exactly those are trailing data.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/check_output.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// The check of `file` as `quorvane-info --check` prints it after the lines.
std::string CheckText(const fs::path& file) {
    const test::Checked c = test::CheckFile(file);
    std::ostringstream out;
    cli::CheckResult result;
    if (!c.verdict.empty()) {
        result.emplace();
        for (const check::Finding& f : c.findings) result->Add(f.id, f.severity, f.message, f.spans);
    }
    cli::WriteCheckPlain(out, result);
    return out.str();
}

std::string Name(const fs::path& file) { return fs::relative(file, QUORVANE_FIXTURES).string(); }

TEST(CheckGolden, ThirdPartyFilesGiveTheirExpectedFindings) {
    for (const auto& file : test::ThirdPartyFiles()) {
        fs::path expected = file;
        expected += ".check";
        ASSERT_TRUE(fs::exists(expected)) << Name(file) << " has no .check; it gives:\n" << CheckText(file);
        EXPECT_EQ(CheckText(file), test::ReadFile(expected)) << Name(file);
    }
}

TEST(CheckGolden, EachCutAtHalfIsBrokenWhereTheCutIs) {
    test::TempDir dir;
    for (const auto& file : test::ThirdPartyFiles()) {
        const std::string bytes = test::ReadFile(file);
        const auto cut = static_cast<int64_t>(bytes.size() / 2);
        const test::Checked c = test::CheckFile(dir.Write(file.filename().string(), bytes.substr(0, cut)));
        EXPECT_EQ(c.verdict, "broken") << Name(file);
        const bool reaches = std::any_of(c.findings.begin(), c.findings.end(), [&](const check::Finding& f) {
            return f.severity == check::Severity::Error && !f.spans.empty() && f.spans.Primary().End() >= cut;
        });
        EXPECT_TRUE(reaches) << Name(file) << " cut at " << cut;
    }
}

// A file its writer left broken (cut short) cannot say where it should have
// ended, so it is left out here; its .check says what is wrong.
bool BrokenByItsWriter(const fs::path& file) {
    fs::path expected = file;
    expected += ".check";
    return test::ReadFile(expected).ends_with("Verdict: broken\n");
}

TEST(CheckGolden, BytesGluedOnAreTrailingDataExactly) {
    test::TempDir dir;
    const std::string glued(97, 'Q');
    for (const auto& file : test::ThirdPartyFiles()) {
        if (BrokenByItsWriter(file)) continue;
        const std::string bytes = test::ReadFile(file);
        const test::Checked c = test::CheckFile(dir.Write(file.filename().string(), bytes + glued));
        const Span expected{static_cast<int64_t>(bytes.size()), 97};
        const bool said = std::any_of(c.findings.begin(), c.findings.end(), [&](const check::Finding& f) {
            return f.id == check::Id::TrailingData && f.spans.Primary() == expected;
        });
        EXPECT_TRUE(said) << Name(file);
    }
}

}  // namespace
}  // namespace quorvane
