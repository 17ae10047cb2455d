// The JPEG walk over 1 GiB of fill bytes and over 1 GiB of garbage before a
// marker, each beside a plain read of the same file in the same iteration.
// The counter walk/read is the ratio of the two times: close to 1 means the
// walk costs no more than reading the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/info_command.h"

namespace {

using namespace quorvane;
using Clock = std::chrono::steady_clock;

constexpr int64_t kBodySize = int64_t{1} << 30;

class CountingSink : public Sink {
public:
    void AppendLine(const Line& line) override { lastLine = line.Text(); }
    void ShowMessage(std::string_view text, Icon, std::string_view) override { lastMessage = text; }
    std::string lastLine, lastMessage;
};

// FF D8, then 1 GiB of `body`, then FF D9; made at first use under /tmp and
// removed when the program ends.
class BigJpeg {
public:
    BigJpeg(const std::string& name, uint8_t body)
        : path_("/tmp/quorvane-bench-" + name + "-" + std::to_string(getpid()) + ".jpg") {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const uint8_t soi[] = {0xFF, 0xD8};
        bool ok = fd >= 0 && ::write(fd, soi, 2) == 2;
        std::vector<uint8_t> chunk(8 << 20, body);
        for (int64_t left = kBodySize; ok && left > 0; left -= static_cast<int64_t>(chunk.size()))
            ok = ::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
        const uint8_t eoi[] = {0xFF, 0xD9};
        ok = ok && ::write(fd, eoi, 2) == 2;
        if (fd >= 0) ::close(fd);
        ok_ = ok;
    }
    ~BigJpeg() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }
    bool ok() const { return ok_; }

private:
    std::string path_;
    bool ok_ = false;
};

const BigJpeg& FillFile() {
    static const BigJpeg file("fill", 0xFF);
    return file;
}
const BigJpeg& GarbageFile() {
    static const BigJpeg file("garbage", 0x5A);
    return file;
}

// Reads the whole file in the chunk size the reader's buffer grows to.
double PlainReadSeconds(const std::string& path) {
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> buf(256 * 1024);
    while (::read(fd, buf.data(), buf.size()) > 0) benchmark::DoNotOptimize(buf.data());
    ::close(fd);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void WalkBesideRead(benchmark::State& state, const BigJpeg& file, const std::string& expectedEnd) {
    if (!file.ok()) {
        state.SkipWithError("could not write the 1 GiB file under /tmp");
        return;
    }
    double readTotal = 0, walkTotal = 0;
    for (auto _ : state) {
        readTotal += PlainReadSeconds(file.path());
        CountingSink sink;
        ReaderState s(sink);
        const auto start = Clock::now();
        InspectPath(s, file.path());
        const double walk = std::chrono::duration<double>(Clock::now() - start).count();
        walkTotal += walk;
        state.SetIterationTime(walk);
        if (sink.lastLine + sink.lastMessage != expectedEnd) state.SkipWithError("the walk did not reach the end");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readTotal / n * 1e3;
    state.counters["walk_ms"] = walkTotal / n * 1e3;
    state.counters["walk/read"] = walkTotal / readTotal;
    state.SetBytesProcessed(state.iterations() * kBodySize);
}

void BM_JpegWalk_FillBytes(benchmark::State& state) { WalkBesideRead(state, FillFile(), "End of image"); }
void BM_JpegWalk_Garbage(benchmark::State& state) { WalkBesideRead(state, GarbageFile(), "Error ocurred"); }

BENCHMARK(BM_JpegWalk_FillBytes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegWalk_Garbage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
