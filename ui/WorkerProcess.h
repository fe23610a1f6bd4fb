#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QProcess;

namespace tarvenix {

// One job of `tarvenix-worker` (worker/ScanJob.h, worker/SaveJob.h), run for the window: the
// program is started with the job's name, given `input` on its standard input, which is then
// closed, and each line it writes is handed over as it arrives. Nothing here waits: a worker
// held by a file system that stops answering holds nothing but itself.
//
// lineRead() gives each whole line without its "\n"; ended() comes once the worker is gone
// (`started` false when it could not be started at all), after its last line. Whoever starts
// a worker lets it go with abandon(), also after ended(), and never deletes it in one of its
// signals. Example: a scan of a 1000-byte file "a" emits lineRead("r 0 0 1000 1 0 1"),
// then ended(true).
class WorkerProcess : public QObject
{
    Q_OBJECT

public:
    enum class Job { Scan, Save };

    WorkerProcess(Job job, const QByteArray &input, QObject *parent = nullptr);
    // Lets the worker go as abandon() does.
    ~WorkerProcess() override;

    // Nothing more is emitted, and this object is deleted later. A scan's worker is killed; a
    // save's is left to finish its save. The process is never waited for: it is deleted once
    // it ends, and never if it does not.
    void abandon();

    // The program run: by default `tarvenix-worker` where the build puts it relative to the
    // running program (TARVENIX_WORKER_FROM_PROGRAM: the same folder on Windows).
    static void setProgram(const QString &path);
    static QString program();

signals:
    void lineRead(const QByteArray &line);
    void ended(bool started);

private:
    void release();
    void readLines();

    Job job_;
    QProcess *process_ = nullptr; // null once abandoned
};

} // namespace tarvenix
