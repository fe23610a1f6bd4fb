#pragma once

#include "conversion/SizeConversion.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvenix::testing {

// An independent model of the conversion for differential tests and the fuzzer. Syntax comes
// from the automaton of readEntryParts, values are exact rationals (GMP) rounded to doubles by
// integer arithmetic, and numbers are written from the exact decimal value of the double, so
// that it shares no code and no rounding path with the conversion under test.
namespace ExactReference {

// The reading rule: the exact value of the entry rounded to the nearest double, ties to even.
// nullopt for bad syntax or a magnitude that rounds beyond the largest double.
std::optional<double> readNumber(std::string_view text, char decimalSeparator);

// The same reading with the value taken from the C library's strtod in the "C" locale, on the
// entry rewritten as "[-]digits.digitsE[-]digits": an outside check of readNumber.
std::optional<double> readNumberWithStrtod(std::string_view text, char decimalSeparator);

// The writing rule for `decimals` (0 to 18) decimals; `value` is finite.
std::string writeNumber(double value, int decimals, char decimalSeparator, char thousandsSeparator);

// The whole conversion.
ConversionOutcome convertSize(std::string_view entryText, Unit unit, bool showExplanation,
                              RegionalSettings settings);

} // namespace ExactReference

} // namespace tarvenix::testing
