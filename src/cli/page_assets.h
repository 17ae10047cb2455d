// SPDX-License-Identifier: Apache-2.0
// The style sheet and script every page carries inline, and those a page
// with the check's findings carries besides (from src/cli/page/).
#pragma once

#include <string_view>

namespace quorvane::cli {

extern const std::string_view kPageStyle;
extern const std::string_view kPageScript;
extern const std::string_view kCheckStyle;
extern const std::string_view kCheckScript;

}  // namespace quorvane::cli
