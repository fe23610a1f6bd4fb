#include "conversion/StrToFloat.h"

#include "conversion/DecimalNumber.h"
#include "conversion/NearestDouble.h"
#include "conversion/RegionalSettings.h"

namespace tarvenix {

std::optional<double> StrToFloat(std::string_view text, char decimalSeparator)
{
    const std::optional<DecimalNumber> number = scanDecimalNumber(text, effectiveDecimalSeparator(decimalSeparator));
    if (!number)
        return std::nullopt;
    return nearestDouble(*number);
}

} // namespace tarvenix
