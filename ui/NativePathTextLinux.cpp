#include "ui/NativePathText.h"

#include <QFile>
#include <QSysInfo>
#include <QUrl>

namespace tarvenix {

QString NativePathText::toText(const NativePath &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

NativePath NativePathText::fromText(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

std::optional<NativePath> NativePathText::fromLocalFileUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // A file URL naming another machine would read as a path of this one.
    const QString host = url.host();
    if (!host.isEmpty() && host != QLatin1String("localhost") && host != QSysInfo::machineHostName())
        return std::nullopt;
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace tarvenix
