// SPDX-License-Identifier: Apache-2.0
// --json's writer against nlohmann's dump, which earlier releases wrote with:
// the same bytes for every string, and for every committed fixture in every
// JSON mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/json_out.h"
#include "support/child_process.h"
#include "support/inspect.h"

namespace quorvane::cli {
namespace {

namespace fs = std::filesystem;

std::string ByNlohmann(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Every string of one and two bytes, and every string of up to four bytes
// over the bytes where UTF-8's ranges and JSON's escapes change: lead bytes
// that are never valid, those that narrow the second byte (E0, ED, F0, F4),
// the ends of the continuation range, control codes, the quote, the
// backslash and DEL.
TEST(JsonString, WritesEveryStringAsNlohmannDumpsIt) {
    std::vector<std::string> texts = {"", "plain text", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"};
    for (int a = 0; a < 256; ++a) {
        texts.emplace_back(1, static_cast<char>(a));
        for (int b = 0; b < 256; ++b) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    static constexpr char kEdges[] = "\x00\x08\x0C\x1F a\"\\\x7F\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF";
    const std::string edges(kEdges, sizeof kEdges - 1);
    for (char a : edges)
        for (char b : edges)
            for (char c : edges) {
                texts.push_back({a, b, c});
                for (char d : edges) texts.push_back({a, b, c, d});
            }
    for (const std::string& text : texts) ASSERT_EQ(JsonString(text), ByNlohmann(text)) << testing::PrintToString(text);
}

// Each line of `out` is one JSON object: parsed and dumped again by nlohmann
// with the options earlier releases wrote with, it must come out the same.
void ExpectNlohmannsBytes(const std::string& out, const std::string& mode) {
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const auto parsed = nlohmann::ordered_json::parse(line);
        ASSERT_EQ(line, parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << mode;
    }
    EXPECT_GT(count, 60) << mode;  // every fixture a reader serves, at least
}

// Every fixture, and a copy of one under a name that is not UTF-8 and holds
// control codes and quotes, in each JSON mode.
TEST(JsonString, EveryFixtureInEveryJsonModeIsWhatNlohmannWouldWrite) {
    test::TempDir dir;
    const fs::path gif = fs::path(QUORVANE_FIXTURES) / "gif";
    for (const auto& entry : fs::directory_iterator(gif))
        if (entry.path().extension() == ".gif") {
            fs::copy_file(entry.path(), dir.path() / ("odd \"\x01\t\xFF\xC3 name.gif"));
            break;
        }
    const std::vector<std::vector<std::string>> modes = {
        {"--json"}, {"--json", "--check", "--map"}, {"--json", "--identify"}, {"--json", "--by-content"}};
    for (const auto& mode : modes) {
        std::vector<std::string> args = mode;
        for (const char* more : {"-r", QUORVANE_FIXTURES}) args.emplace_back(more);
        args.push_back(dir.path().string());
        ExpectNlohmannsBytes(test::RunInfo(args).out, testing::PrintToString(mode));
    }
}

}  // namespace
}  // namespace quorvane::cli
