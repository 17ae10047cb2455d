// SPDX-License-Identifier: Apache-2.0
// A check's findings and verdict in words, one line each, as quorvane-info
// --check prints them and the window lists them.
#pragma once

#include <optional>
#include <string>

#include "shell/check.h"

namespace quorvane::check {

// Where a finding is, as its line says it: "0x00001f00+4096" (the primary
// span); empty when it has no bytes.
std::string FindingPlace(const Finding& finding);
// "error: truncated at 0x00001f00+4096: MESSAGE", without a newline.
std::string FindingLine(const Finding& finding);
// "Verdict: broken"; "Verdict: not checked" when there are no findings to
// judge (the file could not be checked).
std::string VerdictLine(const std::optional<Findings>& findings);

}  // namespace quorvane::check
