// SPDX-License-Identifier: Apache-2.0
// How far each kind of foreign file is seen to go: its walk reads its own
// structure from its start and returns the end of the last part that held
// (0 when none did, and so it is not one). Each walk ends on any bytes: it
// steps forward through the file, and the file ends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "shell/binary_file.h"

namespace quorvane::carve {

// A foreign file's bytes from its start, offsets from 0; bytes past the end
// read as 0. Remembers how far its walk read, which is what the walk cost.
class ForeignBytes {
public:
    ForeignBytes(int fd, int64_t at, int64_t length, std::span<const uint8_t> held)
        : file_(BinaryFile::Window(fd, at, length, held)) {}

    int64_t Length() const { return file_->Length(); }
    int64_t Far() const { return far_; }
    // True when the `n` bytes at `off` are all there.
    bool Has(uint64_t off, uint64_t n) const {
        return off <= static_cast<uint64_t>(Length()) && n <= static_cast<uint64_t>(Length()) - off;
    }
    // Up to `n` bytes at `off` into `out`; returns how many were there.
    size_t Read(int64_t off, uint8_t* out, size_t n);
    // An unsigned number of `size` bytes (at most 8) at `off`.
    uint64_t Uint(int64_t off, int size, bool bigEndian);
    uint8_t U8(int64_t off) { return static_cast<uint8_t>(Uint(off, 1, false)); }
    uint32_t Le32(int64_t off) { return static_cast<uint32_t>(Uint(off, 4, false)); }
    uint32_t Be32(int64_t off) { return static_cast<uint32_t>(Uint(off, 4, true)); }
    bool Holds(int64_t off, std::string_view bytes);
    // The offset of the first `a` or `b` at or after `off`; Length() if none.
    int64_t FindEither(int64_t off, uint8_t a, uint8_t b);
    // The CRC-32 of the `n` bytes at `off`, which must be there.
    uint32_t Crc32(int64_t off, int64_t n);
    bool AllZero(int64_t off, int64_t n);

private:
    void Reached(int64_t end) { far_ = std::max(far_, end); }
    std::unique_ptr<BinaryFile> file_;
    int64_t far_ = 0;
};

int64_t ElfEnd(ForeignBytes& b);
int64_t PngEnd(ForeignBytes& b);
int64_t ZipEnd(ForeignBytes& b);
int64_t GzipEnd(ForeignBytes& b);
int64_t PdfEnd(ForeignBytes& b);
int64_t RiffEnd(ForeignBytes& b);

}  // namespace quorvane::carve
