#include "app/TarvenixApplication.h"
#include "dialog/DialogSession.h"
#include "dialog/SaveDialogExchange.h"

#include <cstdio>

// tarvenix-dialog --window ID --geometry X,Y,W,H --frame X,Y,W,H --type 0|1
//
// Shows the save dialog for the window of Tarvenix that started it and writes the answer on its
// standard output (dialog/SaveDialogExchange.h). Every look at a folder the user browses to
// happens here: a file system that stops answering holds this process, which the window lets
// go, never the window. The window keeps this process's standard input open while it waits for
// the answer and may write "cancel" there; once that input ends, the window has gone and nobody
// reads the answer: the process ends at once. Exit code 0, or 2 when the arguments are not the
// window's.
int main(int argc, char *argv[])
{
    using namespace tarvenix;
    tarvenix::TarvenixApplication app(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<SaveDialogRequest> request = SaveDialogExchange::request(arguments);
    if (!request)
        return 2;
    return DialogSession::run(*request, [](const QByteArray &line) {
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
    });
}
