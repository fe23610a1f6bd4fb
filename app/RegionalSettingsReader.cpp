/*
 * Turns the system's two separator strings into a pair of bytes, replaced together on each
 * refresh() so that old and new never mix.
 */
#include "app/RegionalSettingsReader.h"

#include "codepage/Windows1252.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace tarvenix {

void RegionalSettingsReader::refresh()
{
    const auto [decimal, thousands] = systemSeparators();
    const RegionalSettings fallback;
    current_ = {separatorByte(decimal, fallback.decimalSeparator),
                separatorByte(thousands, fallback.thousandsSeparator)};
}

QLocale RegionalSettingsReader::userLocale()
{
    // With LC_ALL empty, LC_NUMERIC=de_CH.UTF-8 and LANG=en_US.UTF-8, the second name decides and
    // LANG is not read.
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return QLocale(value);
    }
    return QLocale::c();
}

char RegionalSettingsReader::separatorByte(QStringView value, char fallback)
{
    // size() counts UTF-16 units, so one character beyond U+FFFF counts as two and takes the
    // fallback.
    if (value.size() != 1)
        return fallback;
    const char16_t character = value.front().unicode();
    if (const std::optional<char> byte = Windows1252::fromUnicode(character))
        return *byte;
    // Spaces that Windows-1252 lacks become its no-break space.
    return QStringView(u"\u2007\u2008\u2009\u202F").contains(QChar(character)) ? '\xA0' : fallback;
}

} // namespace tarvenix
