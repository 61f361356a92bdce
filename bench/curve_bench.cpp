// InterpolateCurve on curves of 10, 100 and 10,000 points, queries spread over the whole range
// so the scan stops at every position in turn.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "curve.h"

namespace {

template <class Value>
Curve<Value> EvenCurve(std::size_t points) {
    Curve<Value> curve;
    for (std::size_t k = 0; k < points; ++k) {
        curve.push_back({static_cast<float>(k), static_cast<Value>(1000.0f - 0.5f * static_cast<float>(k))});
    }
    return curve;
}

template <class Value>
void BM_InterpolateCurve(benchmark::State& state) {
    const std::size_t points = static_cast<std::size_t>(state.range(0));
    const Curve<Value> curve = EvenCurve<Value>(points);
    std::vector<float> queries;
    for (std::size_t k = 0; k < 256; ++k) queries.push_back(static_cast<float>(points) * (static_cast<float>(k) / 256.0f));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InterpolateCurve(queries[next], curve));
        next = (next + 1) & 255;
    }
}

BENCHMARK(BM_InterpolateCurve<float>)->Arg(10)->Arg(100)->Arg(10000);
BENCHMARK(BM_InterpolateCurve<double>)->Arg(10)->Arg(100)->Arg(10000);

}  // namespace
