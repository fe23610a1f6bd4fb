#include "app/TarvenixApplication.h"

#include "app/WindowsRegionalSettings.h"

namespace tarvenix {

void TarvenixApplication::watchSystem()
{
    // Windows announces a change of the user's settings to the program's windows, not to the
    // application object.
    settingsWatcher_ = std::make_unique<WindowsRegionalSettings::ChangeWatcher>(
        [this] { regionalSettingsReader_.refresh(); });
    installNativeEventFilter(settingsWatcher_.get());
}

} // namespace tarvenix
