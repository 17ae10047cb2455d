// SPDX-License-Identifier: Apache-2.0
// Shared by the benchmarks: big files made at run time under /tmp and removed
// again, a plain read to compare with, a sink that drops everything.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/info_command.h"
#include "shell/page_buffer.h"
#include "shell/sink.h"

namespace quorvane::bench {

class NullSink : public Sink {
public:
    void AppendLine(const Line&) override { ++lines; }
    void ShowMessage(std::string_view, Icon, std::string_view, const Spans&) override {}
    int64_t lines = 0;
};

// A file written once by `write(out)` and removed when the object goes.
class BigFile {
public:
    using Writer = std::function<void(std::FILE*)>;
    BigFile(const std::string& name, const Writer& write)
        : path_("/tmp/quorvane-bench-" + std::to_string(::getpid()) + "-" + name) {
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (!out) throw std::runtime_error("cannot create " + path_);
        write(out);
        std::fclose(out);
    }
    ~BigFile() { std::remove(path_.c_str()); }
    BigFile(const BigFile&) = delete;
    BigFile& operator=(const BigFile&) = delete;

    const std::string& path() const { return path_; }
    int64_t size() const {
        int fd = ::open(path_.c_str(), O_RDONLY);
        const int64_t n = ::lseek(fd, 0, SEEK_END);
        ::close(fd);
        return n;
    }

private:
    std::string path_;
};

// The baseline: the whole file read in 256 KiB pieces, the reader's own buffer
// size, into a page-aligned buffer as `cat` reads (a vector's place can make
// the kernel's copy several times slower, and the reference with it).
inline int64_t PlainRead(const std::string& path) {
    static const PageBuffer buf = AllocatePages(256 * 1024);
    int fd = ::open(path.c_str(), O_RDONLY);
    int64_t total = 0;
    for (ssize_t got; (got = ::read(fd, buf.get(), 256 * 1024)) > 0;) total += got;
    ::close(fd);
    benchmark::DoNotOptimize(buf.get());
    return total;
}

// One inspection through the Info command; returns the lines listed.
inline int64_t Inspect(const std::string& path) {
    NullSink sink;
    ReaderState state(sink);
    InspectPath(state, path);
    return sink.lines;
}

}  // namespace quorvane::bench
