#pragma once

#include "conversion/RegionalSettings.h"

#include <functional>

namespace tarvenix {

// Gives the user's separators as they are now; the window and the drop controller call it at
// the start of each conversion, so a change of the settings reaches the next one. It must not
// throw: every source hands out values it holds (std::function cannot say noexcept in C++20).
using RegionalSettingsSource = std::function<RegionalSettings()>;

} // namespace tarvenix
