#pragma once

struct QMetaObject;

namespace tarvenix {

// The interfaces through which assistive technologies (screen readers through AT-SPI, UI
// Automation or the macOS accessibility API) see the program's own widget classes, where Qt's
// defaults would mislead them:
//   `windowClass`                 a window (role Window, a "frame" on AT-SPI), not the
//                                 anonymous client area that a plain QWidget is
//   tarvenix::LinkLabel           a link with a press action, which clicks it
// Every other widget keeps Qt's own interface.
namespace AccessibleFactory {

// Makes Qt ask this factory first for the classes above; `windowClass` is the main window's
// class (TformMenuPrincipal::staticMetaObject). Safe to call more than once: the factory is
// installed once per process. Call it before the first interface of such a widget is asked for
// (Qt keeps an interface for the widget's whole life once made).
void install(const QMetaObject &windowClass);

} // namespace AccessibleFactory

} // namespace tarvenix
