// SPDX-License-Identifier: Apache-2.0
#include "cli/check_output.h"

#include <algorithm>

#include "cli/cli_sink.h"
#include "cli/json_out.h"

namespace quorvane::cli {

// Turns one optional check result into plain text, JSON keys, an exit status or a summary record.
// An empty result means the file was not checked: both writers still give a verdict but no
// findings, and its status is 1. RecordCheck takes its status from CheckStatus, so the summary and
// the exit status agree.
void WriteCheckPlain(std::ostream& out, const CheckResult& result) {
    if (result)
        for (const check::Finding& f : result->All()) out << check::FindingLine(f) << '\n';
    out << check::VerdictLine(result) << '\n';
}

void WriteCheckJson(std::ostream& out, const CheckResult& result) {
    JsonBuffer json;
    // Starts with a comma because these keys continue an object that already has members; its
    // closing brace is left to the caller.
    AppendRaw(json, R"(,"findings":[)");
    if (result) {
        const char* separator = "";
        for (const check::Finding& f : result->All()) {
            // Doubled braces are the format string's escape for one literal brace.
            AppendJson(json, R"({}{{"id":"{}","severity":"{}","message":)", separator, check::IdName(f.id),
                       check::SeverityName(f.severity));
            AppendJsonString(json, f.message);
            AppendSpansJson(json, f.spans);
            json.push_back('}');
            separator = ",";
        }
    }
    AppendRaw(json, R"(],"verdict":)");
    if (result)
        AppendJson(json, R"("{}")", check::VerdictName(result->GetVerdict()));
    else
        AppendRaw(json, "null");
    WriteOut(out, json);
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
        // Three findings with the same id leave one entry in the record, kept in order of first
        // appearance.
        if (std::find(record.findings.begin(), record.findings.end(), id) == record.findings.end())
            record.findings.emplace_back(id);
    }
}

}  // namespace quorvane::cli
