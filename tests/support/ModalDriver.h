#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace tarvenix::testing {

// Runs `action` on the next modal widget of type T as soon as one is open, from inside its own
// event loop, as a user would: once it is shown and, unless `Activation::NotRequired`, the
// active window (a file dialog treats keys differently while its name box lacks the focus).
// Afterwards any pop-up is closed, and a dialog the action left open is rejected and the test
// fails, so a failed check never leaves the test waiting.
//
//   ModalDriver<QFileDialog> cancel([](QFileDialog *dialog) { dialog->reject(); });
//   QTest::mouseClick(saveButton, Qt::LeftButton);
//   QVERIFY(cancel.ran());
template <typename T>
class ModalDriver
{
public:
    enum class Activation { Required, NotRequired };

    explicit ModalDriver(std::function<void(T *)> action, Activation activation = Activation::Required)
        : action_(std::move(action)),
          activation_(activation)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }

    bool ran() const { return ran_; }

private:
    void poll()
    {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        if (activation_ == Activation::Required && QApplication::activeWindow() != modal)
            return;
        timer_.stop();
        ran_ = true;
        action_(modal);
        // The name box's completion list can outlive the dialog on the offscreen platform.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (modal->isVisible()) {
            modal->close();
            QFAIL("the dialog was left open");
        }
    }

    std::function<void(T *)> action_;
    Activation activation_;
    QTimer timer_;
    bool ran_ = false;
};

} // namespace tarvenix::testing
