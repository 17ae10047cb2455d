// The byte primitives every walking reader uses. GetByte is inline and reads
// from the file's buffer: no system call and no virtual call per byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/reader_state.h"

namespace quorvane {

// Next byte of `FileNum`, 0..255, also kept in `OneChar`; 0 past the end or
// once the file is closed.
inline int16_t GetByte(ReaderState& s) {
    BinaryFile* f = s.File();
    const uint8_t b = f ? f->GetByte() : 0;
    s.OneChar = static_cast<char8_t>(b);
    return b;
}

// Next 16-bit word in `IntelOrder`, 0..65535.
inline int32_t GetWord(ReaderState& s) {
    const int32_t b1 = GetByte(s);
    const int32_t b2 = GetByte(s);
    return s.IntelOrder ? b1 + 256 * b2 : 256 * b1 + b2;
}

// Next signed 32-bit number in `IntelOrder`. A read on a file number that is
// not open shows the failure in a box and keeps the byte before it.
int32_t GetLong(ReaderState& s);

// Signed big-endian value of the first and last of two characters.
int16_t CnvtInt(std::string_view two);
// Unsigned big-endian value of four characters.
uint32_t CnvtLong(std::string_view four);

}  // namespace quorvane
