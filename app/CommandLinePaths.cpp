#include "app/CommandLinePaths.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvenix {

namespace {

// The options of Qt 6 that take the next argument as their value (Qt Core, Gui and Widgets and
// the xcb platform plug-in), without their leading "-"; Qt also takes each with "--".
constexpr std::array<std::string_view, 17> qtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "geometry", "qwindowicon",        "icon",          "qwindowtitle", "title",     "session",
    "style",    "stylesheet",         "display",       "name",    "visual",
};

bool takesValue(std::string_view option)
{
    option.remove_prefix(option.starts_with("--") ? 2 : 1);
    return std::ranges::find(qtOptionsWithValue, option) != qtOptionsWithValue.end();
}

} // namespace

std::vector<std::string> CommandLinePaths::candidates(int argc, const char *const *argv)
{
    std::vector<std::string> paths;
    bool options = true;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            if (takesValue(argument))
                ++i;
        } else {
            paths.emplace_back(argument);
        }
    }
    return paths;
}

} // namespace tarvenix
