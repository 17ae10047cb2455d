// SPDX-License-Identifier: Apache-2.0
#include "gui/file_stamp.h"

#include <sys/stat.h>

namespace quorvane::gui {

namespace {
// Seconds are widened to 64 bits before multiplying: 2 s and 5 ns make 2,000,000,005. The
// nanoseconds let writes within one second differ.
int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }
}  // namespace

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{int64_t(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), uint64_t(st.st_ino),
                     uint64_t(st.st_dev)};
}

}  // namespace quorvane::gui
