#pragma once

namespace tarvenix {

// The separators of the user's regional settings, passed in at every conversion.
// A NUL thousands separator means no grouping; a NUL decimal separator is taken as '.'.
// The defaults are also the fallbacks for a setting that has no one-byte value.
struct RegionalSettings {
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
};

// The separator that numbers are read and written with. The system's setting can exist and be
// empty, which reaches the core as NUL; the point is then used, as by the C locale.
//   effectiveDecimalSeparator(',')  -> ','
//   effectiveDecimalSeparator('\0') -> '.'
constexpr char effectiveDecimalSeparator(char decimalSeparator)
{
    return decimalSeparator == '\0' ? '.' : decimalSeparator;
}

} // namespace tarvenix
