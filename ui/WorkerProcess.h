#pragma once

#include "path/NativePath.h"
#include "protocol/WorkerProtocol.h"
#include "ui/HelperProgram.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QProcess;

namespace tarvenix {

class WorkerOutput;

// One job of the helper program `tarvenix-worker` (WorkerProtocol.h), run for the window: the
// helper is found and checked (HelperProgram), started with the job's name, given `input` on its
// standard input, which is then closed, and each line it writes is handed over as it arrives.
// Nothing here waits: a helper held by a file system that stops answering holds nothing but
// itself.
//
// lineRead() gives each whole line without its "\n"; ended() comes once the helper is gone, after
// its last line. When the helper cannot be run, unusable() comes instead, with the one sentence
// the failure box shows, naming the helper and what is wrong with it:
//   "No se puede usar el programa auxiliar /opt/t/libexec/tarvenix/tarvenix-worker: no existe."
// Whoever starts a helper lets it go with abandon(), also after ended(), and never deletes it in
// one of its signals.
//
// A helper let go while it still runs is stuck until it ends: the window's end of its output is
// closed at once (on Linux; QProcess keeps a descriptor to learn of its end), and it counts in
// stuckOn() for each of the file systems it was given (FileSystemName::of()).
//
// Example: a scan of a 1000-byte file "a" emits lineRead("r 0 0 1000 1 0 1 0 4096"), then ended().
class WorkerProcess : public QObject
{
    Q_OBJECT

public:
    using Job = WorkerProtocol::Job;

    WorkerProcess(Job job, const std::string &input, std::vector<NativePath> fileSystems,
                  QObject *parent = nullptr);
    // Lets the helper go as abandon() does.
    ~WorkerProcess() override;

    // Nothing more is emitted, and this object is deleted later. A scan's helper is killed; a
    // save's is left to finish its save. The process is never waited for: it is deleted once
    // it ends, and never if it does not.
    void abandon();

    // The program run: by default the helper HelperProgram::locate() finds; a path set here
    // (the tests') is checked by the same rule. An empty path goes back to the default.
    static void setProgram(const QString &path);
    static HelperProgram::Found program();
    // The failure box's sentence for a helper that cannot be run, naming it and what is wrong:
    // "No se puede usar el programa auxiliar /x/tarvenix-worker: no existe."
    static QString unusableSentence(const HelperProgram::Found &found);
    // Owns the helper processes let go that still run, the dialog's too: never destroyed, so
    // neither are they (QProcess's destructor would wait), and one that never ends is still
    // owned rather than lost.
    static QObject *letGoHolder();

    // The helpers let go that still run, among those given `fileSystem`.
    static int stuckOn(const NativePath &fileSystem);

signals:
    void lineRead(const QByteArray &line);
    void ended();
    void unusable(const QString &sentence);

private:
    void release();
    void take(const QByteArray &bytes);
    void refuse(const QString &sentence);

    Job job_;
    std::vector<NativePath> fileSystems_;
    QProcess *process_ = nullptr; // null when not started, and once let go
    WorkerOutput *output_ = nullptr;
    QByteArray pending_; // output not yet a whole line
    bool released_ = false;
};

} // namespace tarvenix
