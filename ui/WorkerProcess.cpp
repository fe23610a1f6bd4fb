/*
 * Runs one helper process and turns its output into lines. The constructor checks the program,
 * connects the signals, starts it and hands over the input; bytes then flow from WorkerOutput
 * through take() to lineRead(), and the process's end leads to ended(). release() is the one way
 * out, for abandon() and the destructor alike: it silences the object and, if the helper still
 * runs, passes the process to a list and a holder shared by the whole program, which outlive this
 * object.
 */
#include "ui/WorkerProcess.h"

#include "ui/NativePathText.h"
#include "ui/WorkerOutput.h"

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <utility>

namespace tarvenix {

namespace {

// Empty until setProgram() gives a path; program() reads it anew on each call.
QString &programPath()
{
    static QString path;
    return path;
}

// A helper let go while running. The entry is erased before its process is deleted, so the pointer
// stays valid for as long as it is listed.
struct Stuck {
    QProcess *process;
    std::vector<NativePath> fileSystems;
};

std::vector<Stuck> &stuck()
{
    static std::vector<Stuck> processes;
    return processes;
}

QString sentenceFor(const NativePath &program, const QString &what)
{
    return QStringLiteral("No se puede usar el programa auxiliar %1: %2.")
        .arg(QDir::toNativeSeparators(NativePathText::toText(program)), what);
}

QString problemText(HelperProgram::Problem problem)
{
    switch (problem) {
    case HelperProgram::Problem::Missing:
        return QStringLiteral("no existe");
    case HelperProgram::Problem::NotExecutable:
        return QStringLiteral("no se puede ejecutar");
    case HelperProgram::Problem::OpenToOthers:
        return QStringLiteral("otro usuario podría haberlo puesto o cambiado");
    // Reached by a helper that passed the check but failed to start, which the constructor reports
    // with None.
    case HelperProgram::Problem::None:
        break;
    }
    return QStringLiteral("no se ha podido iniciar");
}

} // namespace

WorkerProcess::WorkerProcess(Job job, const std::string &input, std::vector<NativePath> fileSystems,
                             QObject *parent)
    : QObject(parent),
      job_(job),
      fileSystems_(std::move(fileSystems))
{
    const HelperProgram::Found found = program();
    if (found.problem != HelperProgram::Problem::None) {
        refuse(sentenceFor(found.path, problemText(found.problem)));
        return;
    }
    // No parent: QProcess's destructor kills a running process and waits for it.
    process_ = new QProcess;
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    output_ = new WorkerOutput(process_, this);
    connect(output_, &WorkerOutput::received, this, &WorkerProcess::take);
    // The rest is read first, so that the last lines come before ended(). A listener may call
    // abandon() on one of those lines, hence the test of released_ afterwards.
    connect(process_, &QProcess::finished, this, [this] {
        output_->readRest();
        if (!released_)
            emit ended();
    });
    // A failed start brings no finished(), so it is reported here. Other errors are passed over: a
    // crash still brings finished(), and so ended().
    connect(process_, &QProcess::errorOccurred, this,
            [this, path = found.path](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    refuse(sentenceFor(path, problemText(HelperProgram::Problem::None)));
            });
    process_->start(NativePathText::toText(found.path),
                    {QString::fromLatin1(WorkerProtocol::jobName(job).data(),
                                         static_cast<qsizetype>(WorkerProtocol::jobName(job).size()))});
    // Only after start(): the child must have inherited the writing end before the window closes
    // its own.
    output_->started();
    if (process_->state() == QProcess::NotRunning)
        return;
    process_->write(input.data(), static_cast<qint64>(input.size()));
    // Takes effect once the input written above has gone out; the helper reads to the end of its
    // input before it begins its job.
    process_->closeWriteChannel();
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

void WorkerProcess::refuse(const QString &sentence)
{
    // Queued: the one who made this object is not listening yet.
    QMetaObject::invokeMethod(
        this,
        [this, sentence] {
            // Tested when the queued call runs, since abandon() may have come in between.
            if (!released_)
                emit unusable(sentence);
        },
        Qt::QueuedConnection);
}

void WorkerProcess::release()
{
    // The destructor comes here again after abandon(); the second call must do nothing.
    if (std::exchange(released_, true))
        return;
    if (output_)
        output_->close();
    QProcess *process = std::exchange(process_, nullptr);
    if (!process)
        return;
    // Comes before kill(), so that the end of a helper let go no longer reaches this object.
    process->disconnect(this);
    // Deleted later: this may run inside one of its signals.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    if (job_ == Job::Scan)
        process->kill();
    process->setParent(letGoHolder());
    stuck().push_back({process, fileSystems_});
    // The process itself is the context, and the lambda holds nothing of this object, which may be
    // long gone when the helper ends.
    connect(process, &QProcess::finished, process, [process] {
        std::erase_if(stuck(), [process](const Stuck &entry) { return entry.process == process; });
        process->deleteLater();
    });
}

void WorkerProcess::setProgram(const QString &path)
{
    programPath() = path;
}

QObject *WorkerProcess::letGoHolder()
{
    static QObject *const owner = new QObject;
    return owner;
}

QString WorkerProcess::unusableSentence(const HelperProgram::Found &found)
{
    return sentenceFor(found.path, problemText(found.problem));
}

HelperProgram::Found WorkerProcess::program()
{
    if (!programPath().isEmpty())
        return HelperProgram::check(NativePathText::fromText(programPath()));
    return HelperProgram::locate(WorkerProtocol::programFileName());
}

int WorkerProcess::stuckOn(const NativePath &fileSystem)
{
    // Counts helpers, not matches: one given the same file system twice counts once.
    return static_cast<int>(std::count_if(stuck().begin(), stuck().end(), [&fileSystem](const Stuck &entry) {
        return std::find(entry.fileSystems.begin(), entry.fileSystems.end(), fileSystem) !=
               entry.fileSystems.end();
    }));
}

// Bytes arrive cut anywhere: "ab\ncd" emits "ab" and keeps "cd" until a later "\n". Each line
// leaves pending_ before it is emitted, and released_ is tested every round because a listener may
// call abandon(). A last piece without "\n" is never emitted.
void WorkerProcess::take(const QByteArray &bytes)
{
    pending_ += bytes;
    qsizetype end = 0;
    while (!released_ && (end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        emit lineRead(line);
    }
}

} // namespace tarvenix
