#include "app/WindowsRegionalSettings.h"

#include "app/RegionalSettingsReader.h"

#include <QStringView>

#include <windows.h>

#include <utility>

namespace tarvenix {

namespace {

char lookUp(LCTYPE type, char fallback)
{
    wchar_t value[2] = {};
    const int stored = GetLocaleInfoW(GetThreadLocale(), type, value, 2);
    if (stored <= 0)
        return fallback;
    // `stored` counts the terminating zero.
    return RegionalSettingsReader::separatorByte(
        QStringView(reinterpret_cast<const char16_t *>(value), stored - 1), fallback);
}

} // namespace

tarvenix::RegionalSettings WindowsRegionalSettings::read()
{
    SetThreadLocale(LOCALE_USER_DEFAULT);
    return tarvenix::RegionalSettings{lookUp(LOCALE_SDECIMAL, '.'), lookUp(LOCALE_STHOUSAND, ',')};
}

WindowsRegionalSettings::ChangeWatcher::ChangeWatcher(std::function<void()> changed)
    : changed_(std::move(changed)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated"))
{
}

bool WindowsRegionalSettings::ChangeWatcher::nativeEventFilter(const QByteArray &eventType,
                                                               void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const UINT id = static_cast<const MSG *>(message)->message;
    if (id == WM_SETTINGCHANGE || (taskbarCreated_ != 0 && id == taskbarCreated_))
        changed_();
    return false;
}

} // namespace tarvenix
