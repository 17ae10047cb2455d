// SPDX-License-Identifier: Apache-2.0
// quorvane-info --html: one file inspected and written out as an HTML page.
#pragma once

#include <ostream>
#include <string>

namespace quorvane::cli {

// Inspects `path` and writes its page to `out`, with the check's findings
// when `check`; returns the exit status: 1 when the listing showed a warning,
// or with `check` the check's status (0 sound, 3 warnings, 1 broken or not
// checked). Why a file could not be checked goes to `err`.
int InspectHtml(const std::string& path, bool check, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli
