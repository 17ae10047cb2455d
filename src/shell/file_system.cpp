#include "shell/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

#include "shell/format.h"

namespace quorvane {

namespace fs = std::filesystem;

std::string FileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<int64_t> NamedFileSize(const std::string& path, std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "Not a regular file";
        return std::nullopt;
    }
    return static_cast<int64_t>(st.st_size);
}

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

// Follows symlinks, so one that points nowhere is no file.
bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

bool OrdinaryFileExistsAnyCase(const std::string& path) {
    const std::string name = FileName(path);
    // A dot file is hidden whatever the case of the rest of its name.
    if (name.empty() || name.front() == '.') return false;
    if (IsRegularFile(path)) return true;  // the usual case needs no listing

    const auto slash = path.rfind('/');
    const fs::path folder = slash == std::string::npos ? fs::path(".") : fs::path(path.substr(0, slash + 1));
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameIgnoringAsciiCase(it->path().filename().string(), name) && IsRegularFile(it->path()))
            return true;
    }
    return false;
}

}  // namespace quorvane
