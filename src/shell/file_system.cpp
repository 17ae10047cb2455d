// SPDX-License-Identifier: Apache-2.0
#include "shell/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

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

// Next character of UTF-8 text; a byte that starts no valid sequence stands
// for itself (above the Unicode range, so it matches only itself).
char32_t NextChar(std::string_view& text) {
    const auto b0 = static_cast<uint8_t>(text[0]);
    const int extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : 0;
    char32_t c = extra == 0 ? b0 : b0 & (0x3F >> extra);
    if (b0 >= 0x80 && (extra == 0 || text.size() <= static_cast<size_t>(extra))) {
        text.remove_prefix(1);
        return 0x110000 + b0;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return 0x110000 + b0;
        }
        c = c << 6 | (b & 0x3F);
    }
    text.remove_prefix(extra + 1);
    return c;
}

// Names compared as a case-blind file system would: letter by letter,
// lower-cased by the C.UTF-8 rules (ÉTÉ.PAL is été.pal).
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    auto lower = [](char32_t c) -> char32_t {
        if (c < 0x80) return static_cast<char32_t>(AsciiLower(static_cast<char>(c)));
        if (c >= 0x110000 || !utf8) return c;
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    };
    while (!a.empty() && !b.empty())
        if (lower(NextChar(a)) != lower(NextChar(b))) return false;
    return a.empty() && b.empty();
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
        if (SameIgnoringCase(it->path().filename().string(), name) && IsRegularFile(it->path()))
            return true;
    }
    return false;
}

}  // namespace quorvane
