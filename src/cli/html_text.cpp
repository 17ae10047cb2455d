// SPDX-License-Identifier: Apache-2.0
#include "cli/html_text.h"

#include <cstdint>

#include "shell/format.h"
#include "shell/sink.h"

namespace quorvane::cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at the start of `s` (never empty); returns the
// code point and sets `length`, or U+FFFD for a byte that starts none.
char32_t DecodeOne(std::string_view s, size_t& length) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = b(0);
    length = 1;
    if (lead < 0x80) return lead;
    const size_t need = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (need == 0 || s.size() < need) return kReplacement;
    char32_t cp = lead & (0x7F >> need);
    for (size_t i = 1; i < need; ++i) {
        if ((b(i) & 0xC0) != 0x80) return kReplacement;
        cp = cp << 6 | (b(i) & 0x3F);
    }
    const bool overlong = (need == 3 && cp < 0x800) || (need == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    length = need;
    return cp;
}

// Code points an HTML page may not carry as text.
bool Forbidden(char32_t cp) {
    return (cp >= 0x7F && cp <= 0x9F) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view text) {
    text = ShownText(text);
    while (!text.empty()) {
        size_t length = 0;
        char32_t cp = DecodeOne(text, length);
        text.remove_prefix(length);
        switch (cp) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            case '\t': out += '\t'; continue;
            default: break;
        }
        if (cp < 0x20) cp += 0x2400;
        else if (cp == 0x7F) cp = 0x2421;
        else if (Forbidden(cp)) cp = kReplacement;
        AppendUtf8(out, cp);
    }
}

}  // namespace quorvane::cli
