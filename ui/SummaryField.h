#pragma once

class QLabel;
class QString;
class QWidget;

// The summary field and the entry it belongs to. The summary is an unfocused label that screen
// readers pass over, so whatever it shows is also the entry's accessible description, which they
// read when the entry takes the focus and when the user asks where the focus is.
namespace tarvenix::SummaryField {

// Shows `text` in `summary` and makes it the accessible description of `entry`.
// Example: show(lInfoTamano, txtCatalogarTamano, "1,00 KB") leaves "1,00 KB" both as the
// label's text and as txtCatalogarTamano->accessibleDescription().
void show(QLabel *summary, QWidget *entry, const QString &text);

} // namespace tarvenix::SummaryField
