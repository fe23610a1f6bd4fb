/*
 * Brackets the creation of the application object with a temporary Qt message handler.
 * prepareOpening() first drops an unusable scale factor and then installs the handler, which
 * stores ordinary messages and treats a fatal one as the failed opening: it prints one sentence
 * and ends the process. If no fatal message comes, opened() restores the earlier handler and
 * replays what was stored. The two calls must come in that order, since replaying uses the handler
 * saved by the first.
 */
#include "app/GraphicalDesktop.h"

#include <QLocale>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace tarvenix {

namespace {

// A message of Qt's, kept with copies of its context's texts: those may not outlive the call.
struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

// Held while a message is stored or the list is taken, since Qt may log from any thread.
std::mutex g_mutex;
// Set by prepareOpening(); passOn() calls it without a null check, so nothing may be passed on
// earlier.
QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage> g_held;

void passOn(const std::vector<HeldMessage> &messages)
{
    for (const HeldMessage &m : messages) {
        // Empty texts become null again, undoing the copy made on arrival. The context only points
        // into `m`, which outlives the call.
        const QMessageLogContext context(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                                         m.function.empty() ? nullptr : m.function.c_str(),
                                         m.category.empty() ? nullptr : m.category.c_str());
        g_previousHandler(m.type, context, m.text);
    }
}

// Runs inside Qt's logging, which takes a message that this handler itself would log as a
// recursion and prints it raw: nothing here may log through Qt.
void whileOpening(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(g_mutex);
    if (type != QtFatalMsg) {
        const auto copy = [](const char *s) { return s != nullptr ? std::string(s) : std::string(); };
        g_held.push_back(
            {type, copy(context.file), context.line, copy(context.function), copy(context.category), text});
        return;
    }
    // Qt calls abort() once this returns; the application object is half made, so the process
    // ends here without running exit handlers or destructors.
    if (qEnvironmentVariableIsSet("QT_DEBUG_PLUGINS"))
        passOn(g_held);
    const QString message = GraphicalDesktop::failureMessage(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                                             qgetenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    // _Exit() need not flush C streams, so the sentence is pushed out first.
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void GraphicalDesktop::prepareOpening()
{
    if (const std::optional<QString> note = scaleFactorNote(qgetenv("QT_SCALE_FACTOR"))) {
        std::fprintf(stderr, "%s\n", note->toUtf8().constData());
        qunsetenv("QT_SCALE_FACTOR");
    }
    // Taken before the handler is installed: a message from another thread then waits until
    // g_previousHandler is set.
    const std::lock_guard lock(g_mutex);
    g_previousHandler = qInstallMessageHandler(whileOpening);
}

void GraphicalDesktop::opened()
{
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(g_mutex);
        qInstallMessageHandler(g_previousHandler);
        // Swapped out under the lock but passed on after it is released, so the earlier handler
        // never runs while g_mutex is held here.
        held.swap(g_held);
    }
    passOn(held);
}

std::optional<QString> GraphicalDesktop::scaleFactorNote(const QByteArray &value)
{
    bool isNumber = false;
    const double factor = value.toDouble(&isNumber);
    // NaN parses as a number but fails both comparisons, so it gets a note like 0 does; 1.5 passes
    // both and is kept.
    if (!isNumber || (factor >= kMinScaleFactor && factor <= kMaxScaleFactor))
        return std::nullopt;
    // Spanish formatting writes the lower limit as "0,1", to match the sentence around it.
    const QLocale spanish(QLocale::Spanish);
    return QStringLiteral("Tarvenix no tiene en cuenta QT_SCALE_FACTOR=%1: ha de ser un número "
                          "entre %2 y %3.")
        .arg(QString::fromUtf8(value), spanish.toString(kMinScaleFactor), spanish.toString(kMaxScaleFactor));
}

QString GraphicalDesktop::failureMessage(const QByteArray &platform, const QByteArray &display,
                                         const QByteArray &waylandDisplay)
{
    QStringList offered;
    for (const auto &[name, value] : {std::pair{"QT_QPA_PLATFORM", platform}, std::pair{"DISPLAY", display},
                                      std::pair{"WAYLAND_DISPLAY", waylandDisplay}}) {
        if (!value.isEmpty())
            offered << QString::fromLatin1(name) + QLatin1Char('=') + QString::fromUtf8(value);
    }
    // QT_QPA_PLATFORM alone is enough to skip this sentence: ("xcb", "", "") gives the other one,
    // with "(QT_QPA_PLATFORM=xcb)".
    if (offered.isEmpty()) {
        return QStringLiteral("Tarvenix no ha encontrado ningún escritorio gráfico (no hay DISPLAY "
                              "ni WAYLAND_DISPLAY) y necesita uno para mostrar su ventana.");
    }
    return QStringLiteral("Tarvenix no ha podido abrir el escritorio gráfico (%1) y necesita uno "
                          "para mostrar su ventana.")
        .arg(offered.join(QStringLiteral(", ")));
}

} // namespace tarvenix
