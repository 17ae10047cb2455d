// SPDX-License-Identifier: Apache-2.0
#include "cli/carve_extract.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/format.h"

namespace fs = std::filesystem;

namespace quorvane::cli {

namespace {

// Copies byte ranges of an open descriptor into new files of one folder, each under its final name
// only once complete. Open readies the folder; Write then fills a hidden temporary file through
// Copy and WriteWhole, hard links it to the target and removes the temporary name whatever the
// outcome. The helpers report failure as false plus errno, which Write must save before its later
// system calls change it.
constexpr size_t kCopyBlock = 1 << 20;

// Writes all of `bytes`; false with errno set on an error.
bool WriteWhole(int fd, const uint8_t* bytes, size_t n) {
    while (n > 0) {  // ends when all is written or on an error
        const ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A zero return sets no errno, so one is supplied for the caller's message.
            if (w == 0) errno = ENOSPC;
            return false;
        }
        bytes += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool Copy(int from, int64_t offset, int64_t size, int to) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyBlock]);
    for (int64_t done = 0; done < size;) {  // ends when `size` bytes are copied or on an error
        // The last block is cut to what remains: 1,500,000 bytes go as 1,048,576 and then 451,424.
        const size_t want = static_cast<size_t>(std::min<int64_t>(size - done, kCopyBlock));
        const ssize_t got = ::pread(from, buffer.get(), want, offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;  // the blob shrank under us
            return false;
        }
        if (!WriteWhole(to, buffer.get(), static_cast<size_t>(got))) return false;
        done += got;
    }
    return true;
}

}  // namespace

std::optional<Extractor> Extractor::Open(const std::string& dir, std::string& reason) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        reason = ec.message();
        return std::nullopt;
    }
    if (!fs::is_directory(dir, ec)) {
        reason = std::strerror(ENOTDIR);
        return std::nullopt;
    }
    return Extractor(dir);
}

Extractor::Outcome Extractor::Write(int fd, int64_t offset, int64_t size, const std::string& name,
                                    std::string& reason) const {
    const std::string target = dir_ + "/" + name;
    struct stat st {};
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (::lstat(target.c_str(), &st) == 0) return Outcome::Exists;
    std::string temporary = dir_ + "/." + name + ".XXXXXX";
    // mkostemp replaces the X's in place, so `temporary` then holds the real name that link and
    // unlink need.
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        reason = target + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    bool written = Copy(fd, offset, size, out);
    int error = errno;
    // close can report a late write error; an earlier copy error is kept instead.
    if (::close(out) != 0 && written) {
        written = false;
        error = errno;
    }
    // link, unlike rename, fails where the name was taken meanwhile.
    if (written && ::link(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        written = false;
    }
    ::unlink(temporary.c_str());
    if (written) return Outcome::Written;
    if (error == EEXIST) return Outcome::Exists;
    reason = target + ": " + std::strerror(error);
    return Outcome::Failed;
}

// Folders are dropped from the blob's path, so equal names in different folders give the same
// result for the same offset and ending.
std::string ExtractedName(const std::string& blobPath, int64_t offset, std::string_view ending) {
    return fs::path(blobPath).filename().string() + "-0x" + Hex(static_cast<uint64_t>(offset)) + "." +
           std::string(ending);
}

}  // namespace quorvane::cli
