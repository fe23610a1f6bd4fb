#include "app/GraphicalDesktop.h"

#include <QtGlobal>

#include <cstdio>

namespace tarvenix {

bool GraphicalDesktop::isAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
#else
    return true;
#endif
}

QString GraphicalDesktop::missingMessage()
{
    return QStringLiteral(
        "Tarvenix necesita un escritorio gráfico y no encuentra ninguno (no hay DISPLAY ni "
        "WAYLAND_DISPLAY); para abrirlo en uno virtual, ejecute «xvfb-run ./build.sh run» en "
        "la carpeta del proyecto.");
}

int GraphicalDesktop::reportMissing()
{
    std::fprintf(stderr, "%s\n", missingMessage().toUtf8().constData());
    return 1;
}

} // namespace tarvenix
