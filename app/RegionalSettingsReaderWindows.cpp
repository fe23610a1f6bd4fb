/*
 * Copies the pair that a single separators() call returns into the reader's own private type.
 */
#include "app/RegionalSettingsReader.h"

#include "app/WindowsRegionalSettings.h"

namespace tarvenix {

RegionalSettingsReader::Separators RegionalSettingsReader::systemSeparators()
{
    const WindowsRegionalSettings::Separators read = WindowsRegionalSettings::separators();
    return {read.decimal, read.thousands};
}

} // namespace tarvenix
