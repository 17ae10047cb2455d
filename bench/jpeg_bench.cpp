// SPDX-License-Identifier: Apache-2.0
// The JPEG walk over 1 GiB of fill bytes and over 1 GiB of garbage before a
// marker, each beside a plain read of the same file in the same iteration.
// The counter walk/read is the ratio of the two times: close to 1 means the
// walk costs no more than reading the file.
#include <chrono>
#include <vector>

#include "bench_support.h"

namespace quorvane::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kBodySize = int64_t{1} << 30;

// Keeps the last line listed or message shown: where the walk ended.
class EndingSink : public Sink {
public:
    void AppendLine(const Line& line) override { ending = line.Text(); }
    void ShowMessage(std::string_view text, Icon, std::string_view, const Spans&) override { ending = text; }
    std::string ending;
};

// FF D8, then 1 GiB of `body`, then FF D9.
BigFile::Writer JpegOf(uint8_t body) {
    return [body](std::FILE* out) {
        std::fwrite("\xFF\xD8", 1, 2, out);
        const std::vector<uint8_t> chunk(8 << 20, body);
        for (int64_t left = kBodySize; left > 0; left -= static_cast<int64_t>(chunk.size()))
            std::fwrite(chunk.data(), 1, chunk.size(), out);
        std::fwrite("\xFF\xD9", 1, 2, out);
    };
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void WalkBesideRead(benchmark::State& state, const BigFile& file, const std::string& expectedEnd) {
    double readTotal = 0, walkTotal = 0;
    for (auto _ : state) {
        const auto readStart = Clock::now();
        PlainRead(file.path());
        readTotal += Seconds(readStart);
        EndingSink sink;
        ReaderState s(sink);
        const auto walkStart = Clock::now();
        InspectPath(s, file.path());
        const double walk = Seconds(walkStart);
        walkTotal += walk;
        state.SetIterationTime(walk);
        if (sink.ending != expectedEnd) state.SkipWithError("the walk did not reach the end");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readTotal / n * 1e3;
    state.counters["walk_ms"] = walkTotal / n * 1e3;
    state.counters["walk/read"] = walkTotal / readTotal;
    state.SetBytesProcessed(state.iterations() * kBodySize);
}

void BM_JpegWalk_FillBytes(benchmark::State& state) {
    static const BigFile file("fill.jpg", JpegOf(0xFF));
    WalkBesideRead(state, file, "End of image");
}
void BM_JpegWalk_Garbage(benchmark::State& state) {
    static const BigFile file("garbage.jpg", JpegOf(0x5A));
    WalkBesideRead(state, file, "Error ocurred");
}

BENCHMARK(BM_JpegWalk_FillBytes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegWalk_Garbage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
