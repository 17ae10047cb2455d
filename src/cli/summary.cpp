// SPDX-License-Identifier: Apache-2.0
#include "cli/summary.h"

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace quorvane::cli {

namespace {

// Counts file records under their names and writes the totals as a table or as one line of JSON.
// Add is the only place the counts change; WriteTable and WriteJson only read them, so they may
// run at any point and more than once. The names below tie both ends together: Add counts an
// outcome under its name here, and the writers look the same name up again.
constexpr std::array<std::pair<Outcome, std::string_view>, 3> kOutcomeNames = {{
    {Outcome::Clean, "clean"},
    {Outcome::Warnings, "warnings"},
    {Outcome::NotOpened, "unopened"},
}};

// No reader ran, or the bytes point to none.
constexpr std::string_view kNone = "none";

// An outcome without a row in the table gets an empty name. It would be counted under that, and
// neither writer would list it, so a new Outcome needs a row too.
std::string_view OutcomeName(Outcome outcome) {
    for (const auto& [o, name] : kOutcomeNames)
        if (o == outcome) return name;
    return {};
}

// The maps compare with std::less<>, so the lookup takes the view as it is; a string is built only
// the first time a key is seen.
void Count(std::map<std::string, uint64_t, std::less<>>& counts, std::string_view key) {
    auto it = counts.find(key);
    if (it == counts.end()) it = counts.emplace(std::string(key), 0).first;
    ++it->second;
}

template <typename Counts>
void WriteSection(std::ostream& out, std::string_view heading, const Counts& counts) {
    if (counts.empty()) return;
    out << '\n' << heading << '\n';
    for (const auto& [key, n] : counts) {
        char row[64];
        std::snprintf(row, sizeof row, "%12llu  ", static_cast<unsigned long long>(n));
        out << row << key << '\n';
    }
}

}  // namespace

void Summary::Add(const FileRecord& r) {
    ++files_;
    Count(outcomes_, OutcomeName(r.outcome));
    if (!identify_) Count(readers_, r.reader.empty() ? kNone : r.reader);
    // A file read by "gif" whose bytes point to "jpeg" counts once under "jpeg"; if its bytes are
    // not recognised, it counts under "none".
    const bool differs = identify_ || (r.contentKnown && r.outcome != Outcome::NotOpened && r.content != r.reader);
    if (differs) Count(content_, r.content.empty() ? kNone : r.content);
    if (r.verdict) Count(verdicts_, *r.verdict);
    for (const auto& id : r.findings) Count(findings_, id);
}

uint64_t Summary::OutcomeCount(std::string_view name) const {
    const auto it = outcomes_.find(name);
    return it == outcomes_.end() ? 0 : it->second;
}

void Summary::WriteTable(std::ostream& out) const {
    char row[64];
    std::snprintf(row, sizeof row, "%12llu  ", static_cast<unsigned long long>(files_));
    out << "Summary\n" << row << "files\n";
    // In the order of the outcomes, not of their names.
    out << "\nOutcome\n";
    for (const auto& [o, name] : kOutcomeNames) {
        std::snprintf(row, sizeof row, "%12llu  ", static_cast<unsigned long long>(OutcomeCount(name)));
        out << row << name << '\n';
    }
    WriteSection(out, "Reader", readers_);
    WriteSection(out, identify_ ? "Content" : "Content, where the bytes point to another reader", content_);
    WriteSection(out, "Verdict", verdicts_);
    WriteSection(out, "Finding", findings_);
}

void Summary::WriteJson(std::ostream& out) const {
    nlohmann::ordered_json s;
    s["files"] = files_;
    nlohmann::ordered_json outcomes = nlohmann::ordered_json::object();
    for (const auto& [o, name] : kOutcomeNames) outcomes[std::string(name)] = OutcomeCount(name);
    s["outcomes"] = outcomes;
    if (!identify_) s["readers"] = readers_;
    s[identify_ ? "content" : "content_differs"] = content_;
    if (!verdicts_.empty()) s["verdicts"] = verdicts_;
    if (!findings_.empty()) s["findings"] = findings_;
    // With `replace`, bytes in a name that are not UTF-8 become the replacement character; the
    // default handler would throw.
    out << nlohmann::ordered_json{{"summary", s}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
}

}  // namespace quorvane::cli
