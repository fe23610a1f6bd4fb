#include "SizeConversion.h"

namespace tarvenix {

ConversionOutcome ConvertSize(std::string_view, Unit, bool, RegionalSettings)
{
    return {false, {}, "Introduzca un n\xF3mero v\xE1lido"};
}

} // namespace tarvenix
