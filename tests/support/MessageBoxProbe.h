#pragma once

#include "tests/support/ModalDriver.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace tarvenix::testing {

// Watches for the next modal message box, records what it shows and dismisses it with a click
// on its OK button (or closes it when it has none), as a user would.
class MessageBoxProbe
{
public:
    MessageBoxProbe();

    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QList<QAbstractButton *>::size_type buttonCount = 0;
    bool okButton = false;
    // The row of buttons is centred below the text: as much room on its left as on its right
    // (give or take the odd pixel that cannot be halved).
    bool buttonsCentred = false;
    Qt::TextFormat textFormat = Qt::AutoText;
    // The box was shown from inside a catch block: an exception had unwound to reach it.
    bool shownWhileHandlingException = false;

    // How the box seen differs from the system's error box (the error icon, modal for the whole
    // program, plain text, one OK button centred below the text); empty when it does not.
    QStringList errorBoxDeviations() const;

private:
    void record(QMessageBox *box);

    ModalDriver<QMessageBox> driver_;
};

} // namespace tarvenix::testing
