// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <array>
#include <zlib.h>

#include "carve/foreign_walks.h"

namespace quorvane::carve {

namespace {
constexpr size_t kPiece = 64 * 1024;  // what a pass over many bytes reads at once
}

// Clamps to the bytes there are: with Length() 100, off 96 and n 8, it reads 4 and returns 4.
// Outside the range it returns 0 and leaves `out` as it was.
size_t ForeignBytes::Read(int64_t off, uint8_t* out, size_t n) {
    if (off < 0 || off >= Length()) return 0;
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), Length() - off));
    file_->Seek(off + 1);
    file_->Read(out, n);
    Reached(off + static_cast<int64_t>(n));
    return n;
}

// Bytes past the end count as 0, because Read's count is ignored, so a walk must ask Has first
// where a zero would mislead it. `size` may be at most 8.
uint64_t ForeignBytes::Uint(int64_t off, int size, bool bigEndian) {
    std::array<uint8_t, 8> bytes{};
    Read(off, bytes.data(), static_cast<size_t>(size));
    uint64_t v = 0;
    // The bytes 12 34 give 0x1234 big-endian and 0x3412 little-endian.
    for (int i = 0; i < size; ++i)  // ends after `size` bytes
        v |= uint64_t{bytes[static_cast<size_t>(i)]} << (8 * (bigEndian ? size - 1 - i : i));
    return v;
}

bool ForeignBytes::Holds(int64_t off, std::string_view want) {
    std::array<uint8_t, 16> bytes{};
    // Without the Has test, the zeros left by a short read could match a NUL in `want`.
    if (want.size() > bytes.size() || !Has(static_cast<uint64_t>(off), want.size())) return false;
    Read(off, bytes.data(), want.size());
    // Where char is signed, 0x89 would be negative and never equal the byte without the cast.
    return std::equal(want.begin(), want.end(), bytes.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// Returns Length() when neither byte is found, so GzipEnd's + 1 then lands past the end, which
// DataStart's last test refuses.
int64_t ForeignBytes::FindEither(int64_t off, uint8_t a, uint8_t b) {
    if (off >= Length()) return Length();
    file_->Seek(off + 1);
    file_->SkipUntilEither(a, b);
    const int64_t at = std::min(file_->Offset(), Length());
    Reached(at);
    return at;
}

// Stops short at the end without saying so; PngEnd checks that the whole chunk is there first.
uint32_t ForeignBytes::Crc32(int64_t off, int64_t n) {
    std::array<uint8_t, kPiece> piece;
    uLong crc = crc32(0, nullptr, 0);
    while (n > 0) {  // ends when the `n` bytes are done, or at the end
        const size_t got = Read(off, piece.data(), static_cast<size_t>(std::min<int64_t>(n, kPiece)));
        if (got == 0) break;
        crc = crc32(crc, piece.data(), static_cast<uInt>(got));
        off += static_cast<int64_t>(got);
        n -= static_cast<int64_t>(got);
    }
    return static_cast<uint32_t>(crc);
}

bool ForeignBytes::AllZero(int64_t off, int64_t n) {
    std::array<uint8_t, kPiece> piece;
    while (n > 0) {  // ends when the `n` bytes are done, at the end, or at a byte not 0
        const size_t got = Read(off, piece.data(), static_cast<size_t>(std::min<int64_t>(n, kPiece)));
        // Running out of bytes counts as not zero, so padding that is cut off is not accepted.
        if (got == 0 || std::any_of(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got),
                                    [](uint8_t x) { return x != 0; }))
            return false;
        off += static_cast<int64_t>(got);
        n -= static_cast<int64_t>(got);
    }
    return true;
}

}  // namespace quorvane::carve
