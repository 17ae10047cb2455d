// The WPG record walk over ten million small records, beside a plain read of
// the same file: records are passed over by setting the position.
#include <vector>

#include "bench_support.h"

namespace quorvane::bench {
namespace {

constexpr int64_t kRecords = 10'000'000;

// The standard header, then records of type 1 with 4 data bytes, 6 bytes each.
void WriteWpg(std::FILE* out) {
    std::fwrite("\xFFWPC\x10\x00\x00\x00\x01\x16\x01\x00\x00\x00\x00\x00", 1, 16, out);
    std::vector<unsigned char> chunk;
    for (int i = 0; i < 100'000; ++i) chunk.insert(chunk.end(), {1, 4, 'd', 'a', 't', 'a'});
    for (int64_t n = 0; n < kRecords; n += 100'000) std::fwrite(chunk.data(), 1, chunk.size(), out);
}

const BigFile& WpgFile() {
    static const BigFile file("walk.wpg", WriteWpg);
    return file;
}

void BM_WpgWalk(benchmark::State& state) {
    const BigFile& file = WpgFile();
    for (auto _ : state) benchmark::DoNotOptimize(Inspect(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
    state.counters["records"] = benchmark::Counter(static_cast<double>(state.iterations() * kRecords),
                                                   benchmark::Counter::kIsRate);
}

void BM_WpgPlainRead(benchmark::State& state) {
    const BigFile& file = WpgFile();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(file.path()));
    state.SetBytesProcessed(state.iterations() * file.size());
}

BENCHMARK(BM_WpgPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WpgWalk)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvane::bench
