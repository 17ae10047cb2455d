// SPDX-License-Identifier: Apache-2.0
// --carve --extract DIR: each file found is written to DIR/NAME-OFFSET.EXT,
// whole or not at all, never over a file that is there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::cli {

class Extractor {
public:
    // Creates `dir` (and its parents) when missing. Null, with `reason`, when
    // it cannot be made or is no folder.
    static std::optional<Extractor> Open(const std::string& dir, std::string& reason);

    enum class Outcome { Written, Exists, Failed };
    // Copies `size` bytes from `offset` of `fd` to `name` in the folder,
    // through a temporary name there, so that only whole files appear. On
    // Exists nothing is written; on Failed (a full disk, a read or write
    // error) no part is left and `reason` says why.
    Outcome Write(int fd, int64_t offset, int64_t size, const std::string& name, std::string& reason) const;
    const std::string& Dir() const { return dir_; }

private:
    explicit Extractor(std::string dir) : dir_(std::move(dir)) {}
    std::string dir_;
};

// "card.img-0x1f400.jpg": the blob's name, the offset in hexadecimal, the ending.
std::string ExtractedName(const std::string& blobPath, int64_t offset, std::string_view ending);

}  // namespace quorvane::cli
