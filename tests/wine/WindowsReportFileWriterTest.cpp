// Saving the report on Windows, run under Wine: a new file, a file replaced without a question,
// and the files that cannot be replaced, which stay as they were.

#include "report/ReportFileWriter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace tarvenix;

namespace {

std::string contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

void put(const QString &path, const std::string &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

const std::string report = "1 Bytes son:\r\n\r\n1 bit puede tener el valor cero \xF3 uno\r\n";

class WindowsSaving : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const QString &name) const { return QDir::toNativeSeparators(folder_.filePath(name)); }

private:
    QTemporaryDir folder_;
};

} // namespace

TEST_F(WindowsSaving, NewAndExistingFilesHoldExactlyTheReport)
{
    const QString fresh = path(QStringLiteral("Resultado conversi\u00f3n.txt"));
    EXPECT_EQ(ReportFileWriter::write(fresh.toStdWString(), report).outcome, ReportFileWriter::Outcome::Written);
    EXPECT_EQ(contents(fresh), report);

    const QString longer = path(QStringLiteral("longer.txt"));
    put(longer, std::string(5000, 'x'));
    EXPECT_EQ(ReportFileWriter::write(longer.toStdWString(), report).outcome, ReportFileWriter::Outcome::Written);
    EXPECT_EQ(contents(longer), report);
}

TEST_F(WindowsSaving, FilesThatCannotBeReplacedStayAsTheyWere)
{
    const QString readOnly = path(QStringLiteral("read-only.txt"));
    put(readOnly, "old");
    ASSERT_TRUE(SetFileAttributesW(readOnly.toStdWString().c_str(), FILE_ATTRIBUTE_READONLY));
    const QString missingFolder = path(QStringLiteral("no existe\\a.txt"));

    for (const QString &target : {readOnly, missingFolder}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(ReportFileWriter::write(target.toStdWString(), report).outcome,
                  ReportFileWriter::Outcome::CannotCreate);
    }
    EXPECT_EQ(contents(readOnly), "old");
    SetFileAttributesW(readOnly.toStdWString().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsSaving, AFileHeldOpenWithoutSharingStaysAsItWas)
{
    const QString held = path(QStringLiteral("held.txt"));
    put(held, "old");
    HANDLE handle = CreateFileW(held.toStdWString().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReportFileWriter::write(held.toStdWString(), report).outcome, ReportFileWriter::Outcome::CannotCreate);
    CloseHandle(handle);
    EXPECT_EQ(contents(held), "old");
}
