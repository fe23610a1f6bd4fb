#pragma once

#include "conversion/DecimalNumber.h"

#include <optional>

namespace tarvenix {

// The double nearest to a scanned number, ties to even, with its sign (also on zero).
//
// The rounding is exact whatever the number of digits: digits beyond those that can still
// decide the rounding are replaced by one nonzero digit, which leaves the number on the same
// side of every rounding boundary. A magnitude too small for a double becomes a subnormal or
// a signed zero without failing.
//
// Failure (std::nullopt): the magnitude rounds beyond the largest finite double (about
// 1.797e308). The range is checked on the digits and the exponent, never by a floating-point
// fault: no overflow, invalid-operation or division-by-zero flag is raised.
//
// Examples:
//   nearestDouble({false, "125", "", 2})   -> 12.5
//   nearestDouble({true, "", "", 0})       -> -0.0
//   nearestDouble({false, "", "1", 0})     -> 0.1 (the double 0.1000000000000000055511151231257827...)
//   nearestDouble({false, "1", "", -399})  -> 0.0
//   nearestDouble({false, "1", "", 310})   -> std::nullopt
std::optional<double> nearestDouble(const DecimalNumber& number);

} // namespace tarvenix
