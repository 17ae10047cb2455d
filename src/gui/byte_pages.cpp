// SPDX-License-Identifier: Apache-2.0
#include "gui/byte_pages.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::gui {

// Serves reads at any offset from a fixed set of cached pages over one open descriptor. Read
// splits a request at page boundaries, and PageAt finds each page or loads it over the least
// recently used one.
BytePages::~BytePages() { Close(); }

bool BytePages::Open(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    // The type is checked on the open descriptor, so it is that of the very file that will be
    // read.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) Close();
    size_ = fd_ >= 0 ? st.st_size : 0;
    return fd_ >= 0;
}

void BytePages::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    // No read asks for page -1, so a page of the old file cannot be taken for one of the next.
    for (Page& page : pages_) page.index = -1;
}

const BytePages::Page& BytePages::PageAt(int64_t index) {
    auto cached = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.index == index; });
    if (cached == pages_.end()) {
        cached = std::min_element(pages_.begin(), pages_.end(),
                                  [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        cached->bytes.resize(size_t(kPageSize));
        const ssize_t got = ::pread(fd_, cached->bytes.data(), size_t(kPageSize), index * kPageSize);
        cached->filled = std::max<ssize_t>(got, 0);
        cached->index = index;
    }
    cached->lastUse = ++uses_;
    return *cached;
}

int64_t BytePages::Read(int64_t offset, uint8_t* out, int64_t count) {
    if (fd_ < 0 || offset < 0) return 0;
    int64_t done = 0;
    while (done < count && offset + done < size_) {
        const int64_t at = offset + done;
        const Page& page = PageAt(at / kPageSize);
        // 4000 bytes from offset 5000 take 3192 from page 1, starting at 904, then 808 from page
        // 2.
        const int64_t from = at % kPageSize;
        const int64_t n = std::min(count - done, page.filled - from);
        if (n <= 0) break;  // shorter than it was: changed since it was opened
        std::memcpy(out + done, page.bytes.data() + from, size_t(n));
        done += n;
    }
    return done;
}

}  // namespace quorvane::gui
