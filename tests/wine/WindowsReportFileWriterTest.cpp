// Saving the report on Windows, run under Wine: new files, files replaced without a question
// (one name, two names, hidden ones, long and astral names), and the files that cannot be
// written, which stay as they were. Every row checks the bytes of each name of the file, its
// attributes, whether it is still the same file, and that nothing else is left in the folder.
// Wine keeps hidden, system and read-only attributes, hard links and file ids on a Unix file
// system, but no alternate data streams, Windows ACLs, owners or object ids: what ReplaceFileW
// keeps of those is not tried here.

#include "report/ReportFileWriter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace tarvenix;
using Outcome = ReportFileWriter::Outcome;

namespace {

const std::string report = "1 Bytes son:\r\n\r\n1 bit puede tener el valor cero \xF3 uno\r\n";

// The test's own calls take every name in the \\?\ form, so that long ones pass too; the
// writer is given them as a user's program would, without it.
std::wstring longForm(const std::wstring &path)
{
    return LR"(\\?\)" + path;
}

std::optional<std::string> contents(const std::wstring &path)
{
    HANDLE file = CreateFileW(longForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void put(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = CreateFileW(longForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(file);
}

BY_HANDLE_FILE_INFORMATION informationOf(const std::wstring &path)
{
    HANDLE file = CreateFileW(longForm(path).c_str(), FILE_READ_ATTRIBUTES, 7, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (file != INVALID_HANDLE_VALUE) {
        GetFileInformationByHandle(file, &information);
        CloseHandle(file);
    }
    return information;
}

std::pair<DWORD, DWORD> idOf(const std::wstring &path)
{
    const BY_HANDLE_FILE_INFORMATION information = informationOf(path);
    return {information.nFileIndexHigh, information.nFileIndexLow};
}

// Every name in a folder and the folders below it, relative to it.
void listInto(const std::wstring &folder, const std::wstring &prefix, std::vector<std::wstring> &names)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(longForm(folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        names.push_back(prefix + name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            listInto(folder + L"\\" + name, prefix + name + L"\\", names);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void removeAll(const std::wstring &folder)
{
    std::vector<std::wstring> names;
    listInto(folder, L"", names);
    // Deepest first, so that each folder is empty when it goes.
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
    for (const std::wstring &name : names) {
        const std::wstring path = longForm(folder + L"\\" + name);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str()))
            RemoveDirectoryW(path.c_str());
    }
    RemoveDirectoryW(longForm(folder).c_str());
}

// A folder of its own for each test, under the user's temporary folder, removed afterwards.
class WindowsSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t temporary[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
        ASSERT_GT(length, 0U);
        root_ = std::wstring(temporary, length) + L"tarvenix-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(GetTickCount64());
        ASSERT_TRUE(CreateDirectoryW(longForm(root_).c_str(), nullptr));
    }
    void TearDown() override { removeAll(root_); }

    std::wstring path(const std::wstring &name) const { return root_ + L"\\" + name; }
    // Makes the folders that lead to `name`.
    void makeFoldersFor(const std::wstring &name) const
    {
        for (std::size_t separator = name.find(L'\\'); separator != std::wstring::npos;
             separator = name.find(L'\\', separator + 1))
            CreateDirectoryW(longForm(path(name.substr(0, separator))).c_str(), nullptr);
    }
    std::vector<std::wstring> files() const
    {
        std::vector<std::wstring> names;
        listInto(root_, L"", names);
        std::erase_if(names, [this](const std::wstring &name) {
            return GetFileAttributesW(longForm(path(name)).c_str()) & FILE_ATTRIBUTE_DIRECTORY;
        });
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::wstring root_;
};

const std::wstring deep = std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') + L"\\" +
                          std::wstring(100, L'c') + L"\\";

// A name of 255 characters, the most a folder entry takes: the files made beside it must shorten it.
const std::wstring longest = std::wstring(251, L'n') + L".txt";

struct Case {
    const char *name;
    // The names of one file, relative to the test's folder; the save goes to the first. No
    // old contents: nothing there before.
    std::vector<std::wstring> names;
    std::optional<std::string> old;
    DWORD attributes;
    Outcome outcome;
    // What every name holds afterwards (nullopt: no such file), its attributes, and whether an
    // old file is still the same file (rewritten in place) or a new one took its place.
    std::optional<std::string> expected;
    DWORD attributesAfter;
    bool sameFile = true;
};

constexpr DWORD kA = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kH = FILE_ATTRIBUTE_HIDDEN;
constexpr DWORD kS = FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kR = FILE_ATTRIBUTE_READONLY;
constexpr DWORD kHSA = kH | kS | kA;

const std::optional<std::string> none;
// Longer than the report, so that replacing it in place must also cut it.
const std::string longer(5000, 'x');
constexpr Outcome written = Outcome::Written;
constexpr Outcome cannotCreate = Outcome::CannotCreate;

// clang-format off
const Case cases[] = {
    {"new",           {L"conversi\u00f3n.txt"},      none,    0,       written,      report, kA},
    {"no folder",     {L"no existe\\a.txt"},         none,    0,       cannotCreate, none,   0},
    {"one name",      {L"longer.txt"},               longer,  kA,      written,      report, kA,      false},
    {"two names",     {L"uno.txt", L"dos\\uno.txt"}, "viejo", kA,      written,      report, kA,      true},
    {"read-only",     {L"read-only.txt"},            "old",   kR | kA, cannotCreate, "old",  kR | kA, true},
    {"hidden",        {L"oculto.txt"},               "old",   kH | kA, written,      report, kH | kA, false},
    {"hidden system", {L"sistema.txt"},              "old",   kH | kS, written,      report, kHSA,    false},
    {"hidden linked", {L"o1.txt", L"o2.txt"},        "old",   kH,      written,      report, kH | kA, true},
    {"new long",      {deep + L"nuevo.txt"},         none,    0,       written,      report, kA},
    {"longest name",  {longest},                     "old",   kA,      written,      report, kA,      false},
    {"longest pair",  {longest, L"otro.txt"},        "old",   kA,      written,      report, kA,      true},
    {"long name",     {deep + L"viejo.txt"},         "old",   kA,      written,      report, kA,      false},
    {"new astral",    {L"informe \U0001F4BE.txt"},   none,    0,       written,      report, kA},
    {"astral name",   {L"\U0001D4E1.txt"},           "old",   kA,      written,      report, kA,      false},
};
// clang-format on

void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

class WindowsSavingCase : public WindowsSaving, public ::testing::WithParamInterface<Case>
{
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace

TEST_P(WindowsSavingCase, EveryNameHoldsWhatTheRowSays)
{
    const Case &row = GetParam();
    if (row.outcome == Outcome::Written || row.old) {
        for (const std::wstring &name : row.names)
            makeFoldersFor(name);
    }
    if (row.old) {
        put(path(row.names[0]), *row.old);
        for (std::size_t other = 1; other < row.names.size(); ++other) {
            ASSERT_TRUE(CreateHardLinkW(longForm(path(row.names[other])).c_str(),
                                        longForm(path(row.names[0])).c_str(), nullptr));
        }
        if (row.attributes) {
            ASSERT_TRUE(SetFileAttributesW(longForm(path(row.names[0])).c_str(), row.attributes));
        }
    }

    const std::pair<DWORD, DWORD> before = idOf(path(row.names[0]));
    const ReportFileWriter::Result result = ReportFileWriter::write(path(row.names[0]), report);
    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.keptCopy, std::wstring());
    for (const std::wstring &name : row.names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(contents(path(name)), row.expected);
        if (row.expected) {
            EXPECT_EQ(GetFileAttributesW(longForm(path(name)).c_str()), row.attributesAfter);
            EXPECT_EQ(informationOf(path(name)).nNumberOfLinks, row.names.size());
        }
        if (row.old) {
            EXPECT_EQ(idOf(path(name)) == before, row.sameFile);
        }
    }
    // Nothing beside: no new file, copy or old file left over.
    std::vector<std::wstring> expectedFiles;
    if (row.expected)
        expectedFiles = row.names;
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(files(), expectedFiles);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsSavingCase, ::testing::ValuesIn(cases), caseName);

// Another program holds the file open: without any sharing it cannot be written; shared for
// reading and writing but not for deletion it cannot be replaced, and is written in place, as
// the other program's own handle then shows.
TEST_F(WindowsSaving, AFileHeldOpenByAnotherProgram)
{
    struct Row {
        const char *name;
        DWORD share;
        Outcome outcome;
        std::string expected;
    };
    const Row rows[] = {
        {"no sharing", 0, Outcome::CannotCreate, "old"},
        {"no delete sharing", FILE_SHARE_READ | FILE_SHARE_WRITE, Outcome::Written, report},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring held = path(L"held.txt");
        put(held, "old");
        HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ, row.share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(ReportFileWriter::write(held, report).outcome, row.outcome);
        std::string seen(report.size() + 8, '\0');
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(handle, seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr));
        seen.resize(read);
        CloseHandle(handle);
        EXPECT_EQ(seen, row.expected);
        EXPECT_EQ(files(), std::vector<std::wstring>{L"held.txt"});
        DeleteFileW(held.c_str());
    }
}
