#pragma once

#include "conversion/SizeConversion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvenix::testing {

// A double held as integers: (-1)^negative x significand x 2^exponent, significand < 2^53.
struct ExactDouble {
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

// An independent model of the conversion for differential tests. It follows the reading and
// writing rules step by step on big integers and decimal strings, never on floating point, so
// that it shares no rounding path with the code under test.
namespace ExactReference {

// The reading rule; nullopt for bad syntax or a magnitude that rounds beyond the largest double.
std::optional<ExactDouble> readNumber(std::string_view text, char decimalSeparator);

// The writing rule for `decimals` decimals.
std::string writeNumber(const ExactDouble& value, int decimals, char decimalSeparator, char thousandsSeparator);

// The whole conversion.
ConversionOutcome convertSize(std::string_view entryText, Unit unit, bool showExplanation, RegionalSettings settings);

// The bit pattern of the double that `value` stands for.
std::uint64_t bits(const ExactDouble& value);

} // namespace ExactReference

} // namespace tarvenix::testing
