#pragma once

#include <optional>
#include <string_view>

namespace tarvenix {

// A number as the user wrote it, reduced to its significant digits:
//
//   (-1)^negative x 0.d1d2...dn x 10^exponent
//
// where d1...dn are integerDigits followed by fractionDigits, d1 and dn are never '0', and
// both views point into the scanned text. No digits at all stands for a zero of that sign,
// with exponent 0.
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;  // the significant digits written before the separator
    std::string_view fractionDigits; // those written after it
    long long exponent = 0;
};

// Scans the text of a number: syntax only, no rounding and no range check.
//
//   blanks [+|-] digits [sep digits] [(E|e) [+|-] digits] blanks
//
//   - blanks are zero or more spaces (0x20 only: a tab or any other white space fails);
//   - sep is decimalSeparator, taken as it is (a NUL is a NUL here);
//   - at least one digit or the separator must stand before the exponent: "," and "-," are
//     zeros, while "", "   ", "+" and "e3" fail;
//   - the exponent digits are optional ("1e" and "1e+" are 1); they are taken while the
//     exponent read so far is below 500, and a digit left over after that fails ("1e5000");
//   - nothing else may follow: with ',' the text "1.000" fails.
//
// Where the separator is also a blank, a sign or an exponent letter, the reading above takes
// it in this order: blanks before the sign, the sign, digits, the separator, the exponent.
// So with ' ' the text " 2 5 " is 2.5, and with 'e' the text "1e5" is 1.5.
//
// Failure (std::nullopt): the text does not match. Any number of digits, on either side of
// the separator, is accepted; exponents stay within -4999..4999 before the digits shift them.
//
// Examples (decimalSeparator ','):
//   scanDecimalNumber("  -012,50e3 ", ',') -> {negative, "12", "5", 5}   that is -0.125 x 10^5
//   scanDecimalNumber("0,000", ',')        -> {positive, "", "", 0}      a zero
//   scanDecimalNumber("0,0012", ',')       -> {positive, "", "12", -2}
//   scanDecimalNumber("1200", ',')         -> {positive, "12", "", 4}
//   scanDecimalNumber("1 e3", ',')         -> std::nullopt
std::optional<DecimalNumber> scanDecimalNumber(std::string_view text, char decimalSeparator);

} // namespace tarvenix
