/*
 * Walks the UTF-16 text once and stops at the first character it cannot encode, dropping the bytes
 * gathered so far. Line breaks are tested before the code page lookup, so "\n" becomes CR LF
 * whatever that lookup would give.
 */
#include "report/ReportEncoder.h"

#include "codepage/Windows1252.h"

#include <QChar>

#include <optional>

namespace tarvenix {

ReportEncoder::Outcome ReportEncoder::encode(QStringView text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) + 64);
    std::size_t line = 1;
    std::size_t column = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator || unit == u'\n') {
            bytes += "\r\n";
            ++line;
            column = 1;
            continue;
        }
        if (const std::optional<char> byte = Windows1252::fromUnicode(unit)) {
            bytes.push_back(*byte);
            ++column;
            continue;
        }
        // A high surrogate at the very end, or without a low one after it, keeps its own value;
        // D83D DE00 gives U+1F600.
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode()))
            codePoint = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
        return UnsavableCharacter{codePoint, line, column};
    }
    return bytes;
}

} // namespace tarvenix
