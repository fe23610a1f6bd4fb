#pragma once

#include "conversion/RegionalSettings.h"

#include <functional>

namespace tarvenix {

// Gives the user's separators as they are now; the window and the drop controller call it at
// the start of each conversion, so a change of the settings reaches the next one. It may throw,
// which the caller treats as the settings being unreadable.
using RegionalSettingsSource = std::function<RegionalSettings()>;

} // namespace tarvenix
