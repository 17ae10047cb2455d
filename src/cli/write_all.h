// SPDX-License-Identifier: Apache-2.0
// Writes to a file descriptor, all of it.
#pragma once

#include <cerrno>
#include <string_view>

#include <unistd.h>

namespace quorvane::cli {

// Gives up only on an error other than an interruption (a closed pipe ends
// the program by SIGPIPE first, as for any writer).
inline void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace quorvane::cli
