#pragma once

#include "tests/support/WindowControls.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <memory>
#include <stdexcept>

// A shown, active main window whose regional settings come from `settings` and whose
// recomputations are counted: the window asks for the settings once at the start of each.
struct WindowUnderTest : tarvenix::testing::WindowControls {
    tarvenix::RegionalSettings settings{',', '.'};
    int recomputations = 0;
    QStringList failures; // what the window gave its failure box to show
    std::unique_ptr<tarvenix::TformMenuPrincipal> window;

    WindowUnderTest()
        : WindowUnderTest(std::make_unique<tarvenix::TformMenuPrincipal>(
              [this] {
                  ++recomputations;
                  return settings;
              },
              [this](const QString &message, QWidget *) { failures << message; }))
    {
    }

    explicit WindowUnderTest(std::unique_ptr<tarvenix::TformMenuPrincipal> made)
        : WindowControls(made.get()),
          window(std::move(made))
    {
        window->show();
        window->activateWindow();
    }

    bool ready() { return QTest::qWaitForWindowActive(window.get()); }

    tarvenix::TformMenuPrincipal *operator->() const { return window.get(); }

    QWidget *clientArea() const { return window->findChild<QWidget *>(QStringLiteral("clientArea")); }
    QScrollArea *scrollArea() const
    {
        return window->findChild<QScrollArea *>(QStringLiteral("clientScrollArea"));
    }

    // The window's client area becomes `size`, as when the user drags the frame.
    void resizeClient(QSize size)
    {
        window->resize(size);
        QCoreApplication::processEvents();
    }
};
