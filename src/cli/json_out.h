// SPDX-License-Identifier: Apache-2.0
// JSON text as --json writes it, built in a buffer with fmt: compact, with
// strings escaped byte for byte as nlohmann's dump(-1, ' ', false,
// error_handler_t::replace) escapes them, which earlier releases wrote, so
// that their output and ours compare equal.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace quorvane::cli {

using JsonBuffer = fmt::memory_buffer;

// `text` as a JSON string, quotes included: '"', '\' and the control codes
// escaped (\b \t \n \f \r, the others as \u00xx), everything else as it is,
// except that each stretch of bytes that is not UTF-8 (the longest start of
// a sequence that could still have been valid, or one byte) becomes U+FFFD.
void AppendJsonString(JsonBuffer& out, std::string_view text);
std::string JsonString(std::string_view text);

template <class... Args>
void AppendJson(JsonBuffer& out, fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(fmt::appender(out), format, std::forward<Args>(args)...);
}

inline void AppendRaw(JsonBuffer& out, std::string_view text) { out.append(text.data(), text.data() + text.size()); }

// A number as JSON writes it, without parsing a format: walks write millions.
inline void AppendNumber(JsonBuffer& out, int64_t n) {
    const fmt::format_int text(n);
    out.append(text.data(), text.data() + text.size());
}

// Hands what `buffer` holds to `to` and empties it.
inline void WriteOut(std::ostream& to, JsonBuffer& buffer) {
    to.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
}

}  // namespace quorvane::cli
