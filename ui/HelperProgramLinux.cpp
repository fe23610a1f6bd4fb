#include "ui/HelperProgram.h"

#include "tarvenix/Config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>

namespace tarvenix {

namespace {

std::optional<std::string> resolved(const std::string &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// `path` (resolved) and every folder above it belong to root or to us and no one else may write
// them, but for folders above that are sticky.
bool closedToOthers(const std::string &path)
{
    std::string at = path;
    for (bool first = true;; first = false) {
        struct stat status {
        };
        if (::lstat(at.c_str(), &status) != 0)
            return false;
        if (status.st_uid != 0 && status.st_uid != ::geteuid())
            return false;
        const bool sticky = !first && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
        if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
            return false;
        if (at == "/")
            return true;
        at = folderOf(at);
    }
}

} // namespace

HelperProgram::Found HelperProgram::check(const NativePath &path)
{
    const std::optional<std::string> real = resolved(path);
    if (!real)
        return {path, Problem::Missing};
    struct stat status {
    };
    if (::stat(real->c_str(), &status) != 0 || !S_ISREG(status.st_mode) || ::access(real->c_str(), X_OK) != 0)
        return {path, Problem::NotExecutable};
    if (!closedToOthers(*real))
        return {path, Problem::OpenToOthers};
    // The resolved path: what was checked is what runs, whatever a link on the way says later.
    return {*real, Problem::None};
}

HelperProgram::Found HelperProgram::locate(std::string_view fileName)
{
    const std::optional<std::string> self = resolved("/proc/self/exe");
    std::string folder;
    if (self && *self == TARVENIX_INSTALLED_PROGRAM)
        folder = TARVENIX_INSTALLED_HELPER_DIR;
    else if (self)
        folder = folderOf(*self) + "/" TARVENIX_WORKER_FROM_PROGRAM;
    else
        return {std::string(fileName), Problem::Missing};
    return check(folder + "/" + std::string(fileName));
}

} // namespace tarvenix
