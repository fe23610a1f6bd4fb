#pragma once

#include <QValidator>

namespace tarvenix {

// Keeps a one-line entry on one line, as the platform's single-line edit does: of a text pasted
// or dropped into the entry, only the part before its first line break (CR or LF) is kept. Every
// other text is accepted unchanged.
//
// It relies on what QLineEdit hands a validator after an insertion: the whole new text, with the
// caret right after the inserted part. The entry never holds a line break, so the first one in
// the text before the caret is where the inserted part's first line ended; from there up to the
// caret it is taken out, and the caret stays where the kept part ends.
//
// Example: with "1|5" in the entry (the caret at "|"), pasting "2,\r\n3\r\n" leaves "12,5" with
// the caret after the comma.
class SingleLineValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};

} // namespace tarvenix
