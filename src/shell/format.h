// The value forms of the list: general numbers, hexadecimal, file text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// General number form: decimal, minus sign when negative, nothing else.
template <class Int>
std::string Num(Int v) {
    return std::to_string(v);
}

// Upper-case hexadecimal without prefix or leading zeros; negative numbers of
// 16 or 32 bits show as their two's complement digits.
std::string Hex(uint64_t v);
inline std::string Hex16(int16_t v) { return Hex(static_cast<uint16_t>(v)); }
inline std::string Hex32(int32_t v) { return Hex(static_cast<uint32_t>(v)); }

// Lower-cases A..Z only: file endings and names are compared byte by byte.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of a file read as Windows-1252 text, turned into UTF-8. Zero bytes
// are kept: the list shows a line up to its first one.
std::string FileText(std::string_view bytes);

}  // namespace quorvane
