// SPDX-License-Identifier: Apache-2.0
#include "cli/json_out.h"

#include <array>
#include <cstdint>

namespace quorvane::cli {

namespace {

// What each byte below 0x80 becomes: 0 for itself, 'u' for \u00xx, or the
// letter after the backslash.
constexpr std::array<char, 128> kEscapes = [] {
    std::array<char, 128> escapes{};
    for (int c = 0; c < 0x20; ++c) escapes[c] = 'u';
    escapes['\b'] = 'b';
    escapes['\t'] = 't';
    escapes['\n'] = 'n';
    escapes['\f'] = 'f';
    escapes['\r'] = 'r';
    escapes['"'] = '"';
    escapes['\\'] = '\\';
    return escapes;
}();

bool IsPlain(uint8_t c) { return c < 0x80 && !kEscapes[c]; }

void AppendEscaped(JsonBuffer& out, uint8_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    const char letter = kEscapes[c];
    if (letter == 'u') {
        const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(text, text + sizeof text);
    } else {
        const char text[] = {'\\', letter};
        out.append(text, text + sizeof text);
    }
}

// The bytes of the UTF-8 sequence that starts at text[i], when they are one;
// otherwise minus the bytes to replace by one U+FFFD: the lead byte and the
// continuation bytes that still fitted it (the byte that broke it starts
// afresh, as in nlohmann's decoder).
int Utf8Sequence(std::string_view text, size_t i) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    const int extra = b0 >= 0xC2 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xF0 && b0 <= 0xF4 ? 3 : 0;
    if (extra == 0) return -1;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    const uint8_t low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= text.size()) return -k;  // cut short by the end
        const auto b = static_cast<uint8_t>(text[i + k]);
        if (k == 1 ? b < low || b > high : (b & 0xC0) != 0x80) return -k;
    }
    return extra + 1;
}

}  // namespace

void AppendJsonString(JsonBuffer& out, std::string_view text) {
    out.push_back('"');
    size_t i = 0;
    // Each turn passes a run of plain bytes, then one escape or one sequence.
    while (i < text.size()) {
        size_t plain = i;
        while (plain < text.size() && IsPlain(static_cast<uint8_t>(text[plain]))) ++plain;
        out.append(text.data() + i, text.data() + plain);
        i = plain;
        if (i == text.size()) break;
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            AppendEscaped(out, c);
            ++i;
            continue;
        }
        const int length = Utf8Sequence(text, i);
        if (length > 0) {
            out.append(text.data() + i, text.data() + i + length);
            i += static_cast<size_t>(length);
        } else {
            AppendRaw(out, "\xEF\xBF\xBD");
            i += static_cast<size_t>(-length);
        }
    }
    out.push_back('"');
}

std::string JsonString(std::string_view text) {
    JsonBuffer out;
    AppendJsonString(out, text);
    return fmt::to_string(out);
}

}  // namespace quorvane::cli
