#include "ui/SingleLineValidator.h"

#include <algorithm>

namespace tarvenix {

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    const qsizetype caret = std::clamp<qsizetype>(pos, 0, input.size());
    // Searched for one character at a time: Qt's single-character search is vectorised, and the
    // entry may hold millions of characters.
    qsizetype lineBreak = QStringView(input).first(caret).indexOf(u'\n');
    const qsizetype end = lineBreak < 0 ? caret : lineBreak;
    if (const qsizetype cr = QStringView(input).first(end).indexOf(u'\r'); cr >= 0)
        lineBreak = cr;
    if (lineBreak >= 0) {
        input.remove(lineBreak, caret - lineBreak);
        pos = static_cast<int>(lineBreak);
    }
    return Acceptable;
}

} // namespace tarvenix
