// SPDX-License-Identifier: Apache-2.0
// What a file was when its verdict was found. A file whose stamp differs
// now has changed since (or is another file under its name), and its
// verdict may no longer be true.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::gui {

struct FileStamp {
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;  // the inode's change: set by every write, whatever the modification time is set back to
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now, through a link; none when it cannot be looked at.
std::optional<FileStamp> StampOf(const std::string& path);

}  // namespace quorvane::gui
