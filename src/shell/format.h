// SPDX-License-Identifier: Apache-2.0
// The value forms of the list: general numbers, hexadecimal, file text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/span.h"

namespace quorvane {

// A text for the list with the bytes of the file it was made from. Joined
// texts keep the spans of every part that had any, in order.
struct SpannedText {
    std::string text;
    Spans spans;
};

inline SpannedText& operator+=(SpannedText& a, std::string_view b) {
    a.text += b;
    return a;
}
inline SpannedText& operator+=(SpannedText& a, const SpannedText& b) {
    a.text += b.text;
    a.spans.Add(b.spans);
    return a;
}
inline SpannedText operator+(SpannedText a, std::string_view b) { return std::move(a += b); }
inline SpannedText operator+(std::string_view a, SpannedText b) {
    // Built front to back: an insert at the front would move the text and often grow it twice.
    std::string text;
    text.reserve(a.size() + b.text.size());
    text.append(a).append(b.text);
    b.text = std::move(text);
    return b;
}
inline SpannedText operator+(SpannedText a, const SpannedText& b) { return std::move(a += b); }

// General number form: decimal, minus sign when negative, nothing else.
template <class Int>
std::string Num(Int v) {
    return std::to_string(v);
}
template <class Int>
SpannedText Num(const Field<Int>& v) {
    return {Num(v.value), v.span};
}

// Upper-case hexadecimal without prefix or leading zeros; negative numbers of
// 16 or 32 bits show as their two's complement digits.
std::string Hex(uint64_t v);
inline std::string Hex16(int16_t v) { return Hex(static_cast<uint16_t>(v)); }
inline std::string Hex32(int32_t v) { return Hex(static_cast<uint32_t>(v)); }
template <class Int>
SpannedText Hex(const Field<Int>& v) {
    return {Hex(static_cast<uint64_t>(v.value)), v.span};
}
inline SpannedText Hex32(const Field<int32_t>& v) { return {Hex32(v.value), v.span}; }

// Lower-cases A..Z only: file endings and names are compared byte by byte.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

// Bytes of a file read as Windows-1252 text, turned into UTF-8. Zero bytes
// are kept: the list shows a line up to its first one.
std::string FileText(std::string_view bytes);
inline SpannedText FileText(const Field<std::string>& bytes) { return {FileText(bytes.value), bytes.span}; }

}  // namespace quorvane
