// SPDX-License-Identifier: Apache-2.0
// The byte primitives every walking reader uses. GetByte is inline and reads
// from the file's buffer: no system call and no virtual call per byte.
#pragma once

#include <cstdint>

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

// The same reads, also saying where they read.
inline Field<int16_t> GetByteField(ReaderState& s) {
    const int64_t at = NextOffset(s);
    return {GetByte(s), {at, 1}};
}
inline Field<int32_t> GetWordField(ReaderState& s) {
    const int64_t at = NextOffset(s);
    return {GetWord(s), {at, 2}};
}
inline Field<int32_t> GetLongField(ReaderState& s) {
    const int64_t at = NextOffset(s);
    return {GetLong(s), {at, 4}};
}

}  // namespace quorvane
