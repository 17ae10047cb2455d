// SPDX-License-Identifier: Apache-2.0
// What a recogniser may look at in a file: its size, its first bytes, and
// further bytes only where a check asks for them, in looks of bounded size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "shell/binary_file.h"
#include "shell/byte_view.h"

namespace quorvane {

class Sample {
public:
    static constexpr size_t kHeadBytes = 4096;

    // The whole file already in memory.
    explicit Sample(std::span<const uint8_t> file);
    // An open file: its first bytes are read now, the rest only by Look().
    explicit Sample(BinaryFile& file);
    // The same, with bytes of the file already in memory (`held`, which must
    // outlive it): they are not read again.
    Sample(BinaryFile& file, const HeldBytes& held);
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    int64_t Size() const { return size_; }
    // The first kHeadBytes bytes, fewer in a smaller file.
    const ByteView& Head() const { return head_; }
    // Up to `n` bytes from the 0-based `offset`, fewer where the file ends.
    // The view lasts until the next Look.
    ByteView Look(int64_t offset, size_t n);

private:
    void TakeHead(std::span<const uint8_t> held);
    BinaryFile* file_ = nullptr;
    HeldBytes memory_;  // the file's bytes in memory: all of them, or those held
    int64_t size_ = 0;
    std::array<uint8_t, kHeadBytes> headBytes_;  // filled only as far as the head reaches
    ByteView head_;
    std::unique_ptr<uint8_t[]> look_;  // the last Look's bytes: each is read whole, so none is cleared first
    size_t lookRoom_ = 0;
};

}  // namespace quorvane
