// SPDX-License-Identifier: Apache-2.0
// The style sheet and script every page carries inline (from src/cli/page/).
#pragma once

#include <string_view>

namespace quorvane::cli {

extern const std::string_view kPageStyle;
extern const std::string_view kPageScript;

}  // namespace quorvane::cli
