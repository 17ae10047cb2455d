// SPDX-License-Identifier: Apache-2.0
// A fixed header record read in one piece: packed, little-endian signed
// numbers, one byte a character, 0 for every byte past the end of the file.
// It remembers where it was read, so every field it gives says where it sits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/reader_state.h"
#include "shell/span.h"

namespace quorvane {

template <size_t N>
struct Record {
    std::array<uint8_t, N> bytes{};
    int64_t at = 0;  // offset of bytes[0] in the file

    Field<uint8_t> u8(size_t off) const { return {bytes[off], Where(off, 1)}; }
    Field<int16_t> i16(size_t off) const { return {static_cast<int16_t>(u16(off)), Where(off, 2)}; }
    Field<uint16_t> u16(size_t off) const {
        return {static_cast<uint16_t>(bytes[off] | bytes[off + 1] << 8), Where(off, 2)};
    }
    Field<int32_t> i32(size_t off) const { return {static_cast<int32_t>(u32(off)), Where(off, 4)}; }
    Field<uint32_t> u32(size_t off) const {
        return {static_cast<uint32_t>(bytes[off]) | static_cast<uint32_t>(bytes[off + 1]) << 8 |
                    static_cast<uint32_t>(bytes[off + 2]) << 16 | static_cast<uint32_t>(bytes[off + 3]) << 24,
                Where(off, 4)};
    }
    // Big-endian reads, for formats whose records are stored that way.
    Field<uint16_t> u16be(size_t off) const {
        return {static_cast<uint16_t>(bytes[off] << 8 | bytes[off + 1]), Where(off, 2)};
    }
    Field<int16_t> i16be(size_t off) const { return {static_cast<int16_t>(u16be(off)), Where(off, 2)}; }
    Field<uint32_t> u32be(size_t off) const {
        return {static_cast<uint32_t>(bytes[off]) << 24 | static_cast<uint32_t>(bytes[off + 1]) << 16 |
                    static_cast<uint32_t>(bytes[off + 2]) << 8 | static_cast<uint32_t>(bytes[off + 3]),
                Where(off, 4)};
    }
    Field<int32_t> i32be(size_t off) const { return {static_cast<int32_t>(u32be(off)), Where(off, 4)}; }
    // A text field as stored, zero bytes included (the list cuts at the first).
    Field<std::string> text(size_t off, size_t n) const {
        return {std::string(reinterpret_cast<const char*>(bytes.data() + off), n), Where(off, n)};
    }
    // The bytes from `off` on, `n` of them, in the file.
    Span Where(size_t off, size_t n) const { return {at + static_cast<int64_t>(off), static_cast<int64_t>(n)}; }
};

// Reads the next N bytes of the open file `FileNum` as one record.
template <size_t N>
Record<N> ReadRecord(ReaderState& s) {
    Record<N> r;
    r.at = NextOffset(s);
    if (BinaryFile* f = s.File()) f->Read(r.bytes.data(), N);
    return r;
}

}  // namespace quorvane
