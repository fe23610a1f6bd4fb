#include "conversion/SizeConversion.h"

#include "conversion/FormatFloat.h"
#include "conversion/StrToFloat.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

namespace tarvenix {

namespace {

constexpr std::string_view kInvalidSummary = "Introduzca un n\xFA"
                                             "mero v\xE1"
                                             "lido";

constexpr std::array<std::string_view, 9> kExplanation = {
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

constexpr std::size_t kNumberLines = 6;

// One row per unit, Bytes to Terabytes: the factor to bytes and how its report line and the
// summary write it. The factors are powers of two, so scaling by them is exact unless it leaves
// the range of normal doubles.
struct UnitRow {
    double factor;
    int decimals;
    std::string_view reportSuffix;
    std::string_view summarySuffix;
};

constexpr std::array<UnitRow, 5> kUnits = {{
    {1.0, 0, " Bytes son:", " Bytes"},
    {1024.0, 3, " Kilobytes (KB)", " KB"},
    {1048576.0, 6, " Megabytes (MB)", " MB"},
    {1073741824.0, 9, " Gigabytes (GB)", " GB"},
    {1099511627776.0, 12, " Terabytes (TB)", " TB"},
}};

constexpr int kSummaryDecimals = 2;

// One allocation per line: the number is written into a local buffer first.
std::string numberText(double value, int decimals, std::string_view suffix, RegionalSettings settings)
{
    std::array<char, kFormatFloatCapacity> buffer;
    const std::string_view number = FormatFloat(value, decimals, settings.decimalSeparator,
                                                settings.thousandsSeparator, buffer);
    std::string text;
    text.reserve(number.size() + suffix.size());
    text.append(number).append(suffix);
    return text;
}

} // namespace

ConversionOutcome invalidOutcome()
{
    return {false, {}, std::string(kInvalidSummary)};
}

std::span<const std::string_view, 9> explanationLines()
{
    return kExplanation;
}

ConversionOutcome ConvertSize(std::string_view entryText, Unit unit, bool showExplanation,
                              RegionalSettings settings)
{
    const std::optional<double> value = StrToFloat(entryText, settings.decimalSeparator);
    if (!value || static_cast<std::size_t>(unit) >= kUnits.size())
        return invalidOutcome();

    // Checked before multiplying, so that no overflow is ever raised: the bound is exact.
    const double factor = kUnits[static_cast<std::size_t>(unit)].factor;
    if (std::fabs(*value) > std::numeric_limits<double>::max() / factor)
        return invalidOutcome();

    std::array<double, 5> sizes{};
    sizes[0] = *value * factor;
    for (std::size_t i = 1; i < sizes.size(); ++i)
        sizes[i] = sizes[0] / kUnits[i].factor;

    ConversionOutcome outcome;
    outcome.valid = true;
    outcome.report.reserve(kNumberLines + (showExplanation ? kExplanation.size() : 0));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        outcome.report.push_back(numberText(sizes[i], kUnits[i].decimals, kUnits[i].reportSuffix, settings));
        if (i == 0)
            outcome.report.emplace_back();
    }
    if (showExplanation) {
        for (const std::string_view line : kExplanation)
            outcome.report.emplace_back(line);
    }

    outcome.summary = sizeSummary(sizes[0], settings);
    return outcome;
}

std::string sizeSummary(double bytes, RegionalSettings settings)
{
    std::size_t unit = kUnits.size() - 1;
    while (unit > 0 && !(bytes / kUnits[unit].factor >= 1.0))
        --unit;
    return numberText(bytes / kUnits[unit].factor, unit == 0 ? kUnits[0].decimals : kSummaryDecimals,
                      kUnits[unit].summarySuffix, settings);
}

} // namespace tarvenix
