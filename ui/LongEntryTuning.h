#pragma once

#include <QObject>

class QLineEdit;

namespace tarvenix {

// Keeps a one-line entry responsive however long its text grows. Qt's line edit lays its whole
// text out again on every edit and measures and draws it on every repaint, so the cost of a
// repaint grows with the text (bench_entry_length gives the figures). Attached to an entry (and
// owned by it), this
//
// - makes the caret steady while the entry holds more than kSteadyCaretLength characters and
//   has the keyboard focus: every blink repaints the entry, twice a second, which at a million
//   characters keeps a large part of a core busy (bench_entry_length 1000000, "idle %",
//   blinking against steady). The blink rate is an application-wide setting
//   (QStyleHints::cursorFlashTime), so it is set to 0 (no blinking) only while the long entry
//   has the focus, when no other control of the program shows a caret, and set back to the
//   user's rate when the entry loses the focus or becomes short again. A rate set by anyone
//   else meanwhile becomes the one set back. Below the length the caret blinks as the user set.
//
// - hands the memory the long text took back to the system (giveBack) on the turn of the event
//   loop after the entry has become at least kGiveBackLength characters shorter than it was at
//   its longest since the last give-back: once for any number of edits in one turn, never for
//   typing and erasing a few characters. Much of the freed layout buffers stays in the C
//   library's heap otherwise (bench_entry_length, "cleared MB", with and without), while what
//   the undo history needs stays (Ctrl+Z brings the paste back). Tuning glibc's heap further
//   (no memory maps, a higher trim threshold) made no edit faster and kept more memory.
//
// Example: with the user's flash time 1000 ms, pasting 20,000 digits into the focused entry
// turns cursorFlashTime() to 0; Tab to the next control turns it back to 1000, and so does
// deleting all but 10,000 characters.
class LongEntryTuning : public QObject
{
    Q_OBJECT

public:
    // Below this length blinking costs a small part of a core (bench_entry_length).
    static constexpr int kSteadyCaretLength = 10'000;

    // A tenth of the million characters whose layout buffers are worth giving back; giving
    // back costs a walk over the heap, far less than laying out the text.
    static constexpr int kGiveBackLength = 100'000;

    // Hands every whole free page of the heap, its middle included, back to the system
    // (glibc's malloc_trim, on Linux); nothing on Windows.
    static void giveBack();
    // What every entry of the process calls instead, from now on: null for nothing (a
    // benchmark's baseline), &giveBack again for the default.
    static void setGiveBack(void (*giveBack)());

    explicit LongEntryTuning(QLineEdit *entry);
    ~LongEntryTuning() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSteadyCaret(bool steady);
    void adoptFlashTime();
    void noteLength(qsizetype length);

    QLineEdit *entry_;
    bool steady_ = false;
    bool applying_ = false;
    int userFlashTime_ = 0;
    qsizetype longest_ = 0; // since the last give-back
    bool giveBackDue_ = false;
};

} // namespace tarvenix
