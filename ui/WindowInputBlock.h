#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tarvenix {

// While it lives, `window` and its controls take no input from the user, as under a modal
// dialog that belongs to another process: keys, shortcuts, clicks, the wheel, touches, drops
// and context menus meant for them are dropped. The window still repaints, and its own close
// (the title bar's button, the session's end) still reaches it, which Qt's modality would hold.
//
//   {
//       WindowInputBlock block(window);   // Alt+G, a click on the entry: nothing happens
//   }                                     // both work again
class WindowInputBlock : public QObject
{
    Q_OBJECT

public:
    explicit WindowInputBlock(QWidget *window);
    ~WindowInputBlock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window_;
};

} // namespace tarvenix
