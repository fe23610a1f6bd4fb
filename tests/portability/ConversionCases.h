#pragma once

#include "conversion/SizeConversion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A table of conversions for comparing the core's outputs between two builds of it (native and
// Windows): the cases, generated from a seed, and both the cases and the outcomes written as
// one line of printable ASCII each, so the files compare byte for byte on every platform.
namespace tarvenix::conversionCases {

// The inputs of one ConvertSize call.
struct Case {
    std::string entry;
    Unit unit = Unit::Bytes;
    bool showExplanation = false;
    RegionalSettings settings;
};

// `count` cases drawn from `seed`: integers, decimals, exponents, the edges of the double range
// and of the subnormals, exact halfway cases for every number of decimals the report writes,
// sizes at the unit thresholds of the summary, long digit strings, blanks, stray separators,
// junk and random bytes; every unit, with and without the explanation, under several pairs of
// separators (NUL among them). Uses std::mt19937_64's raw output, which the C++ standard fixes,
// so the same arguments give the same cases with every compiler and library.
std::vector<Case> generate(std::size_t count, std::uint64_t seed);

// A case as one line (no line end): the unit's number (0 Bytes to 4 Terabytes), 1 or 0 for the
// explanation, the decimal and the thousands separator as two hex digits each, then the entry
// escaped as by escape(). parseCase() reads it back; it fails (std::nullopt) on anything else.
//   {"-1,5e3", Unit::Megabytes, true, {',', '.'}}  <->  "2 1 2c 2e -1,5e3"
std::string formatCase(const Case &conversionCase);
std::optional<Case> parseCase(std::string_view line);

// An outcome as one line (no line end): 1 or 0 for valid, the summary, then every report line,
// each field escaped and preceded by a tab.
//   valid "1.024,00 KB" {"1.048.576 Bytes son:", "", ...}  ->  "1\t1.024,00 KB\t1.048.576 Bytes son:\t\t..."
std::string formatOutcome(const ConversionOutcome &outcome);

// Bytes 0x20 to 0x7E stay as they are, except the backslash, written "\\"; every other byte is
// written "\xHH" (lowercase hex): "a\tb\xF3" -> "a\x09b\xf3".
std::string escape(std::string_view bytes);

} // namespace tarvenix::conversionCases
