#pragma once

#include <optional>
#include <string_view>

namespace tarvenix {

// Reads a number as the user types it into the entry box and returns the double nearest to it.
//
// Syntax: the whole text must match, nothing else is accepted:
//
//   blanks [+|-] digits [sep digits] [(E|e) [+|-] digits] blanks
//
//   - blanks are zero or more spaces (0x20 only: a tab or any other white space fails);
//   - sep is decimalSeparator; a NUL decimalSeparator is taken as '.';
//   - at least one digit or the separator must stand before the exponent, so with ',' the
//     text "," reads as 0 and "-," as -0, while "", "   ", "+" and "e3" fail;
//   - the exponent digits are optional ("1e" and "1e+" read as 1); they are taken while the
//     exponent read so far is below 500, and a digit left over after that fails ("1e5000");
//   - no thousands separator is ever accepted: with ',' the text "1.000" fails.
//
// Value: the exact decimal value of the text rounded once to the nearest double, ties to even,
// with its sign (also on zero: "-0" gives -0.0). A magnitude too small for a double becomes a
// subnormal or a signed zero without failing. Any number of digits is read exactly, however
// many stand before or after the separator.
//
// Failure (std::nullopt): the syntax does not match, or the magnitude rounds beyond the largest
// finite double (about 1.797e308).
//
// Cost: one pass over the text and no allocation; a text of a million characters costs no more
// than any other of that length. Raises no overflow, invalid-operation or division-by-zero flag
// (the range is checked on the digits, not by a floating-point fault).
//
// Examples (decimalSeparator ','):
//   StrToFloat("  12,5  ", ',')  -> 12.5
//   StrToFloat("-,", ',')        -> -0.0
//   StrToFloat("1e", ',')        -> 1.0
//   StrToFloat("1E+3", ',')      -> 1000.0
//   StrToFloat("1e-400", ',')    -> 0.0
//   StrToFloat("0,1", ',')       -> 0.1 (the double 0.1000000000000000055511151231257827...)
//   StrToFloat("1.000", ',')     -> std::nullopt
//   StrToFloat("1e309", ',')     -> std::nullopt
//   StrToFloat("1e5000", ',')    -> std::nullopt
std::optional<double> StrToFloat(std::string_view text, char decimalSeparator);

} // namespace tarvenix
