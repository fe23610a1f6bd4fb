#include "worker/ScanJob.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <system_error>

namespace tarvenix {

namespace {

using Unit = NativePath::value_type;

constexpr std::chrono::milliseconds progressInterval{250};

template <std::size_t N>
std::string line(char kind, const std::array<std::uint64_t, N> &numbers)
{
    std::string text(1, kind);
    for (const std::uint64_t number : numbers)
        text += ' ' + std::to_string(number);
    return text + '\n';
}

template <std::size_t N>
std::optional<std::array<std::uint64_t, N>> numbers(std::string_view text)
{
    std::array<std::uint64_t, N> parsed{};
    const char *at = text.data();
    const char *end = text.data() + text.size();
    for (std::uint64_t &number : parsed) {
        if (at == end || *at != ' ')
            return std::nullopt;
        const auto [next, error] = std::from_chars(at + 1, end, number);
        if (error != std::errc())
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return parsed;
}

} // namespace

std::string ScanJob::input(const std::vector<NativePath> &paths, bool leaveOutNothing)
{
    std::string bytes(1, leaveOutNothing ? '1' : '0');
    for (const NativePath &path : paths)
        bytes.append(reinterpret_cast<const char *>(path.c_str()), (path.size() + 1) * sizeof(Unit));
    return bytes;
}

int ScanJob::run(std::string_view input, const Output &output)
{
    if (input.empty() || (input.front() != '0' && input.front() != '1'))
        return 2;
    const bool leaveOutNothing = input.front() == '1';
    input.remove_prefix(1);
    if (input.size() % sizeof(Unit) != 0)
        return 2;
    std::vector<NativePath> paths;
    NativePath path;
    for (std::size_t at = 0; at < input.size(); at += sizeof(Unit)) {
        Unit unit;
        std::memcpy(&unit, input.data() + at, sizeof unit);
        if (unit != 0) {
            path.push_back(unit);
        } else if (!leaveOutNothing || namesSomething(path)) {
            paths.push_back(std::move(path));
            path.clear();
        } else {
            path.clear();
        }
    }
    if (!path.empty())
        return 2;

    SizeScanner scanner;
    ScanResult result;
    try {
        std::future<ScanResult> scan = std::async(std::launch::async,
                                                  [&scanner, &paths] { return scanner.scan(paths); });
        while (scan.wait_for(progressInterval) != std::future_status::ready) {
            const ScanProgress progress = scanner.progress();
            if (!output(line<3>('p', {progress.files, progress.bytes.high, progress.bytes.low})))
                scanner.cancel();
        }
        result = scan.get();
    } catch (const std::system_error &) {
        // No thread to be had for the progress: the scan runs here, without it.
        result = scanner.scan(paths);
    }
    output(line<6>('r', {static_cast<std::uint64_t>(result.status), result.bytes.high, result.bytes.low,
                         result.files, result.unreadable, paths.size()}));
    return 0;
}

std::optional<ScanJob::Record> ScanJob::record(std::string_view line)
{
    if (line.starts_with('p')) {
        const auto parsed = numbers<3>(line.substr(1));
        if (!parsed)
            return std::nullopt;
        const auto [files, high, low] = *parsed;
        return ScanProgress{files, ByteCount{low, high}};
    }
    if (line.starts_with('r')) {
        const auto parsed = numbers<6>(line.substr(1));
        if (!parsed || (*parsed)[0] > static_cast<std::uint64_t>(ScanStatus::Failed))
            return std::nullopt;
        const auto [status, high, low, files, unreadable, measured] = *parsed;
        const ScanResult result{static_cast<ScanStatus>(status), ByteCount{low, high}, files, unreadable};
        return End{result, measured};
    }
    return std::nullopt;
}

bool ScanJob::namesSomething(const NativePath &path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error)
        return true;
    return status.type() != std::filesystem::file_type::not_found && error != std::errc::filename_too_long;
}

} // namespace tarvenix
