// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: the input is a blob, carved as --carve --sector 1 carves
// it, so every offset is a candidate for every format. Each file found must
// lie inside the blob, come in offset order, and (but for one inside another)
// end before the next begins.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "carve/carver.h"

namespace {

[[noreturn]] void Fail(const char* what, int64_t offset, int64_t size) {
    std::fprintf(stderr, "quorvane fuzz: %s: file at %lld of %lld bytes\n", what, static_cast<long long>(offset),
                 static_cast<long long>(size));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorvane;
    static const int fd = memfd_create("quorvane-fuzz-blob", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("quorvane fuzz: blob");
        std::abort();
    }
    std::string reason;
    const auto blob = carve::Blob::Open("/proc/self/fd/" + std::to_string(fd), reason);
    if (!blob) {
        std::fprintf(stderr, "quorvane fuzz: blob: %s\n", reason.c_str());
        std::abort();
    }
    carve::Options opt;
    opt.sector = 1;
    opt.stretch = 4096;  // claims cross stretches, as in a large blob
    int64_t last = -1, lastEnd = 0;
    carve::Scan(*blob, opt, 1, [&](carve::Found&& f) {
        const carve::Claim& c = f.claim;
        if (c.offset < 0 || c.size <= 0 || c.offset + c.size > static_cast<int64_t>(size))
            Fail("outside the blob", c.offset, c.size);
        if (c.offset <= last) Fail("out of order", c.offset, c.size);
        if (!c.inside && c.offset < lastEnd) Fail("overlaps the one before", c.offset, c.size);
        last = c.offset;
        if (!c.inside) lastEnd = c.offset + c.size;
    }, [](int64_t) {});
    return 0;
}
