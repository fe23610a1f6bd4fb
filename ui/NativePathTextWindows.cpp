/*
 * Converts paths and local file URLs between Qt's strings and wide native paths.
 */
#include "ui/NativePathText.h"

#include <QUrl>

namespace tarvenix {

QString NativePathText::toText(const NativePath &path)
{
    return QString::fromStdWString(path);
}

NativePath NativePathText::fromText(const QString &text)
{
    // wchar_t has 16 bits here, so unpaired surrogates survive.
    return text.toStdWString();
}

std::optional<NativePath> NativePathText::fromLocalFileUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return url.toLocalFile().toStdWString();
}

} // namespace tarvenix
