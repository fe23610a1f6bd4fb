#include "app/CommandLinePaths.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarvenix {

namespace {

// The options of Qt 6 that take the next argument as their value (Qt Core, Gui and Widgets and
// the xcb platform plug-in), without their leading "-"; Qt also takes each with "--".
constexpr std::array<std::string_view, 17> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin",       "qmljsdebugger", "qwindowgeometry",
    "geometry", "qwindowicon",        "icon",          "qwindowtitle", "title",         "session",
    "style",    "stylesheet",         "display",       "name",         "visual",
};

using Argument = std::basic_string_view<NativePath::value_type>;

bool takesValue(Argument option)
{
    option.remove_prefix(option.size() > 1 && option[1] == '-' ? 2 : 1);
    return std::ranges::any_of(kQtOptionsWithValue, [option](std::string_view name) {
        return std::ranges::equal(option, name,
                                  [](auto a, char b) { return a == static_cast<unsigned char>(b); });
    });
}

} // namespace

std::vector<NativePath> CommandLinePaths::candidates(int argc, const char *const *argv)
{
    const std::vector<NativePath> given = arguments(argc, argv);
    std::vector<NativePath> paths;
    bool options = true;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const Argument argument = given[i];
        if (options && argument.size() == 2 && argument[0] == '-' && argument[1] == '-') {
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
