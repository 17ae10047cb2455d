// SPDX-License-Identifier: Apache-2.0
// A name that is not UTF-8 cannot stand in a JSON string: its object keeps
// "path" with those bytes replaced, and adds "path_bytes", the exact name in
// base64, so that a consumer can open the file again.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

bool IsUtf8(std::string_view text);
// Standard base64 (RFC 4648), padded.
std::string Base64(std::string_view bytes);

}  // namespace quorvane::cli
