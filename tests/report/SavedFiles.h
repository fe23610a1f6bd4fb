#pragma once

// What the tests of saved files share: a report as the conversion gives it, and reading back
// what a folder holds.

#include "conversion/SizeConversion.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

#include <string>
#include <vector>

namespace SavedFiles {

// The report of "1" in Kilobytes with the explanation, with the Spanish separators, as the
// conversion gives it: Windows-1252 bytes, one string a line.
inline const std::vector<std::string> kKilobyteReport =
    tarvenix::ConvertSize("1", tarvenix::Unit::Kilobytes, true, tarvenix::RegionalSettings{',', '.'}).report;

// The saved file of `lines`: every line followed by CR LF.
inline QByteArray reportBytes(const std::vector<std::string> &lines)
{
    QByteArray bytes;
    for (const std::string &line : lines)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

// Every entry under `root`, relative path to content ("<folder>" for a folder). Only for
// folders of plain files and folders: opening a FIFO to read it would wait for a writer.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        entries.insert(QDir(root).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<folder>")
                                                          : file.open(QIODevice::ReadOnly)
                                                              ? file.readAll()
                                                              : QByteArray("<unreadable>"));
    }
    return entries;
}

inline QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace SavedFiles
