/*
 * Gives the helper's standard output a pipe whose reading end the window can close by itself. The
 * constructor makes the pipe and has the child put the writing end in place of its standard
 * output; started() drops the window's copy of that end, and a notifier calls read() as bytes
 * arrive. A readEnd_ below 0 means that QProcess's channel is in use, or that the output has been
 * let go.
 */
#include "ui/WorkerOutput.h"

#include <QProcess>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tarvenix {

WorkerOutput::WorkerOutput(QProcess *process, QObject *parent)
    : QObject(parent),
      process_(process)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        // No pipe to be had (no descriptor left): QProcess's channel, which will fail to start.
        connect(process_, &QProcess::readyReadStandardOutput, this, &WorkerOutput::read);
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    ::fcntl(readEnd_, F_SETFL, ::fcntl(readEnd_, F_GETFL) | O_NONBLOCK);
    process_->setStandardOutputFile(QProcess::nullDevice());
    const int writeEnd = writeEnd_;
    // Runs in the child after QProcess's own redirection, so the pipe replaces the null device.
    // The copy dup2 makes lacks close-on-exec and survives into the helper; the two original ends
    // do not.
    process_->setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WorkerOutput::read);
}

WorkerOutput::~WorkerOutput()
{
    close();
}

void WorkerOutput::started()
{
    // While this copy stays open, read() can never see the end of the output.
    if (writeEnd_ >= 0)
        ::close(std::exchange(writeEnd_, -1));
}

void WorkerOutput::readRest()
{
    read();
}

void WorkerOutput::close()
{
    started();
    if (process_)
        disconnect(std::exchange(process_, nullptr), nullptr, this, nullptr);
    delete std::exchange(notifier_, nullptr);
    if (readEnd_ >= 0)
        ::close(std::exchange(readEnd_, -1));
}

void WorkerOutput::read()
{
    if (readEnd_ < 0) {
        if (process_ && process_->bytesAvailable() > 0)
            emit received(process_->readAllStandardOutput());
        return;
    }
    QByteArray bytes;
    char buffer[4096];
    // Reads until the pipe is empty, which the non-blocking end reports as an error: 5000 waiting
    // bytes come as 4096, then 904, and go out in one received().
    for (;;) {
        const ssize_t count = ::read(readEnd_, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // A pipe at its end stays readable, so the notifier would fire again and again.
        if (count == 0 && notifier_) // the end: nothing more will come
            notifier_->setEnabled(false);
        break;
    }
    if (!bytes.isEmpty())
        emit received(bytes);
}

} // namespace tarvenix
