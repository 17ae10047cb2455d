// SPDX-License-Identifier: Apache-2.0
// Questions about named files that are answered without opening them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The last component of `path`: what follows its last '/'.
std::string FileName(std::string_view path);

// Size in bytes of the regular file at `path` (symlinks followed), asked of
// the file system without opening it. Null with `reason` set ("No such file
// or directory", "Is a directory", "Not a regular file", ...) otherwise.
std::optional<int64_t> NamedFileSize(const std::string& path, std::string& reason);

// True when the folder of `path` holds an ordinary file whose name equals the
// last component of `path` up to the case of its letters: a regular
// file or a symlink to one, whose name does not start with a dot.
bool OrdinaryFileExistsAnyCase(const std::string& path);

}  // namespace quorvane
