/*
 * Records one modal message box and dismisses it. The driver starts polling on construction and
 * calls record() from inside the box's event loop; that fills the public fields, which
 * errorBoxDeviations() later judges without touching the box. Before a box is seen the fields'
 * defaults count as five deviations.
 */
#include "tests/support/MessageBoxProbe.h"

#include <QAbstractButton>
#include <QTest>

#include <exception>

namespace tarvenix::testing {

MessageBoxProbe::MessageBoxProbe()
    : driver_([this](QMessageBox *box) { record(box); }, ModalDriver<QMessageBox>::Activation::NotRequired)
{
}

void MessageBoxProbe::record(QMessageBox *box)
{
    shownWhileHandlingException = std::current_exception() != nullptr;
    seen = true;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    modality = box->windowModality();
    textFormat = box->textFormat();
    buttonCount = box->buttons().size();
    QRect row;
    for (const QAbstractButton *button : box->buttons())
        row |= QRect(button->mapTo(box, QPoint()), button->size());
    // QRect::right() is left + width - 1, hence the extra 1: in a box 300 wide, a row from 110 to
    // 189 leaves 110 on its left and 300 - 1 - 189 = 110 on its right.
    buttonsCentred = !row.isEmpty() && qAbs(row.left() - (box->width() - 1 - row.right())) <= 1;
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    okButton = ok != nullptr;
    if (ok != nullptr)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->close();
}

QStringList MessageBoxProbe::errorBoxDeviations() const
{
    QStringList deviations;
    if (icon != QMessageBox::Critical)
        deviations << QStringLiteral("not the error icon");
    if (modality != Qt::ApplicationModal)
        deviations << QStringLiteral("not modal for the whole program");
    if (textFormat != Qt::PlainText)
        deviations << QStringLiteral("not plain text");
    if (buttonCount != 1 || !okButton)
        deviations << QStringLiteral("not one OK button");
    if (!buttonsCentred)
        deviations << QStringLiteral("buttons not centred");
    return deviations;
}

} // namespace tarvenix::testing
