#include "report/ReportFileWriter.h"

#include <QSaveFile>
#include <QString>

namespace tarvenix {

using Outcome = ReportFileWriter::Outcome;

ReportFileWriter::Result ReportFileWriter::write(const NativePath &path, std::string_view bytes)
{
    QSaveFile file(QString::fromStdWString(path));
    // A folder that takes no new file still lets the file be written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {Outcome::CannotCreate, {}};
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        return {Outcome::NotWrittenInFull, {}};
    }
    if (!file.commit())
        return {file.error() == QFileDevice::RenameError ? Outcome::CannotCreate : Outcome::NotWrittenInFull, {}};
    return {Outcome::Written, {}};
}

} // namespace tarvenix
