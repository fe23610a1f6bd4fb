// Feeds arbitrary bytes to ConvertSize and checks the shape of every outcome.
//
// Input: byte 0 picks the unit (low bits) and the explanation (bit 7), bytes 1 and 2 are the
// decimal and thousands separators, the rest is the entry text. Shorter inputs use defaults.

#include "conversion/SizeConversion.h"

#include <array>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using tarvenix::ConversionOutcome;
using tarvenix::RegionalSettings;
using tarvenix::Unit;

const std::string_view invalidSummary = "Introduzca un n\xFA" "mero v\xE1" "lido";

constexpr std::array<std::string_view, 5> reportSuffixes = {
    " Bytes son:", " Kilobytes (KB)", " Megabytes (MB)", " Gigabytes (GB)", " Terabytes (TB)"};
constexpr std::array<std::string_view, 5> summarySuffixes = {" Bytes", " KB", " MB", " GB", " TB"};
constexpr std::array<std::string_view, 9> explanation = {
    "",
    "",
    "Donde:",
    "1 bit puede tener el valor cero \xF3 uno",
    "1 Byte = 8 Bit",
    "1 Kilobyte = 1024 Bytes (2 elevado a 10)",
    "1 Megabyte = 1048576 Bytes (2 elevado a 20)",
    "1 Gigabyte = 1073741824 Bytes (2 elevado a 30)",
    "1 Terabyte = 1099511627776 Bytes (2 elevado a 40)",
};

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// A number written before `suffix`: not empty, no NUL byte.
bool numberEndsWith(std::string_view line, std::string_view suffix)
{
    return line.size() > suffix.size() && line.substr(line.size() - suffix.size()) == suffix
        && line.find('\0') == std::string_view::npos;
}

void check(const ConversionOutcome& outcome, bool showExplanation)
{
    if (!outcome.valid) {
        require(outcome.report.empty(), "invalid outcome with a report");
        require(outcome.summary == invalidSummary, "invalid outcome without the message");
        return;
    }
    require(outcome.report.size() == (showExplanation ? 15u : 6u), "number of report lines");
    require(outcome.report[1].empty(), "line 2 is empty");
    for (std::size_t unit = 0; unit < reportSuffixes.size(); ++unit) {
        const std::string& line = outcome.report[unit == 0 ? 0 : unit + 1];
        require(numberEndsWith(line, reportSuffixes[unit]), "number line with its suffix");
    }
    for (std::size_t i = 6; i < outcome.report.size(); ++i)
        require(outcome.report[i] == explanation[i - 6], "explanation line");
    bool summaryShape = false;
    for (const std::string_view suffix : summarySuffixes)
        summaryShape = summaryShape || numberEndsWith(outcome.summary, suffix);
    require(summaryShape, "summary with a unit suffix");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::uint8_t control = size > 0 ? data[0] : 0;
    const auto unit = static_cast<Unit>((control & 0x7F) % 5);
    const bool showExplanation = (control & 0x80) != 0;
    RegionalSettings settings;
    if (size > 1)
        settings.decimalSeparator = input[1];
    if (size > 2)
        settings.thousandsSeparator = input[2];
    const std::string_view entry = size > 3 ? input.substr(3) : std::string_view();

    std::feclearexcept(FE_ALL_EXCEPT);
    const ConversionOutcome outcome = tarvenix::ConvertSize(entry, unit, showExplanation, settings);
    require(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) == 0, "floating-point fault raised");
    check(outcome, showExplanation);
    return 0;
}
