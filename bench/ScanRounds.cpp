// The folder scan of the Windows build, timed where it runs (under Wine), for bench_scan to set
// beside the Linux scan of the same tree: one scan to warm the caches, then ROUNDS more.
//
//   scan_rounds.exe ROUNDS FOLDER   ->   "<median wall s> <median processor s> <bytes> <files>"

#include "scan/SizeScanner.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

double processorSeconds()
{
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME &t) {
        const auto ticks = (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        return static_cast<double>(ticks) / 1e7; // in 100 ns
    };
    return seconds(kernel) + seconds(user);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 3)
        return 2;
    const long rounds = std::max(1L, std::wcstol(argv[1], nullptr, 10));
    const std::vector<tarvenix::NativePath> paths = {argv[2]};
    tarvenix::ScanResult result = tarvenix::SizeScanner().scan(paths);
    std::vector<double> wall, processor;
    for (long round = 0; round < rounds; ++round) {
        const double before = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        result = tarvenix::SizeScanner().scan(paths);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        processor.push_back(processorSeconds() - before);
    }
    std::printf("%.3f %.3f %s %llu\n", median(wall), median(processor), result.bytes.digits().c_str(),
                static_cast<unsigned long long>(result.files));
    return 0;
}
