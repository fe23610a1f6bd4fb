/*
 * Reads both separators from one QLocale object, so they belong to the same locale.
 */
#include "app/RegionalSettingsReader.h"

#include <QLocale>

namespace tarvenix {

RegionalSettingsReader::Separators RegionalSettingsReader::systemSeparators()
{
    const QLocale locale = userLocale();
    return {locale.decimalPoint(), locale.groupSeparator()};
}

} // namespace tarvenix
