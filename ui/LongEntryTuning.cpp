#include "ui/LongEntryTuning.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace tarvenix {

namespace {

void (*g_giveBack)() = &LongEntryTuning::giveBack;

} // namespace

void LongEntryTuning::setGiveBack(void (*giveBack)())
{
    g_giveBack = giveBack;
}

LongEntryTuning::LongEntryTuning(QLineEdit *entry)
    : QObject(entry),
      entry_(entry)
{
    entry_->installEventFilter(this);
    connect(entry_, &QLineEdit::textChanged, this, [this](const QString &text) {
        setSteadyCaret(entry_->hasFocus() && text.size() > kSteadyCaretLength);
        noteLength(text.size());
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

void LongEntryTuning::noteLength(qsizetype length)
{
    longest_ = std::max(longest_, length);
    if (g_giveBack == nullptr || giveBackDue_ || longest_ - length < kGiveBackLength)
        return;
    // After the event: the entry frees the old text's layout only once it has laid out the new.
    giveBackDue_ = true;
    QTimer::singleShot(0, this, [this] {
        giveBackDue_ = false;
        longest_ = entry_->text().size();
        if (g_giveBack != nullptr)
            g_giveBack();
    });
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
    // Someone else's rate: taken as the user's, and the caret made steady again.
    if (applying_ || !steady_)
        return;
    steady_ = false;
    setSteadyCaret(true);
}

} // namespace tarvenix
