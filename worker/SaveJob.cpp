#include "worker/SaveJob.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <utility>

namespace tarvenix {

namespace {

using Outcome = ReportFileWriter::Outcome;

constexpr std::array<std::pair<Outcome, std::string_view>, 3> names = {{
    {Outcome::Written, "written"},
    {Outcome::CannotCreate, "cannot-create"},
    {Outcome::NotWrittenInFull, "not-written-in-full"},
}};

} // namespace

std::string SaveJob::input(const std::string &path, std::string_view bytes)
{
    std::string input = path;
    input += '\0';
    input += std::to_string(bytes.size());
    input += '\0';
    input += bytes;
    return input;
}

int SaveJob::run(std::string_view input, const Output &output)
{
    const std::size_t pathEnd = input.find('\0');
    const std::size_t lengthEnd = input.find('\0', pathEnd + 1);
    if (pathEnd == 0 || lengthEnd == std::string_view::npos)
        return 2;
    std::size_t length = 0;
    const char *digits = input.data() + pathEnd + 1;
    const auto [end, error] = std::from_chars(digits, input.data() + lengthEnd, length);
    const std::string_view bytes = input.substr(lengthEnd + 1);
    if (error != std::errc() || end != input.data() + lengthEnd || length != bytes.size())
        return 2;

    const std::string_view path = input.substr(0, pathEnd);
#ifdef _WIN32
    const Outcome outcome =
        ReportFileWriter::write(std::filesystem::path(std::u8string(path.begin(), path.end())).native(), bytes)
            .outcome;
#else
    const Outcome outcome = ReportFileWriter::write(std::string(path), bytes).outcome;
#endif
    for (const auto &[value, name] : names) {
        if (value == outcome)
            output(std::string(name) + '\n');
    }
    return 0;
}

std::optional<ReportFileWriter::Outcome> SaveJob::outcome(std::string_view line)
{
    for (const auto &[value, name] : names) {
        if (name == line)
            return value;
    }
    return std::nullopt;
}

} // namespace tarvenix
