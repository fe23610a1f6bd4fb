// Speed and heap use of ConvertSize, which runs on every keystroke in the entry box.
//
//   bench_convert_size --benchmark_min_time=0.2
//
// "allocs" is the number of heap allocations per call (AllocationCounter).

#include "bench/AllocationCounter.h"
#include "conversion/SizeConversion.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

using tarvenix::ConvertSize;
using tarvenix::RegionalSettings;
using tarvenix::Unit;

constexpr RegionalSettings spanish{',', '.'};

constexpr std::string_view typicalEntries[] = {"1", "1048575", "  12,5  ", "1e300", "-0,5", "abc"};

void countAllocations(benchmark::State &state, long long before)
{
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(tarvenix::bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void typicalEntry(benchmark::State &state)
{
    const std::string_view entry = typicalEntries[state.range(0)];
    const bool explanation = state.range(1) != 0;
    state.SetLabel(std::string(entry) + (explanation ? " +explanation" : ""));
    const long long before = tarvenix::bench::allocationCount();
    for (auto _ : state) {
        auto outcome = ConvertSize(entry, Unit::Kilobytes, explanation, spanish);
        benchmark::DoNotOptimize(outcome);
    }
    countAllocations(state, before);
}
BENCHMARK(typicalEntry)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}});

enum class LongShape { Fraction, ZerosAndBlanks, JunkAtEnd };

// A pasted entry of `length` characters whose every character must be looked at.
std::string longEntry(std::size_t length, LongShape shape)
{
    std::string entry;
    entry.reserve(length);
    switch (shape) {
    case LongShape::Fraction: // valid: far more significant digits than any double needs
        entry = "0,";
        for (std::size_t i = 2; i < length; ++i)
            entry.push_back(static_cast<char>('1' + i % 9));
        break;
    case LongShape::ZerosAndBlanks: // valid: 5, hidden between zeros and blanks
        entry.assign(length / 2, ' ');
        entry.append(length - length / 2 - 2, '0');
        entry.append("5 ");
        break;
    case LongShape::JunkAtEnd: // invalid only at the last character
        entry.assign(length - 1, '7');
        entry.push_back('x');
        break;
    }
    return entry;
}

void longEntry(benchmark::State &state)
{
    const auto shape = static_cast<LongShape>(state.range(1));
    const std::string entry = longEntry(static_cast<std::size_t>(state.range(0)), shape);
    const long long before = tarvenix::bench::allocationCount();
    for (auto _ : state) {
        auto outcome = ConvertSize(entry, Unit::Bytes, false, spanish);
        benchmark::DoNotOptimize(outcome);
    }
    countAllocations(state, before);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * state.range(0));
}
BENCHMARK(longEntry)->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
