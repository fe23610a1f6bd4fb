#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches for the next application-modal message box, records what it shows and dismisses it
// with a click on its OK button, as a user would.
class MessageBoxProbe : public QObject
{
    Q_OBJECT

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

private:
    void poll();

    QTimer timer_;
};
