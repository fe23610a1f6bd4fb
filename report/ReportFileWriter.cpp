#include "report/ReportFileWriter.h"

#include "report/EFCreateError.h"
#include "report/EWriteError.h"

#include <QDir>
#include <QSaveFile>

namespace tarvenix {

namespace {

[[noreturn]] void throwCreateError(const QString &path)
{
    throw EFCreateError(QDir::toNativeSeparators(path).toStdString());
}

} // namespace

void ReportFileWriter::write(const QString &path, std::string_view bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a failure of the one write shows in its count. With buffering, a
    // write that fails while the buffer is flushed at commit() goes unnoticed, and the short
    // temporary file would be renamed over the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throwCreateError(path);

    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        throw EWriteError();
    }
    if (!file.commit()) {
        // Every byte went out, so only putting the new file in place can have failed.
        if (file.error() == QFileDevice::RenameError)
            throwCreateError(path);
        throw EWriteError();
    }
}

} // namespace tarvenix
