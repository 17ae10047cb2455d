// SPDX-License-Identifier: Apache-2.0
#include "shell/format.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace quorvane {

std::string Hex(uint64_t v) {
    // Room for the sixteen digits of the largest 64-bit value and the closing zero; with less,
    // snprintf would cut long numbers short.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%" PRIX64, v);
    return buf;
}

namespace {
// Windows-1252 0x80..0x9F; the five undefined bytes keep their C1 code point.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 02 and 2C and comes out as E2 82 AC.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FileText(std::string_view bytes) {
    std::string out;
    // Enough for plain ASCII; bytes from 0x80 up become two or three, so the string may still
    // grow.
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table range
        // without this cast.
        const auto b = static_cast<uint8_t>(ch);
        // Outside 0x80..0x9F a byte's value already is its code point.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

}  // namespace quorvane
