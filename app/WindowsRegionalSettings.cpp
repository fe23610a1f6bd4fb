/*
 * Reads both separators afresh at each call and, separately, filters native messages for signs of
 * a change. The callback receives no values, so the two halves meet only in whoever uses them.
 */
#include "app/WindowsRegionalSettings.h"

#include <windows.h>

#include <utility>

namespace tarvenix {

namespace {

QString lookUp(LCTYPE type)
{
    wchar_t value[2] = {};
    // The user's own settings, asked by name: the thread's locale stays as it is.
    const int stored = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value, 2);
    // `stored` counts the terminating zero.
    return stored <= 0 ? QString() : QString::fromWCharArray(value, stored - 1);
}

} // namespace

WindowsRegionalSettings::Separators WindowsRegionalSettings::separators()
{
    return {lookUp(LOCALE_SDECIMAL), lookUp(LOCALE_STHOUSAND)};
}

// Registration returns 0 on failure; nativeEventFilter() tests for that, or message 0 (WM_NULL)
// would count as a match.
WindowsRegionalSettings::ChangeWatcher::ChangeWatcher(std::function<void()> changed)
    : changed_(std::move(changed)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated"))
{
}

bool WindowsRegionalSettings::ChangeWatcher::nativeEventFilter(const QByteArray &eventType, void *message,
                                                               qintptr *)
{
    // Must come before the cast: `message` is a MSG under this event type.
    if (eventType != "windows_generic_MSG")
        return false;
    const UINT id = static_cast<const MSG *>(message)->message;
    if (id == WM_SETTINGCHANGE || (taskbarCreated_ != 0 && id == taskbarCreated_))
        changed_();
    return false;
}

} // namespace tarvenix
