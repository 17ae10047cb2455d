// SPDX-License-Identifier: Apache-2.0
// slow_open_fs: a read-only passthrough file system that waits 1 ms in every
// open, as a network mount does; for scripts/bench. quorvane-info is linked
// statically, so the wait has to sit in the file system, not in a preload.
// Usage: slow_open_fs SOURCE MOUNTPOINT [FUSE OPTIONS]   (fusermount3 -u MOUNTPOINT ends it)
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string source;

std::string Real(const char* path) { return source + path; }

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    return lstat(Real(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    DIR* dir = opendir(Real(path).c_str());
    if (!dir) return -errno;
    // Ends with the folder's last entry.
    while (const dirent* e = readdir(dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        if (fill(buf, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    usleep(1000);  // the round trip of a network file system
    const int fd = open(Real(path).c_str(), fi->flags);
    if (fd < 0) return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    const ssize_t n = pread(static_cast<int>(fi->fh), buf, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, fuse_file_info* fi) { return close(static_cast<int>(fi->fh)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: slow_open_fs SOURCE MOUNTPOINT [FUSE OPTIONS]\n");
        return 2;
    }
    char* real = realpath(argv[1], nullptr);
    if (!real) {
        perror(argv[1]);
        return 2;
    }
    source = real;
    free(real);
    fuse_operations ops{};
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.read = Read;
    ops.release = Release;
    argv[1] = argv[0];
    return fuse_main(argc - 1, argv + 1, &ops, nullptr);
}
