#include "app/CommandLinePaths.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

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

bool CommandLinePaths::namesSomething(const std::string &path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error)
        return true;
    return status.type() != std::filesystem::file_type::not_found && error != std::errc::filename_too_long;
}

std::vector<std::string> CommandLinePaths::existing(std::vector<std::string> candidates,
                                                    std::chrono::milliseconds limit, Presence present)
{
    if (candidates.empty())
        return {};

    // Shared with the asking thread, which may outlive this call.
    struct Answers {
        std::mutex mutex;
        std::condition_variable given;
        std::vector<std::string> paths; // never changed once the thread runs
        std::vector<bool> absent;       // one answer a path, in their order
    };
    auto answers = std::make_shared<Answers>();
    answers->paths = std::move(candidates);
    answers->absent.reserve(answers->paths.size()); // the thread then never allocates

    try {
        std::thread([answers, present = std::move(present)] {
            for (std::size_t i = 0; i < answers->paths.size(); ++i) {
                bool there = true;
                try {
                    there = present(answers->paths[i]);
                } catch (...) {
                    // Not known to name nothing: kept, for the scan to judge.
                }
                const std::lock_guard lock(answers->mutex);
                answers->absent.push_back(!there);
                answers->given.notify_all();
            }
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: every candidate is kept unasked.
        return answers->paths;
    }

    std::unique_lock lock(answers->mutex);
    answers->given.wait_for(lock, limit,
                            [&answers] { return answers->absent.size() == answers->paths.size(); });
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < answers->paths.size(); ++i) {
        if (i >= answers->absent.size() || !answers->absent[i])
            kept.push_back(answers->paths[i]);
    }
    return kept;
}

std::vector<std::string> CommandLinePaths::fromArguments(int argc, const char *const *argv)
{
    return existing(candidates(argc, argv), std::chrono::seconds(2));
}

} // namespace tarvenix
