#pragma once

#include <QByteArray>
#include <QObject>

class QProcess;
class QSocketNotifier;

namespace tarvenix {

// A helper's standard output, as the window reads it. On Linux a pipe of the window's own rather
// than QProcess's, so that letting a helper go closes the window's end at once: a helper held by
// a file system that stops answering keeps no pipe of the window's open. On Windows, QProcess's
// own channel.
//
// Made before `process` starts, which it sets up to write here; started() once it runs;
// received() hands over the bytes as they come; readRest() takes what is left once the process
// has ended; close() (or the destructor) lets the output go, and nothing more is received.
class WorkerOutput : public QObject
{
    Q_OBJECT

public:
    WorkerOutput(QProcess *process, QObject *parent);
    ~WorkerOutput() override;

    void started();
    void readRest();
    void close();

signals:
    void received(const QByteArray &bytes);

private:
    void read();

    QProcess *process_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tarvenix
