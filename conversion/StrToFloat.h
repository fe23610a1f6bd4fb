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

// The first step of StrToFloat, on its own for its tests: the text read with the syntax above,
// without rounding or range check, and reduced to its significant digits:
//
//   (-1)^negative x 0.d1d2...dn x 10^exponent
//
// where d1...dn are integerDigits followed by fractionDigits, d1 and dn are never '0', and
// both views point into the scanned text. No digits at all stands for a zero of that sign,
// with exponent 0.
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits; // the significant digits written before the separator
    std::string_view fractionDigits; // those written after it
    long long exponent = 0;
};

// Scans `text` with the syntax of StrToFloat, but takes decimalSeparator as it is (a NUL is a
// NUL here). Where the separator is also a blank, a sign or an exponent letter, the reading
// takes it in this order: blanks before the sign, the sign, digits, the separator, the
// exponent. So with ' ' the text " 2 5 " is 2.5, and with 'e' the text "1e5" is 1.5.
//
// Failure (std::nullopt): the text does not match. Exponents stay within -4999..4999 before the
// digits shift them.
//
// Examples (decimalSeparator ','):
//   scanDecimalNumber("  -012,50e3 ", ',') -> {negative, "12", "5", 5}   that is -0.125 x 10^5
//   scanDecimalNumber("0,000", ',')        -> {positive, "", "", 0}      a zero
//   scanDecimalNumber("0,0012", ',')       -> {positive, "", "12", -2}
//   scanDecimalNumber("1200", ',')         -> {positive, "12", "", 4}
//   scanDecimalNumber("1 e3", ',')         -> std::nullopt
std::optional<DecimalNumber> scanDecimalNumber(std::string_view text, char decimalSeparator);

} // namespace tarvenix
