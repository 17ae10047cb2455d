// SPDX-License-Identifier: Apache-2.0
// A file's bytes read a page at a time, on demand, through a small cache:
// a view of a file of any size reads only the rows it paints. The file is
// opened read-only and without waiting (a FIFO or a device never blocks).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::gui {

class BytePages {
public:
    BytePages() = default;
    ~BytePages();
    BytePages(const BytePages&) = delete;
    BytePages& operator=(const BytePages&) = delete;

    // Reads `path` from now on; false (and no bytes) when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    int64_t Size() const { return size_; }
    // Up to `count` bytes from `offset` into `out`; the number read, fewer
    // at the end of the file or when it cannot be read.
    int64_t Read(int64_t offset, uint8_t* out, int64_t count);

private:
    static constexpr int64_t kPageSize = 4096;
    static constexpr size_t kPages = 16;
    struct Page {
        int64_t index = -1;
        int64_t filled = 0;
        uint64_t lastUse = 0;
        std::vector<uint8_t> bytes;
    };
    const Page& PageAt(int64_t index);

    int fd_ = -1;
    int64_t size_ = 0;
    uint64_t uses_ = 0;
    std::array<Page, kPages> pages_;
};

}  // namespace quorvane::gui
