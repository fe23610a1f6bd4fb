#include "app/TarvenixApplication.h"

#include "app/FailureBox.h"
#include "app/QtBaseTranslator.h"
#include "app/TarvenixStyle.h"
#include "tarvenix/Config.h"

#include "resources/MAINICON.xpm"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

namespace tarvenix {

namespace {

// What Qt is given as the command line: the program's name alone, kept for the life of the
// process as QApplication requires. argv[0] names the X11 window class; the rest is never read.
int g_qtArgumentCount = 1;

char **qtArguments(int argc, char **argv)
{
    static char fallbackName[] = "tarvenix";
    static char *arguments[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    return arguments;
}

} // namespace

TarvenixApplication::TarvenixApplication(int argc, char **argv)
    : QApplication(g_qtArgumentCount, qtArguments(argc, argv))
{
    // Only the name: a display name would make Qt append " — Tarvenix" to the title of every
    // other window. Where Qt asks for the display name, it falls back to this one.
    setApplicationName(QStringLiteral("Tarvenix"));
    setApplicationVersion(QStringLiteral(TARVENIX_VERSION));
    setOrganizationName(QStringLiteral("Velmorin"));
    setDesktopFileName(QStringLiteral(TARVENIX_APP_ID));

    // The 32 x 32 original, the one image of the icon; desktops scale it where they want
    // another size. Compiled in as XPM, which Qt reads by itself: any other format goes through
    // QImageReader, which first looks through the installed image plug-ins, and a PNG has to be
    // inflated too, both before the window can show (bench/startup.py --instructions).
    setWindowIcon(QIcon(QPixmap::fromImage(QImage(MAINICON_xpm))));

    setStyle(new TarvenixStyle(style()->name()));

    installTranslator(new QtBaseTranslator(QLocale::system(), this));

    watchSystem();
}

tarvenix::RegionalSettingsSource TarvenixApplication::regionalSettingsSource() const
{
    return [this] { return regionalSettingsReader_.current(); };
}

bool TarvenixApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        QWidget *origin = receiver->isWidgetType() ? static_cast<QWidget *>(receiver)->window() : nullptr;
        FailureBox::showCaught(origin);
        return true;
    }
}

bool TarvenixApplication::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        regionalSettingsReader_.refresh();
    return QApplication::event(event);
}

} // namespace tarvenix
