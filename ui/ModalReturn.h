#pragma once

#include <QPointer>
#include <QWidget>

namespace tarvenix {

// Brings the user back to where they were after a modal box or dialog. Created just before the
// box opens, it remembers the active window and the control that has the keyboard focus in it;
// destroyed once the box has closed, it
//   1. closes every pop-up still open: a pop-up the box opened (the file name completer's list
//      of a file dialog, a combo box's list) can outlive it and would take the next key or
//      click meant for the window;
//   2. activates the remembered window again, when it is still shown and not already active;
//   3. gives the focus back to the remembered control, when it is still in that window.
// Not every platform does 2 and 3 by itself, and none does 1.
//
//   {
//       ModalReturn back;          // the main window is active, the entry box focused
//       dialog.exec();             // the user types a name; a completion list pops up
//   }                              // list closed, main window active, entry box focused
class ModalReturn
{
public:
    // `fallback` stands for the active window when no shown window is active at this moment,
    // as happens right after a dialog closed on platforms that hand the activation back later.
    explicit ModalReturn(QWidget *fallback = nullptr);
    ~ModalReturn();

    ModalReturn(const ModalReturn &) = delete;
    ModalReturn &operator=(const ModalReturn &) = delete;

    // The window that will be active again: a box's natural owner. Null when there is none.
    QWidget *window() const;

    // Closes every open pop-up, the most recently opened first.
    static void closePopups();

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace tarvenix
