#pragma once

#include <QObject>

class QLineEdit;

namespace tarvenix {

// Keeps a one-line entry responsive however long its text grows. Qt's line edit lays its whole
// text out again on every edit and measures and draws it on every repaint, so a text of a
// million characters costs a tenth of a second per repaint. Attached to an entry (and owned by
// it), this
//
// - gives the entry a font that skips text shaping where the script does not need it
//   (QFont::PreferNoShaping): Latin text and digits look the same, only kerning and ligatures
//   are dropped, and scripts that need shaping still get it. Every other font attribute is
//   still inherited from the entry's parent;
// - makes the caret steady while the entry holds more than kSteadyCaretLength characters and
//   has the keyboard focus: every blink repaints the entry, twice a second, which at a million
//   characters keeps a quarter of a core busy. The blink rate is an application-wide setting
//   (QStyleHints::cursorFlashTime), so it is set to 0 (no blinking) only while the long entry
//   has the focus, when no other control of the program shows a caret, and set back to the
//   user's rate when the entry loses the focus or becomes short again. A rate set by anyone
//   else meanwhile becomes the one set back. Below the length the caret blinks as the user set.
//
// Example: with the user's flash time 1000 ms, pasting 20,000 digits into the focused entry
// turns cursorFlashTime() to 0; Tab to the next control turns it back to 1000, and so does
// deleting all but 10,000 characters.
class LongEntryTuning : public QObject
{
    Q_OBJECT

public:
    // At this length a blink's repaint costs about 2 ms, so blinking stays below 0.5 % of a
    // core; at ten times the length it would take about 3 %.
    static constexpr int kSteadyCaretLength = 10'000;

    explicit LongEntryTuning(QLineEdit *entry);
    ~LongEntryTuning() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSteadyCaret(bool steady);
    void adoptFlashTime();

    QLineEdit *entry_;
    bool steady_ = false;
    bool applying_ = false;
    int userFlashTime_ = 0;
};

} // namespace tarvenix
