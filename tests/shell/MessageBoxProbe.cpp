/*
 * Polls every 10 ms, also from within a message box's nested loop, until a visible one is the
 * active modal widget, then records and dismisses it.
 */
#include "tests/shell/MessageBoxProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

MessageBoxProbe::MessageBoxProbe()
{
    connect(&timer_, &QTimer::timeout, this, &MessageBoxProbe::poll);
    timer_.start(10);
}

void MessageBoxProbe::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
        return;
    // Stopped before the click, so one probe handles one box and later boxes stay open.
    timer_.stop();
    seen = true;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    modality = box->windowModality();
    textFormat = box->textFormat();
    buttonCount = box->buttons().size();
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    okButton = ok != nullptr;
    if (ok != nullptr)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->close();
}
