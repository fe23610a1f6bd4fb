/*
 * Converts paths between the native string and QString. NativePath's own string type selects the
 * overload: byte strings pass through QFile's file-name encoding, wide strings convert directly.
 */
#include "ui/NativePathText.h"

#include <QFile>

#include <string>

namespace tarvenix {

namespace {

// One overload per kind of native path; only NativePath's own is called.
[[maybe_unused]] QString text(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[maybe_unused]] QString text(const std::wstring &path)
{
    return QString::fromStdWString(path);
}

[[maybe_unused]] void assign(std::string &path, const QString &text)
{
    path = QFile::encodeName(text).toStdString();
}

// The result goes out through a parameter because C++ cannot overload on return type alone.
[[maybe_unused]] void assign(std::wstring &path, const QString &text)
{
    path = text.toStdWString();
}

} // namespace

QString NativePathText::toText(const NativePath &path)
{
    return text(path);
}

NativePath NativePathText::fromText(const QString &text)
{
    NativePath path;
    assign(path, text);
    return path;
}

} // namespace tarvenix
