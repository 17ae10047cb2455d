// SPDX-License-Identifier: Apache-2.0
#include "shell/check_text.h"

#include "shell/offsets_column.h"

namespace quorvane::check {

std::string FindingPlace(const Finding& finding) {
    if (finding.spans.empty()) return {};
    std::string place = OffsetsColumn(finding.spans);
    // Keeps the column's text up to its first space, or all of it when there is none.
    return place.substr(0, place.find(' '));
}

std::string FindingLine(const Finding& finding) {
    std::string line = std::string(SeverityName(finding.severity)) + ": " + std::string(IdName(finding.id));
    if (!finding.spans.empty()) line += " at " + FindingPlace(finding);
    return line + ": " + finding.message;
}

// Null findings differ from an empty set: the first reads as not checked, the second as sound.
std::string VerdictLine(const std::optional<Findings>& findings) {
    return "Verdict: " + (findings ? std::string(VerdictName(findings->GetVerdict())) : std::string("not checked"));
}

}  // namespace quorvane::check
