/*
 * Writes and reads the messages exchanged with the helper program: job names, framed job input,
 * and answer lines. Input is binary, its paths ended by a unit 0, whereas answers are text, with
 * numbers in decimal and paths in hexadecimal. The taking functions consume a view from the front,
 * so a reader must take the parts in the order the writer appended them. Each reader gives nullopt
 * for input it cannot parse to the end, and no state outlives a call.
 */
#include "protocol/WorkerProtocol.h"

#include "tarvenix/Config.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace tarvenix {

namespace {

using Unit = NativePath::value_type;

// Searched by value in jobName() and by name in jobNamed(), so one entry serves both directions.
constexpr std::array<std::pair<WorkerProtocol::Job, std::string_view>, 2> kJobs = {{
    {WorkerProtocol::Job::Scan, "scan"},
    {WorkerProtocol::Job::Save, "save"},
}};

// Shared by saveLine() and saveAnswer(). The words must stay free of spaces, because saveAnswer()
// ends the word at the first one.
constexpr std::array<std::pair<WorkerProtocol::SaveOutcome, std::string_view>, 3> kOutcomes = {{
    {WorkerProtocol::SaveOutcome::Written, "written"},
    {WorkerProtocol::SaveOutcome::CannotCreate, "cannot-create"},
    {WorkerProtocol::SaveOutcome::NotWrittenInFull, "not-written-in-full"},
}};

constexpr std::uint64_t kComplete = 0;
constexpr std::uint64_t kFailed = 2;

// N is given by the caller, as it cannot be deduced from a braced list: line<3>('p', {1, 0, 5})
// gives "p 1 0 5\n".
template <std::size_t N>
std::string line(char kind, const std::array<std::uint64_t, N> &numbers)
{
    std::string text(1, kind);
    for (const std::uint64_t number : numbers)
        text += ' ' + std::to_string(number);
    return text + '\n';
}

// N numbers, each after one space, and nothing else.
template <std::size_t N>
std::optional<std::array<std::uint64_t, N>> numbers(std::string_view text)
{
    std::array<std::uint64_t, N> parsed{};
    const char *at = text.data();
    const char *end = text.data() + text.size();
    for (std::uint64_t &number : parsed) {
        if (at == end || *at != ' ')
            return std::nullopt;
        // from_chars skips no spaces and takes no plus sign, so a doubled space fails here. A
        // number above 2^64 - 1 is reported as an error too, not wrapped.
        const auto [next, error] = std::from_chars(at + 1, end, number);
        if (error != std::errc())
            return std::nullopt;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return parsed;
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Digits follow the order of the bytes in memory, so a two-byte unit 0x0061 gives "6100" on a
// little-endian machine. fromHex() restores the bytes in that same order.
std::string hex(const NativePath &path)
{
    std::string text;
    const auto *bytes = reinterpret_cast<const unsigned char *>(path.data());
    for (std::size_t at = 0; at < path.size() * sizeof(Unit); ++at) {
        text += kHexDigits[static_cast<std::size_t>(bytes[at] >> 4)];
        text += kHexDigits[static_cast<std::size_t>(bytes[at] & 0xF)];
    }
    return text;
}

std::optional<NativePath> fromHex(std::string_view text)
{
    // Whole units only. This also makes the length even, so text[at + 1] below stays in range.
    if (text.size() % (2 * sizeof(Unit)) != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const std::size_t high = kHexDigits.find(text[at]);
        const std::size_t low = kHexDigits.find(text[at + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos)
            return std::nullopt;
        // "2f" gives high 2 and low 15, hence 2 * 16 + 15 = 0x2f, the character '/'.
        bytes += static_cast<char>(high << 4 | low);
    }
    NativePath path(bytes.size() / sizeof(Unit), Unit{});
    std::memcpy(path.data(), bytes.data(), bytes.size());
    return path;
}

} // namespace

std::string_view WorkerProtocol::programFileName()
{
    return TARVENIX_WORKER_FILE;
}

std::string_view WorkerProtocol::jobName(Job job)
{
    for (const auto &[value, name] : kJobs) {
        if (value == job)
            return name;
    }
    return {};
}

std::optional<WorkerProtocol::Job> WorkerProtocol::jobNamed(std::string_view name)
{
    for (const auto &[value, known] : kJobs) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

void WorkerProtocol::appendPath(std::string &frame, const NativePath &path)
{
    // c_str() has a unit 0 after the last one, which the + 1 copies along: "/a" adds three bytes
    // on Linux. A unit 0 inside the path would cut it short when read back.
    frame.append(reinterpret_cast<const char *>(path.c_str()), (path.size() + 1) * sizeof(Unit));
}

// Shortens the frame only on success: "a\0b\0" gives "a" and leaves "b\0", while a frame with no
// unit 0 is left as it was.
std::optional<NativePath> WorkerProtocol::takePath(std::string_view &frame)
{
    NativePath path;
    for (std::size_t at = 0; at + sizeof(Unit) <= frame.size(); at += sizeof(Unit)) {
        Unit unit;
        // Copied rather than read through a Unit pointer, since the path may start at an odd
        // address, for example after the one-byte flag of a scan input.
        std::memcpy(&unit, frame.data() + at, sizeof unit);
        if (unit == 0) {
            frame.remove_prefix(at + sizeof(Unit));
            return path;
        }
        path.push_back(unit);
    }
    return std::nullopt;
}

std::string WorkerProtocol::scanInput(const ScanRequest &request)
{
    std::string input(1, request.leaveOutNothing ? '1' : '0');
    for (const NativePath &path : request.paths)
        appendPath(input, path);
    return input;
}

std::optional<WorkerProtocol::ScanRequest> WorkerProtocol::scanRequest(std::string_view input)
{
    if (input.empty() || (input.front() != '0' && input.front() != '1'))
        return std::nullopt;
    ScanRequest request;
    request.leaveOutNothing = input.front() == '1';
    input.remove_prefix(1);
    // Each turn removes at least the unit 0 or returns, so the loop ends. A flag with no paths
    // after it is a valid request.
    while (!input.empty()) {
        std::optional<NativePath> path = takePath(input);
        if (!path)
            return std::nullopt;
        request.paths.push_back(std::move(*path));
    }
    return request;
}

std::string WorkerProtocol::scanLine(const ScanRecord &record)
{
    if (const auto *progress = std::get_if<ScanProgress>(&record))
        return line<3>('p', {progress->files, progress->bytes.high, progress->bytes.low});
    // A record that is not progress must be the end, the variant having just these two
    // alternatives.
    const auto &end = std::get<ScanEnd>(record);
    return line<8>('r', {end.complete ? kComplete : kFailed, end.bytes.high, end.bytes.low, end.files,
                         end.unreadable, end.measured, end.allocated.high, end.allocated.low});
}

std::optional<WorkerProtocol::ScanRecord> WorkerProtocol::scanRecord(std::string_view line)
{
    if (line.starts_with('p')) {
        const auto parsed = numbers<3>(line.substr(1));
        if (!parsed)
            return std::nullopt;
        const auto [files, high, low] = *parsed;
        // The line has the high half first but ByteCount takes the low half first: "p 3 1 5" means
        // 3 files and 1 * 2^64 + 5 bytes.
        return ScanProgress{files, ByteCount{low, high}};
    }
    if (line.starts_with('r')) {
        const auto parsed = numbers<8>(line.substr(1));
        if (!parsed || (*parsed)[0] > kFailed)
            return std::nullopt;
        const auto [status, high, low, files, unreadable, measured, diskHigh, diskLow] = *parsed;
        return ScanEnd{status == kComplete,         ByteCount{low, high}, files, unreadable, measured,
                       ByteCount{diskLow, diskHigh}};
    }
    return std::nullopt;
}

std::string WorkerProtocol::saveInput(const SaveRequest &request)
{
    std::string input;
    appendPath(input, request.path);
    input += std::to_string(request.bytes.size());
    // Appended as a char, because the literal "\0" would count as an empty string and add nothing.
    input += '\0';
    input += request.bytes;
    return input;
}

std::optional<WorkerProtocol::SaveRequest> WorkerProtocol::saveRequest(std::string_view input)
{
    std::optional<NativePath> path = takePath(input);
    // Must follow takePath(), which has removed the path and its unit 0; the first zero byte left
    // is then the one that ends the length. Later zeros belong to the report.
    const std::size_t lengthEnd = input.find('\0');
    if (!path || path->empty() || lengthEnd == std::string_view::npos)
        return std::nullopt;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(input.data(), input.data() + lengthEnd, length);
    const std::string_view bytes = input.substr(lengthEnd + 1);
    // The digits must fill the whole field and the length must match what follows exactly, so a
    // report cut short or with extra bytes is refused. An empty length field fails in from_chars.
    if (error != std::errc() || end != input.data() + lengthEnd || length != bytes.size())
        return std::nullopt;
    return SaveRequest{std::move(*path), std::string(bytes)};
}

std::string WorkerProtocol::saveLine(const SaveAnswer &answer)
{
    std::string text;
    for (const auto &[value, word] : kOutcomes) {
        if (value == answer.outcome)
            text = word;
    }
    if (!answer.keptCopy.empty())
        text += ' ' + hex(answer.keptCopy);
    return text + '\n';
}

std::optional<WorkerProtocol::SaveAnswer> WorkerProtocol::saveAnswer(std::string_view line)
{
    const std::size_t space = line.find(' ');
    // With no space, find() gives npos and the word is the whole line.
    const std::string_view word = line.substr(0, space);
    for (const auto &[value, known] : kOutcomes) {
        if (known != word)
            continue;
        if (space == std::string_view::npos)
            return SaveAnswer{value, {}};
        std::optional<NativePath> copy = fromHex(line.substr(space + 1));
        // A space promises a path, so "written " with nothing after it is refused instead of being
        // read as no copy.
        if (!copy || copy->empty())
            return std::nullopt;
        return SaveAnswer{value, std::move(*copy)};
    }
    return std::nullopt;
}

} // namespace tarvenix
