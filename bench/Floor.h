#pragma once

// The machine's floor in this run: writing and copying one frame of the drawing canvas (540x960,
// four bytes a pixel). The machine is shared and its speed changes from run to run, so the other
// figures of a run are read as ratios to these two, measured beside them.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr std::size_t kFloorBytes = std::size_t{540} * 960 * 4;

inline void BM_FloorMemset(benchmark::State& state) {
    std::vector<unsigned char> frame(kFloorBytes);
    unsigned char value = 0;
    for (auto _ : state) {
        std::memset(frame.data(), ++value, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFloorBytes));
}
BENCHMARK(BM_FloorMemset)->Unit(benchmark::kMicrosecond);

inline void BM_FloorMemcpy(benchmark::State& state) {
    std::vector<unsigned char> from(kFloorBytes, 1);
    std::vector<unsigned char> to(kFloorBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFloorBytes));
}
BENCHMARK(BM_FloorMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace bench
