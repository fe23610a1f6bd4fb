#include "app/SessionEndWatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvenix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler is given only the signal's number, so what it writes to must live at a fixed
// place. Qt's own recipe for Unix signals keeps it in static members; here it stays in this file,
// out of the header, with the same lifetime. A function-local static would add an initialisation
// guard, which a handler must not run into. Written by the constructor before any handler is
// installed, read by the handlers.
int g_signalSockets[2] = {-1, -1};
// What each of kSignals did before, put back when the watcher goes.
struct sigaction g_previous[std::size(kSignals)] = {};

extern "C" void onStopSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: with the socket full, the loop has a byte to read already.
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

SessionEndWatcher::SessionEndWatcher(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char bytes[64];
        while (::read(g_signalSockets[1], bytes, sizeof bytes) > 0) {}
        QCoreApplication::exit(0);
    });

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

SessionEndWatcher::~SessionEndWatcher()
{
    if (notifier_ == nullptr)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete notifier_;
    ::close(g_signalSockets[0]);
    ::close(g_signalSockets[1]);
    g_signalSockets[0] = g_signalSockets[1] = -1;
}

} // namespace tarvenix
