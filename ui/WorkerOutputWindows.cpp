#include "ui/WorkerOutput.h"

#include <QProcess>

#include <utility>

namespace tarvenix {

WorkerOutput::WorkerOutput(QProcess *process, QObject *parent)
    : QObject(parent),
      process_(process)
{
    connect(process_, &QProcess::readyReadStandardOutput, this, &WorkerOutput::read);
}

WorkerOutput::~WorkerOutput()
{
    close();
}

void WorkerOutput::started()
{
}

void WorkerOutput::readRest()
{
    read();
}

void WorkerOutput::close()
{
    if (!process_)
        return;
    disconnect(process_, nullptr, this, nullptr);
    // All Windows allows: QProcess keeps its end until the helper ends, and drops what comes.
    std::exchange(process_, nullptr)->closeReadChannel(QProcess::StandardOutput);
}

void WorkerOutput::read()
{
    if (!process_)
        return;
    const QByteArray bytes = process_->readAllStandardOutput();
    if (!bytes.isEmpty())
        emit received(bytes);
}

} // namespace tarvenix
