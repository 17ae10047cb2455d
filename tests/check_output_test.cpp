// SPDX-License-Identifier: Apache-2.0
// What quorvane-info says of a check: the findings lines, the verdict line,
// the JSON keys and the exit status, from findings a check of our own gives.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/check_output.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using check::Id;
using check::Severity;
using nlohmann::json;

// A picture of four bytes; the check is told nothing else about the file.
void FourBytePicture(check::CheckState& c) {
    // EndsAt is reached only when all four bytes are there, so a short file yields the truncated
    // finding alone.
    if (c.Need("the picture", 0, 4)) c.EndsAt(4);
}

cli::CheckResult CheckedBytes(const std::string& bytes) {
    test::TempDir dir;
    // The path lies in `dir`, a local that outlives the CheckPath call, so the file is there while
    // it is checked.
    return check::CheckPath(dir.Write("x.bin", bytes).string(), FourBytePicture, nullptr);
}

std::string Plain(const cli::CheckResult& result) {
    std::ostringstream out;
    cli::WriteCheckPlain(out, result);
    return out.str();
}

std::string Json(const cli::CheckResult& result) {
    std::ostringstream out;
    cli::WriteCheckJson(out, result);
    return out.str();
}

TEST(CheckOutput, PlainSaysEachFindingAtItsPrimarySpanThenTheVerdict) {
    // Six bytes against a four-byte picture leave 2 over at offset 4, hence 0x00000004+2. For "PI"
    // the span is the range asked for, 0+4, not the 2 bytes present. The bytes come from string
    // literals, so a case holding a NUL would be cut short there.
    const struct {
        std::string bytes;
        std::string plain;
        int status;
    } cases[] = {
        {"PICT", "Verdict: sound\n", 0},
        {"PICT\x01\x02", "warning: trailing-data at 0x00000004+2: 2 bytes after the end of the picture at 0x4\n"
                   "Verdict: warnings\n", 3},
        {"PI", "error: truncated at 0x00000000+4: the picture runs past the end of the file: 4 bytes from 0x0 "
               "expected, 2 present\n"
               "Verdict: broken\n", 1},
    };
    for (const auto& c : cases) {
        const auto result = CheckedBytes(c.bytes);
        EXPECT_EQ(Plain(result), c.plain) << c.bytes;
        EXPECT_EQ(cli::CheckStatus(result), c.status) << c.bytes;
    }
}

TEST(CheckOutput, AFindingWithoutBytesHasNoPlace) {
    check::Findings f;
    // No severity is passed here or for Padding; both print as notes, and notes leave the verdict
    // sound.
    f.Add(Id::Unusual, "an unusual choice");
    // Plain text shows just the first span, 16 as 0x00000010; the one at 0x1F00 must not appear.
    f.Add(Id::Padding, "two places", Spans{Span{16, 2}, Span{0x1F00, 4096}});
    EXPECT_EQ(Plain(f), "note: unusual: an unusual choice\nnote: padding at 0x00000010+2: two places\nVerdict: sound\n");
}

TEST(CheckOutput, JsonGivesTheFindingsThenTheVerdict) {
    check::Findings f;
    f.Add(Id::BadValue, Severity::Error, "say \"no\"", Spans{Span{3, 1}, Span{8, 2}});
    f.Add(Id::Unusual, "plain");
    // The output is a fragment that starts with a comma, to follow earlier keys in an open object.
    // Spans are [offset, length] pairs, and a finding without any has no "spans" key.
    EXPECT_EQ(Json(f), R"(,"findings":[{"id":"bad-value","severity":"error","message":"say \"no\"",)"
                       R"("spans":[[3,1],[8,2]]},{"id":"unusual","severity":"note","message":"plain"}],)"
                       R"("verdict":"broken")");
    // Empty findings mean checked and sound, unlike the empty CheckResult in the next test.
    EXPECT_EQ(Json(check::Findings{}), R"(,"findings":[],"verdict":"sound")");
}

TEST(CheckOutput, AFileThatCouldNotBeCheckedHasNoVerdictAndFails) {
    const cli::CheckResult none;
    EXPECT_EQ(Plain(none), "Verdict: not checked\n");
    EXPECT_EQ(Json(none), R"(,"findings":[],"verdict":null)");
    // Status 1 is shared with a broken file; the verdict text tells the two apart.
    EXPECT_EQ(cli::CheckStatus(none), 1);
    EXPECT_FALSE(check::CheckPath("/nonexistent/x.bin", FourBytePicture, nullptr));
}

}  // namespace
}  // namespace quorvane
