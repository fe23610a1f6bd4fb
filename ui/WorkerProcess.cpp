#include "ui/WorkerProcess.h"

#include "ui/HelperProgram.h"

#include <QProcess>

#include <utility>

namespace tarvenix {

namespace {

QString &programPath()
{
    static QString path;
    return path;
}

// Owns the processes let go that still run; never destroyed, so neither are they, and one that
// never ends is still owned rather than lost.
QObject *letGo()
{
    static QObject *const owner = new QObject;
    return owner;
}

} // namespace

WorkerProcess::WorkerProcess(Job job, const QByteArray &input, QObject *parent)
    : QObject(parent),
      job_(job),
      // No parent: QProcess's destructor kills a running process and waits for it.
      process_(new QProcess)
{
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_, &QProcess::readyReadStandardOutput, this, &WorkerProcess::readLines);
    connect(process_, &QProcess::finished, this, [this] {
        readLines();
        if (process_)
            emit ended(true);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Queued: start() may report it before anyone listens.
        if (error == QProcess::FailedToStart) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (process_)
                        emit ended(false);
                },
                Qt::QueuedConnection);
        }
    });
    process_->start(program(), {job == Job::Scan ? QStringLiteral("scan") : QStringLiteral("save")});
    if (process_->state() != QProcess::NotRunning) {
        process_->write(input);
        process_->closeWriteChannel();
    }
}

WorkerProcess::~WorkerProcess()
{
    release();
}

void WorkerProcess::abandon()
{
    release();
    deleteLater();
}

void WorkerProcess::release()
{
    QProcess *process = std::exchange(process_, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    // Deleted later: this may run inside one of its signals.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    if (job_ == Job::Scan)
        process->kill();
    process->setParent(letGo());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

void WorkerProcess::setProgram(const QString &path)
{
    programPath() = path;
}

QString WorkerProcess::program()
{
    if (!programPath().isEmpty())
        return programPath();
    return HelperProgram::path(QStringLiteral("tarvenix-worker"));
}

void WorkerProcess::readLines()
{
    while (process_ && process_->canReadLine()) {
        QByteArray line = process_->readLine();
        line.chop(1);
        emit lineRead(line);
    }
}

} // namespace tarvenix
