// SPDX-License-Identifier: Apache-2.0
// Text from files made safe for an HTML page.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

// Appends `text` as the window shows it (up to its first code 0), escaped for
// HTML content and attributes. Bytes that are no UTF-8 become U+FFFD, as the
// window shows them; control characters become their visible pictures
// (U+2400...), since HTML may not carry them.
void AppendHtmlText(std::string& out, std::string_view text);

}  // namespace quorvane::cli
