// SPDX-License-Identifier: Apache-2.0
#include "cli/check_output.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/cli_sink.h"

namespace quorvane::cli {

namespace {

std::string JsonString(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void WriteCheckPlain(std::ostream& out, const CheckResult& result) {
    if (result)
        for (const check::Finding& f : result->All()) out << check::FindingLine(f) << '\n';
    out << check::VerdictLine(result) << '\n';
}

void WriteCheckJson(std::ostream& out, const CheckResult& result) {
    out << R"(,"findings":[)";
    if (result) {
        bool first = true;
        for (const check::Finding& f : result->All()) {
            out << (first ? "" : ",") << R"({"id":")" << check::IdName(f.id) << R"(","severity":")"
                << check::SeverityName(f.severity) << R"(","message":)" << JsonString(f.message);
            WriteSpansJson(out, f.spans);
            out << '}';
            first = false;
        }
    }
    out << R"(],"verdict":)";
    if (result)
        out << '"' << check::VerdictName(result->GetVerdict()) << '"';
    else
        out << "null";
}

int CheckStatus(const CheckResult& result) {
    if (!result) return 1;
    switch (result->GetVerdict()) {
        case check::Verdict::Sound: return 0;
        case check::Verdict::Warnings: return 3;
        case check::Verdict::Broken: break;
    }
    return 1;
}

void RecordCheck(const CheckResult& result, FileRecord& record) {
    record.status = CheckStatus(result);
    record.verdict = result ? std::string(check::VerdictName(result->GetVerdict())) : "not checked";
    if (!result) return;
    // Each kind of problem counts once a file: how many files have it.
    for (const check::Finding& f : result->All()) {
        const std::string_view id = check::IdName(f.id);
        if (std::find(record.findings.begin(), record.findings.end(), id) == record.findings.end())
            record.findings.emplace_back(id);
    }
}

}  // namespace quorvane::cli
