// SPDX-License-Identifier: Apache-2.0
// Read buffers that start on a page boundary. The kernel copies file data
// into user space several times slower on some processors when the
// destination sits a few bytes past a page boundary, where malloc puts a
// large block; `cat` aligns its buffer, and so must we to read as fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace quorvane {

inline constexpr size_t kPageSize = 4096;

struct FreePages {
    void operator()(uint8_t* p) const { std::free(p); }
};
using PageBuffer = std::unique_ptr<uint8_t[], FreePages>;

// At least `bytes` bytes (one at the least), from a page boundary.
inline PageBuffer AllocatePages(size_t bytes) {
    const size_t rounded = (bytes + kPageSize - 1) / kPageSize * kPageSize;
    void* p = std::aligned_alloc(kPageSize, rounded ? rounded : kPageSize);
    if (!p) throw std::bad_alloc();
    return PageBuffer(static_cast<uint8_t*>(p));
}

}  // namespace quorvane
