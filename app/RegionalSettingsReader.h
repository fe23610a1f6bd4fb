#pragma once

#include "conversion/RegionalSettings.h"

#include <QString>
#include <QStringView>

class QLocale;

namespace tarvenix {

// Reads the user's decimal and thousands separators, as one byte each of the Windows-1252 code page
// in which the conversion works. The values are held here and change only when `refresh()`
// runs, so a reader between two refreshes always sees the same pair.
//
// Where they come from: on Windows, Windows' own regional settings (WindowsRegionalSettings.h);
// elsewhere `userLocale()`, the locale named by the environment, in the order of precedence the
// C library uses for numbers: LC_ALL, then LC_NUMERIC, then LANG (the first that is set and not
// empty; none gives the "C" locale). The environment is read anew on every refresh, not taken
// from QLocale::system(): there Qt reads the environment once and caches the result for the
// life of the process, so a refresh through it would never see a change.
//
// How a separator becomes one byte (`separatorByte`):
//   - exactly one character that Windows-1252 has: that byte ("’" U+2019 becomes 0x92);
//   - exactly one space character that Windows-1252 lacks (U+2007 figure space, U+2008
//     punctuation space, U+2009 thin space, U+202F narrow no-break space): 0xA0, the
//     no-break space, so that a grouped number still never breaks across lines;
//   - anything else (empty, two or more characters, one character without a byte): the
//     fallback, RegionalSettings' default ("." for the decimal separator, "," for thousands).
//
// Examples (decimal, thousands):
//   es_ES.UTF-8 -> ',' '.'        de_CH.UTF-8 -> '.' '\x92'
//   en_US.UTF-8 -> '.' ','        fr_FR.UTF-8 -> ',' '\xA0'   (U+202F in the locale data)
//   ar_EG.UTF-8 -> '.' ','        (both separators lack a byte: the fallbacks)
class RegionalSettingsReader
{
public:
    // Reads once, so `current()` is valid from the start.
    RegionalSettingsReader() { refresh(); }

    tarvenix::RegionalSettings current() const { return current_; }
    void refresh();

    // The user's locale as the environment names it now (see above); what the reader takes
    // everywhere but on Windows.
    static QLocale userLocale();

    // One separator value mapped to its byte, or `fallback`.
    static char separatorByte(QStringView value, char fallback);

private:
    struct Separators {
        QString decimal;
        QString thousands;
    };
    // The separators as the system gives them, one file per system.
    static Separators systemSeparators();

    tarvenix::RegionalSettings current_;
};

} // namespace tarvenix
