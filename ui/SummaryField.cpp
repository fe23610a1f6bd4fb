/*
 * Puts one text in two widgets, neither of which may be null.
 */
#include "ui/SummaryField.h"

#include <QLabel>

namespace tarvenix::SummaryField {

void show(QLabel *summary, QWidget *entry, const QString &text)
{
    summary->setText(text);
    entry->setAccessibleDescription(text);
}

} // namespace tarvenix::SummaryField
