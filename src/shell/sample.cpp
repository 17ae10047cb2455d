// SPDX-License-Identifier: Apache-2.0
#include "shell/sample.h"

#include <algorithm>

namespace quorvane {

// Serves bytes of a file by 0-based offset, from memory where they are held and from the open file
// otherwise. The constructors set the size and the head. Look then clips a request to the size,
// tries the two held pieces in turn, and reads the rest into look_, which a later read overwrites.
Sample::Sample(std::span<const uint8_t> file)
    : memory_(file), size_(static_cast<int64_t>(file.size())), head_(file.first(std::min(file.size(), kHeadBytes))) {}

Sample::Sample(BinaryFile& file) : file_(&file), size_(file.Length()) { TakeHead({}); }

Sample::Sample(BinaryFile& file, const HeldBytes& held) : file_(&file), memory_(held), size_(file.Length()) {
    TakeHead(held.first);
}

void Sample::TakeHead(std::span<const uint8_t> held) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(size_, kHeadBytes));
    if (held.size() >= n) {
        head_ = ByteView(held.first(n));
        return;
    }
    file_->Seek(1);
    file_->Read(headBytes_.data(), n);
    head_ = ByteView(std::span<const uint8_t>(headBytes_.data(), n));
}

ByteView Sample::Look(int64_t offset, size_t n) {
    if (offset < 0 || offset >= size_) return ByteView();
    // 100 bytes at offset 4090 of a 4096-byte file become 6, so the read stays inside the file.
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), size_ - offset));
    // Bytes in memory are looked at in place; only the others are read.
    if (static_cast<size_t>(offset) + n <= memory_.first.size())
        return ByteView(memory_.first.subspan(static_cast<size_t>(offset), n));
    // The sign is tested before the cast, which would turn a negative distance into a huge index.
    const int64_t later = offset - memory_.laterAt;
    if (later >= 0 && static_cast<size_t>(later) + n <= memory_.later.size())
        return ByteView(memory_.later.subspan(static_cast<size_t>(later), n));
    if (n > lookRoom_) {
        look_ = std::make_unique_for_overwrite<uint8_t[]>(n);
        lookRoom_ = n;
    }
    // Seek counts from 1.
    file_->Seek(offset + 1);
    file_->Read(look_.get(), n);
    return ByteView(std::span<const uint8_t>(look_.get(), n));
}

}  // namespace quorvane
