// SPDX-License-Identifier: Apache-2.0
// GetByte and the buffer scans over a large file, each beside a plain read of
// the same bytes in the same run. Every benchmark after BM_PlainRead reports
// "x_read": its speed as a share of the plain read's (1 = as fast).
//
// The file, QUORVANE_BENCH_MB MiB (default 1024), is made once under
// $TMPDIR/quorvane-bench and kept; none of its bytes is one that is scanned for,
// so every scan runs to the end.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench_support.h"
#include "shell/binary_file.h"
#include "shell/byte_scan.h"
#include "shell/primitives.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

constexpr size_t kChunk = 256 * 1024;  // as large as the stream's own reads

int64_t FileBytes() {
    const char* mb = std::getenv("QUORVANE_BENCH_MB");
    return (mb ? std::atoll(mb) : 1024) << 20;
}

// Bytes 0x40..0xFD in turn: no 0xFF (JPEG), no ',' or '!' (GIF). Read once
// before use, so every benchmark meets it in the page cache.
const std::string& LargeFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "quorvane-bench";
        fs::create_directories(dir);
        const int64_t size = FileBytes();
        const fs::path file = dir / ("scan-" + std::to_string(size >> 20) + "mb.bin");
        std::vector<char> chunk(kChunk);
        std::error_code ec;
        if (fs::file_size(file, ec) != static_cast<uintmax_t>(size)) {
            for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(0x40 + i % 0xBE);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (int64_t left = size; left > 0; left -= static_cast<int64_t>(kChunk))
                out.write(chunk.data(), static_cast<std::streamsize>(std::min<int64_t>(left, kChunk)));
        }
        bench::PlainRead(file.string());
        return file.string();
    }();
    return path;
}

double gPlainReadBytesPerSecond = 0;

// Times the whole benchmark loop to set the byte rate and "x_read". The plain
// read is the reference; it runs first (Google Benchmark keeps the order of
// registration), and its last run, the measured one, sets the reference rate.
class Timed {
public:
    explicit Timed(benchmark::State& state, bool reference = false) : state_(state), reference_(reference) {
        LargeFile();
    }
    ~Timed() {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
        const double bytes = static_cast<double>(state_.iterations()) * static_cast<double>(FileBytes());
        state_.SetBytesProcessed(static_cast<int64_t>(bytes));
        if (reference_) gPlainReadBytesPerSecond = bytes / took.count();
        if (gPlainReadBytesPerSecond > 0) state_.counters["x_read"] = bytes / took.count() / gPlainReadBytesPerSecond;
    }

private:
    benchmark::State& state_;
    bool reference_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::unique_ptr<BinaryFile> OpenLarge() {
    std::string reason;
    auto f = BinaryFile::Open(LargeFile(), reason);
    if (!f) std::abort();
    return f;
}

// What `cat` does: read() into one buffer until the end, touching nothing.
void BM_PlainRead(benchmark::State& state) {
    Timed timed(state, true);
    for (auto _ : state) bench::PlainRead(LargeFile());
}
BENCHMARK(BM_PlainRead)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reference for the scans: the plain read, then memchr over every buffer.
void BM_PlainReadMemchr(benchmark::State& state) {
    const PageBuffer buf = AllocatePages(kChunk);
    Timed timed(state);
    for (auto _ : state) {
        const int fd = ::open(LargeFile().c_str(), O_RDONLY);
        for (ssize_t got; (got = ::read(fd, buf.get(), kChunk)) > 0;)
            benchmark::DoNotOptimize(std::memchr(buf.get(), 0xFF, static_cast<size_t>(got)));
        ::close(fd);
    }
}
BENCHMARK(BM_PlainReadMemchr)->UseRealTime()->Unit(benchmark::kMillisecond);

// BinaryFile::GetByte, inline on the buffer.
void BM_FileGetByte(benchmark::State& state) {
    Timed timed(state);
    for (auto _ : state) {
        auto f = OpenLarge();
        unsigned sum = 0;
        for (int64_t n = f->Length(); n > 0; --n) sum += f->GetByte();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FileGetByte)->UseRealTime()->Unit(benchmark::kMillisecond);

// GetByte(s) as the readers call it: through the reader state and OneChar.
void BM_StateGetByte(benchmark::State& state) {
    bench::NullSink sink;
    Timed timed(state);
    for (auto _ : state) {
        ReaderState s(sink);
        s.FilePath = LargeFile();
        if (!OpenFilePath(s)) std::abort();
        unsigned sum = 0;
        for (int64_t n = s.File()->Length(); n > 0; --n) sum += static_cast<unsigned>(GetByte(s));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StateGetByte)->UseRealTime()->Unit(benchmark::kMillisecond);

// Find the next 0xFF: the JPEG garbage scan.
void BM_SkipUntil(benchmark::State& state) {
    Timed timed(state);
    for (auto _ : state) benchmark::DoNotOptimize(OpenLarge()->SkipUntil(0xFF));
}
BENCHMARK(BM_SkipUntil)->UseRealTime()->Unit(benchmark::kMillisecond);

// Find the next ',' or '!': the GIF block scan.
void BM_SkipUntilEither(benchmark::State& state) {
    Timed timed(state);
    for (auto _ : state) benchmark::DoNotOptimize(OpenLarge()->SkipUntilEither(',', '!'));
}
BENCHMARK(BM_SkipUntilEither)->UseRealTime()->Unit(benchmark::kMillisecond);

// The JPEG check's search for a marker among stuffed pairs, in memory: 64 MiB
// of scan data with a 0xFF 0x00 every 256 bytes, by each search the machine
// has (0 the baseline, 1 AVX2, 2 AVX-512), as the memory rate.
void BM_FindUnfollowed(benchmark::State& state) {
    const auto level = static_cast<ScanLevel>(state.range(0));
    if (!MachineHas(level)) return state.SkipWithError("not on this machine");
    std::vector<uint8_t> data(64 << 20, 'a');
    for (size_t i = 254; i + 1 < data.size(); i += 256) data[i] = 0xFF, data[i + 1] = 0x00;
    const auto find = SearchesOf(level).unfollowed;
    for (auto _ : state) benchmark::DoNotOptimize(find(data.data(), data.data() + data.size(), 0xFF, 0x00));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_FindUnfollowed)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane
