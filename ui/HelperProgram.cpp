/*
 * Joins the running program's folder, the configured relative folder and the helper's name into
 * one cleaned path, adding ".exe" on Windows; whether the file exists is not checked.
 */
#include "ui/HelperProgram.h"

#include "tarvenix/Config.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvenix {

QString HelperProgram::path(const QString &name)
{
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".exe");
#else
    const QString suffix;
#endif
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/") +
                           QStringLiteral(TARVENIX_WORKER_FROM_PROGRAM) + QStringLiteral("/") + name +
                           suffix);
}

} // namespace tarvenix
