#include "ui/LongEntryTuning.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

namespace tarvenix {

LongEntryTuning::LongEntryTuning(QLineEdit *entry) : QObject(entry), entry_(entry)
{
    QFont noShaping;
    noShaping.setStyleStrategy(QFont::PreferNoShaping);
    entry_->setFont(noShaping);

    entry_->installEventFilter(this);
    connect(entry_, &QLineEdit::textChanged, this, [this](const QString &text) {
        setSteadyCaret(entry_->hasFocus() && text.size() > kSteadyCaretLength);
    });
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            &LongEntryTuning::adoptFlashTime);
}

LongEntryTuning::~LongEntryTuning()
{
    setSteadyCaret(false);
}

bool LongEntryTuning::eventFilter(QObject *watched, QEvent *event)
{
    // Before the entry itself sees the event: it reads the flash time when it takes the focus,
    // and the control that takes the focus from it reads it right after this FocusOut.
    if (watched == entry_) {
        if (event->type() == QEvent::FocusIn)
            setSteadyCaret(entry_->text().size() > kSteadyCaretLength);
        else if (event->type() == QEvent::FocusOut)
            setSteadyCaret(false);
    }
    return QObject::eventFilter(watched, event);
}

void LongEntryTuning::setSteadyCaret(bool steady)
{
    if (steady == steady_)
        return;
    QStyleHints *hints = QGuiApplication::styleHints();
    if (steady)
        userFlashTime_ = hints->cursorFlashTime();
    steady_ = steady;
    applying_ = true;
    hints->setCursorFlashTime(steady ? 0 : userFlashTime_);
    applying_ = false;
}

void LongEntryTuning::adoptFlashTime()
{
    if (applying_ || !steady_)
        return;
    userFlashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
    applying_ = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    applying_ = false;
}

} // namespace tarvenix
