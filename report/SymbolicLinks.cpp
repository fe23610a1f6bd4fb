/*
 * Resolves a chain of links with one lstat and one readlink per step, replacing the current path
 * by the link's target until it names no link.
 */
#include "report/SymbolicLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tarvenix {

namespace {

constexpr int kMaxLinks = 40;

} // namespace

std::optional<QString> SymbolicLinks::finalTarget(const QString &path)
{
    QString current = path;
    // The bound is inclusive: after 40 links followed, round 41 still checks whether the path
    // reached is a plain one.
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        const QByteArray name = QFile::encodeName(current);
        struct stat status = {};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;

        // Some file systems report no size for a link; a full path always fits.
        std::vector<char> target(
            std::max(static_cast<std::size_t>(status.st_size), std::size_t{PATH_MAX}) + 1);
        const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
        // readlink cuts a long target short without an error, so a completely filled buffer counts
        // as a failure.
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return std::nullopt; // unreadable, or changed while being read
        const QString next = QFile::decodeName(QByteArray(target.data(), length));
        current = QDir::isAbsolutePath(next)
            ? next
            : QFileInfo(current).path() + QLatin1Char('/') + next;
    }
    return std::nullopt;
}

} // namespace tarvenix
