// SPDX-License-Identifier: Apache-2.0
// What quorvane-info says of a file's check: the findings after its lines,
// then the verdict, as plain text or as the keys of its JSON object.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/summary.h"
#include "shell/check.h"
#include "shell/check_text.h"

namespace quorvane::cli {

// The findings of one file, or null when it could not be checked (it cannot
// be opened, or no reader serves it).
using CheckResult = std::optional<check::Findings>;

using check::FindingPlace;

// "error: truncated at 0x00001f00+4096: MESSAGE" a finding, then
// "Verdict: broken".
void WriteCheckPlain(std::ostream& out, const CheckResult& result);
// `,"findings":[...],"verdict":"broken"`, the verdict null when not checked.
void WriteCheckJson(std::ostream& out, const CheckResult& result);

// The exit status the check gives a file: 0 sound, 3 warnings, 1 broken or
// not checked.
int CheckStatus(const CheckResult& result);
// What the summary counts of a check, and the file's exit status by it.
void RecordCheck(const CheckResult& result, FileRecord& record);
// The status of a run from those of its files: the worst, 1 before 3.
inline int WorseStatus(int a, int b) { return a == 1 || b == 1 ? 1 : a == 3 || b == 3 ? 3 : 0; }

}  // namespace quorvane::cli
