#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tarvenix {

// Room that the buffer form of FormatFloat needs; no text it writes is longer.
inline constexpr std::size_t kFormatFloatCapacity = 48;

// Writes a double as the report shows it, with exactly `decimals` decimals (clamped to 0..18).
//
//   1. Zero of either sign, and any value that rounds to zero at `decimals` decimals, is "0":
//      no sign, no decimals.
//   2. Otherwise the exact binary value of |value| is first reduced to 18 significant digits,
//      ties to even; these digits are then rounded to `decimals` decimals, half away from zero.
//   3. When the rounded magnitude is 10^18 or more, the number is written in scientific form
//      instead: at most 15 significant digits (the 18 rounded half up, trailing zeros dropped),
//      the decimal separator only when more than one digit remains, "E" and the power of ten
//      without sign or leading zeros: "1E18", "-1,5E300".
//   4. Otherwise: "-" for a negative value, the integer part ("0" when below 1) with
//      thousandsSeparator between every group of three digits (none when it is NUL), then,
//      when decimals > 0, decimalSeparator and exactly `decimals` digits.
//
// A NUL decimalSeparator is taken as '.'. Infinities and NaN, which no conversion produces,
// are written "INF", "-INF" and "NAN". Never fails, never allocates in the buffer form, and
// raises no overflow, invalid-operation or division-by-zero flag.
//
// Examples (decimalSeparator ',', thousandsSeparator '.'):
//   FormatFloat(1048576.0, 0, ',', '.')             -> "1.048.576"
//   FormatFloat(1234567.0, 0, ',', '\0')            -> "1234567"
//   FormatFloat(1.0 / 1024, 6, ',', '.')            -> "0,000977"
//   FormatFloat(2.5, 0, ',', '.')                   -> "3"
//   FormatFloat(-0.5, 0, ',', '.')                  -> "-1"
//   FormatFloat(-0.0004, 3, ',', '.')               -> "0"
//   FormatFloat(1023.999, 2, ',', '.')              -> "1.024,00"
//   FormatFloat(999999999999999872.0, 0, ',', '.')  -> "999.999.999.999.999.872"
//   FormatFloat(1099511627776e6, 0, ',', '.')       -> "1,099511627776E18"
//   FormatFloat(1e300 / 1073741824, 9, ',', '.')    -> "9,31322574615479E290"
std::string FormatFloat(double value, int decimals, char decimalSeparator, char thousandsSeparator);

// The same text, written into `buffer` instead of a new string; the view points into `buffer`.
std::string_view FormatFloat(double value, int decimals, char decimalSeparator, char thousandsSeparator,
                             std::span<char, kFormatFloatCapacity> buffer);

} // namespace tarvenix
