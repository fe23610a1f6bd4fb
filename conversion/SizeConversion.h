#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvenix {

enum class Unit { Bytes, Kilobytes, Megabytes, Gigabytes, Terabytes };
struct RegionalSettings { char decimalSeparator = '.'; char thousandsSeparator = ','; }; // '\0' thousands: no grouping
struct ConversionOutcome { bool valid = false; std::vector<std::string> report; std::string summary; };
ConversionOutcome ConvertSize(std::string_view entryText, Unit unit, bool showExplanation, RegionalSettings settings);

} // namespace tarvenix
