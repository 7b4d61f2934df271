// Cost of the heap check the editor runs at every key and pointer move, against the number of
// live blocks: a long session's undo history holds a great many of them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/system/heap_check.h"

namespace torvek {
namespace {

// Live blocks of the sizes level records and undo steps have, spread over the heap the way a
// session leaves them: every other one of twice as many is freed again.
std::vector<std::unique_ptr<char[]>> liveblocks(std::size_t count) {
    std::vector<std::unique_ptr<char[]>> all;
    all.reserve(2 * count);
    for (std::size_t i = 0; i < 2 * count; ++i) all.push_back(std::make_unique<char[]>(16 + i % 7 * 24));
    std::vector<std::unique_ptr<char[]>> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < all.size(); i += 2) kept.push_back(std::move(all[i]));
    return kept;
}

void BM_Checkmem(benchmark::State& state) {
    const auto blocks = liveblocks(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) checkmem();
}
BENCHMARK(BM_Checkmem)->Arg(1000)->Arg(100000)->Arg(400000);

// The whole walk, for comparison: what every check cost before.
void BM_HeapstatusFullWalk(benchmark::State& state) {
    const auto blocks = liveblocks(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(heap_status());
}
BENCHMARK(BM_HeapstatusFullWalk)->Arg(1000)->Arg(100000);

}  // namespace
}  // namespace torvek
