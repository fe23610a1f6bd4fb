#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>

#include <functional>

namespace tarvenix {

// Windows only: the user's decimal and thousands separators as Windows' own regional settings
// give them, and the notice that they may have changed.
//
// separators() asks GetLocaleInfoEx for the LOCALE_SDECIMAL and LOCALE_STHOUSAND of the user's
// default locale (LOCALE_NAME_USER_DEFAULT), so a change of the user's locale itself is seen
// and the thread's locale is left as it is, into room for one character and the terminating
// zero, so a value of two or more characters does not fit and the call fails, giving an empty
// value. The UTF-16 form is
// asked, not the 8-bit one, so the value maps to the Windows-1252 byte in which the conversion
// works whatever the system's code page (RegionalSettingsReader maps it).
//
//   Spanish (Spain), no overrides          -> {",", "."}
//   sThousand ".." (two characters)        -> {",", ""}
//
// The watcher, installed on the application (QCoreApplication::installNativeEventFilter),
// calls `changed` for every WM_SETTINGCHANGE, whatever setting it names, and for the shell's
// "TaskbarCreated" message, that reaches any window of the program; it never consumes the
// message. A broadcast reaches each top-level window, so one change may call `changed` more
// than once.
namespace WindowsRegionalSettings {

struct Separators {
    QString decimal;
    QString thousands;
};

Separators separators();

class ChangeWatcher : public QAbstractNativeEventFilter
{
public:
    explicit ChangeWatcher(std::function<void()> changed);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::function<void()> changed_;
    unsigned taskbarCreated_;
};

} // namespace WindowsRegionalSettings

} // namespace tarvenix
