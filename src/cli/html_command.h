// SPDX-License-Identifier: Apache-2.0
// quorvane-info --html: one file inspected and written out as an HTML page.
#pragma once

#include <ostream>
#include <string>

namespace quorvane::cli {

// Inspects `path` and writes its page to `out`; returns the number of warnings
// the inspection showed.
int InspectHtml(const std::string& path, std::ostream& out);

}  // namespace quorvane::cli
