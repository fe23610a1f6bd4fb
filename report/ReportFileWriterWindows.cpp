#include "report/ReportFileWriter.h"

#include "path/WindowsLongPath.h"
#include "posix/FileIdentity.h"

#include <aclapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix {

namespace {

using Outcome = ReportFileWriter::Outcome;
using Result = ReportFileWriter::Result;

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr auto kNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr auto kNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr auto kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
// The longest name of one folder entry that Windows' file systems take.
constexpr std::size_t kNameMax = 255;

struct Closer {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, Closer>;

Handle adopt(HANDLE handle)
{
    return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct Opened {
    Handle handle;
    NTSTATUS status = 0;
};

// Opens or makes the entry `name` of the open folder `folder`, by the folder's handle, so that
// what the folder's name leads to meanwhile does not matter. Links are followed as by
// CreateFileW; names are compared without case, as Win32 compares them.
Opened openIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG disposition,
              ULONG attributes = FILE_ATTRIBUTE_NORMAL)
{
    UNICODE_STRING unicode;
    unicode.Buffer = const_cast<PWSTR>(name.data());
    unicode.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &unicode, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io = {};
    HANDLE handle = nullptr;
    const NTSTATUS status = ::NtCreateFile(
        &handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, kShareAll, disposition,
        FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    return {Handle(NT_SUCCESS(status) ? handle : nullptr), status};
}

// The volume serial number and file id of an open file; the 64-bit pair where the file system
// gives no 128-bit one.
std::optional<FileIdentity> identityOf(HANDLE handle)
{
    FILE_ID_INFO id;
    if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        FileIdentity identity{id.VolumeSerialNumber, 0, 0};
        std::memcpy(&identity.file, id.FileId.Identifier, 8);
        std::memcpy(&identity.fileHigh, id.FileId.Identifier + 8, 8);
        return identity;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, 0};
}

bool sameFile(HANDLE handle, const FileIdentity &identity)
{
    const std::optional<FileIdentity> found = identityOf(handle);
    return found && *found == identity;
}

// The name the system knows an open file or folder by, every link resolved, in the \\?\ form;
// empty where the file system cannot tell.
NativePath finalName(HANDLE handle)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length);
    }
}

// Writes the whole of `bytes` from offset 0.
bool writeAt0(HANDLE file, std::string_view bytes)
{
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return false;
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The whole file, read from offset 0 to its end.
std::optional<std::string> readAll(HANDLE file)
{
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return std::nullopt;
    std::string contents;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            return contents;
        contents.append(buffer.data(), read);
    }
}

// Cuts or extends the file to `size` bytes.
bool resize(HANDLE file, std::size_t size)
{
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// Writes `bytes` as the file's whole contents, flushes them to the disk and reads them back:
// true only when the file then holds exactly `bytes`.
bool writeWhole(HANDLE file, std::string_view bytes)
{
    if (!writeAt0(file, bytes) || !resize(file, bytes.size()) || !::FlushFileBuffers(file))
        return false;
    const std::optional<std::string> back = readAll(file);
    return back && *back == bytes;
}

// Removes an open file through its handle (opened with DELETE access).
bool remove(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Gives the open file `file` the name `name` in the open folder `folder`, through the handles
// alone. The NT call, as kernel32's SetFileInformationByHandle does not pass the folder's
// handle on everywhere.
bool rename(HANDLE file, HANDLE folder, std::wstring_view name, bool replace)
{
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto *information = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    information->ReplaceIfExists = replace;
    information->RootDirectory = folder;
    information->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(information->FileName, name.data(), information->FileNameLength);
    IO_STATUS_BLOCK io = {};
    return NT_SUCCESS(
        ::NtSetInformationFile(file, &io, information, static_cast<ULONG>(buffer.size()),
                               static_cast<FILE_INFORMATION_CLASS>(10))); // FileRenameInformation
}

// The file a save is about: its folder, held open for the whole save, and its name there.
struct Target {
    // Held without delete sharing, so that the folder cannot be renamed, moved or removed
    // while the save runs.
    Handle folder;
    // The folder's own name, every link resolved, in the \\?\ form and ending with "\".
    NativePath folderName;
    std::wstring name;
    // What the name held when looked at: nothing, or a file of these attributes.
    bool exists = false;
    BY_HANDLE_FILE_INFORMATION information = {};
    FileIdentity identity;

    NativePath path(std::wstring_view entry) const { return folderName + NativePath(entry); }
};

std::pair<NativePath, std::wstring> split(const NativePath &path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == NativePath::npos || separator + 1 == path.size())
        return {};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

// Follows the links that `path` has, opens its folder and looks at what its name holds now.
// nullopt where the folder cannot be opened or the name holds no regular file one can look at.
std::optional<Target> locate(const NativePath &path)
{
    const NativePath full = windowsLongPath(path);
    auto [folderName, name] = split(full);
    if (name.empty())
        return std::nullopt;
    // A name that leads elsewhere (a symbolic link) is followed to the file it names: the save
    // then works in that file's folder.
    const Handle named = adopt(::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::optional<FileIdentity> namedIdentity;
    if (named) {
        namedIdentity = identityOf(named.get());
        if (auto [finalFolder, finalEntry] = split(finalName(named.get())); !finalEntry.empty()) {
            folderName = std::move(finalFolder);
            name = std::move(finalEntry);
        }
    }

    Target target;
    target.folder = adopt(::CreateFileW(folderName.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!target.folder)
        return std::nullopt;
    target.folderName = finalName(target.folder.get());
    if (target.folderName.empty())
        target.folderName = folderName;
    if (!target.folderName.ends_with(L'\\'))
        target.folderName += L'\\';
    target.name = std::move(name);

    const Opened found = openIn(target.folder.get(), target.name, FILE_READ_ATTRIBUTES, FILE_OPEN);
    if (!found.handle) {
        // Nothing of that name, also not a moment ago.
        if (found.status != kNameNotFound || named)
            return std::nullopt;
        return target;
    }
    const std::optional<FileIdentity> identity = identityOf(found.handle.get());
    if (!identity || (namedIdentity && *identity != *namedIdentity) ||
        !::GetFileInformationByHandle(found.handle.get(), &target.information))
        return std::nullopt;
    target.exists = true;
    target.identity = *identity;
    return target;
}

// True when both open files have the same owner; false also where either cannot be told.
bool sameOwner(HANDLE one, HANDLE other)
{
    PSID owners[2] = {};
    PSECURITY_DESCRIPTOR descriptors[2] = {};
    const HANDLE files[2] = {one, other};
    bool known = true;
    for (int index = 0; index < 2; ++index)
        known = known &&
                ::GetSecurityInfo(files[index], SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owners[index],
                                  nullptr, nullptr, nullptr, &descriptors[index]) == ERROR_SUCCESS;
    const bool same = known && ::EqualSid(owners[0], owners[1]);
    for (PSECURITY_DESCRIPTOR descriptor : descriptors)
        ::LocalFree(descriptor);
    return same;
}

// A new file in the target's folder, named after the target with a suffix no file has.
struct Beside {
    Handle handle;
    std::wstring name;
    NTSTATUS status = 0;
};

Beside createBeside(const Target &target, ULONG attributes)
{
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    auto serial = static_cast<std::uint32_t>(counter.QuadPart) ^ (::GetCurrentProcessId() << 16);
    const std::wstring_view stem =
        std::wstring_view(target.name).substr(0, std::min(target.name.size(), kNameMax - 14));
    Beside beside;
    for (int attempt = 0; attempt < 64; ++attempt, serial = serial * 2654435761U + 1) {
        std::wstring suffix = L".~00000000.tmp";
        for (std::size_t digit = 0; digit < 8; ++digit)
            suffix[9 - digit] = L"0123456789abcdef"[(serial >> (4 * digit)) & 0xF];
        beside.name = NativePath(stem) + suffix;
        Opened made = openIn(target.folder.get(), beside.name, GENERIC_READ | GENERIC_WRITE | DELETE,
                             FILE_CREATE, attributes);
        beside.status = made.status;
        if (made.status != kNameCollision) {
            beside.handle = std::move(made.handle);
            return beside;
        }
    }
    return beside;
}

// A name as the user may read and type it: without the \\?\ form where it is short enough.
NativePath shown(const NativePath &name)
{
    if (name.size() >= MAX_PATH + 4)
        return name;
    if (name.starts_with(LR"(\\?\UNC\)"))
        return LR"(\\)" + name.substr(8);
    if (name.starts_with(LR"(\\?\)"))
        return name.substr(4);
    return name;
}

// Removes the entry `name` of the target's folder if it is still the file `identity`.
void removeIn(const Target &target, std::wstring_view name, const FileIdentity &identity)
{
    const Opened opened = openIn(target.folder.get(), name, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN);
    if (opened.handle && sameFile(opened.handle.get(), identity))
        remove(opened.handle.get());
}

// Rewrites the target in place, so that it stays the same file with all its names, streams,
// security and times. The save holds an exclusive lock on the whole file from before its old
// contents are copied until the new ones are flushed and read back, so that two saves of one
// file run one after the other and no other program writes to it meanwhile. The old contents
// are first copied to a new file beside it and flushed; where the folder takes no new file,
// they are kept in memory only.
Result rewriteInPlace(const Target &target, std::string_view bytes)
{
    const Opened file = openIn(target.folder.get(), target.name, GENERIC_READ | GENERIC_WRITE, FILE_OPEN);
    if (!file.handle || !sameFile(file.handle.get(), target.identity))
        return {Outcome::CannotCreate, {}};
    OVERLAPPED whole = {};
    if (!::LockFileEx(file.handle.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
        return {Outcome::CannotCreate, {}};
    const std::optional<std::string> old = readAll(file.handle.get());
    if (!old)
        return {Outcome::CannotCreate, {}};

    // A copy that cannot be made for want of room fails the save before the file is touched.
    Beside copy = createBeside(target, FILE_ATTRIBUTE_NORMAL);
    if (!copy.handle && copy.status != kAccessDenied)
        return {Outcome::NotWrittenInFull, {}};
    if (copy.handle && !writeWhole(copy.handle.get(), *old)) {
        remove(copy.handle.get());
        return {Outcome::NotWrittenInFull, {}};
    }

    if (writeWhole(file.handle.get(), bytes)) {
        if (copy.handle)
            remove(copy.handle.get());
        return {Outcome::Written, {}};
    }
    if (writeWhole(file.handle.get(), *old)) {
        if (copy.handle)
            remove(copy.handle.get());
        return {Outcome::NotWrittenInFull, {}};
    }
    return {Outcome::NotWrittenInFull, copy.handle ? shown(target.path(copy.name)) : NativePath()};
}

// Whether the folder's name still leads to the folder held open; true where it cannot be told.
bool folderStillNamed(const Target &target)
{
    NativePath folderNow = finalName(target.folder.get());
    if (!folderNow.empty() && !folderNow.ends_with(L'\\'))
        folderNow += L'\\';
    return folderNow.empty() || folderNow == target.folderName;
}

// After ReplaceFileW has moved the new file (`freshIdentity`) into place and the old one to
// `backupName`: the new one is made lasting and read back, and the old one removed. Where that
// fails, the old file goes back under its name, unless another program has put a file there.
Result checkReplaced(const Target &target, std::string_view bytes, const FileIdentity &freshIdentity,
                     const std::wstring &backupName)
{
    Opened now = openIn(target.folder.get(), target.name, GENERIC_READ | GENERIC_WRITE, FILE_OPEN);
    const bool ours = now.handle && sameFile(now.handle.get(), freshIdentity);
    // The move of the new file into place is made lasting with the file itself.
    if (ours && ::FlushFileBuffers(now.handle.get())) {
        const std::optional<std::string> back = readAll(now.handle.get());
        if (back && *back == bytes) {
            removeIn(target, backupName, target.identity);
            return {Outcome::Written, {}};
        }
    }
    now.handle.reset();
    const Opened old = openIn(target.folder.get(), backupName, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN);
    if (ours && old.handle && sameFile(old.handle.get(), target.identity) &&
        rename(old.handle.get(), target.folder.get(), target.name, true))
        return {Outcome::NotWrittenInFull, {}};
    return {Outcome::NotWrittenInFull, shown(target.path(backupName))};
}

// After ReplaceFileW has failed: the new file `freshName` is removed. Where the old file is
// still in place, so is the name taken for it (nullopt: nothing changed); where it was moved
// aside and the new one not into place, it goes back.
std::optional<Result> undoReplace(const Target &target, const std::wstring &freshName,
                                  const FileIdentity &freshIdentity, const std::wstring &backupName,
                                  const FileIdentity &backupIdentity)
{
    removeIn(target, freshName, freshIdentity);
    const Opened still = openIn(target.folder.get(), target.name, FILE_READ_ATTRIBUTES, FILE_OPEN);
    if (still.handle && sameFile(still.handle.get(), target.identity)) {
        removeIn(target, backupName, backupIdentity);
        return std::nullopt;
    }
    const Opened old = openIn(target.folder.get(), backupName, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN);
    if (!still.handle && old.handle && sameFile(old.handle.get(), target.identity) &&
        rename(old.handle.get(), target.folder.get(), target.name, false))
        return Result{Outcome::NotWrittenInFull, {}};
    return Result{Outcome::NotWrittenInFull, shown(target.path(backupName))};
}

// Replaces the target, a file of one name, by a new file written and flushed beside it, with
// ReplaceFileW, which gives the new file the old one's security, attributes, streams, creation
// time and object id. The old file is moved to a name beside it first, and removed last.
// nullopt, with nothing changed, where replacing failed for a reason that writing in place
// may not share (a share that renames no file, a file open without delete sharing, a folder
// that takes no new file, security the new file may not take).
std::optional<Result> replace(const Target &target, std::string_view bytes)
{
    // The attributes that Windows refuses to drop on rewriting, on the new file from the start.
    const DWORD kept = target.information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Beside fresh = createBeside(target, FILE_ATTRIBUTE_NORMAL | kept);
    if (!fresh.handle)
        return std::nullopt;
    // ReplaceFileW keeps the old file's ACLs but not its owner: a file of another owner (another
    // user's, or the Administrators' where this program runs elevated) is rewritten in place.
    Opened current = openIn(target.folder.get(), target.name, READ_CONTROL, FILE_OPEN);
    if (!current.handle || !sameFile(current.handle.get(), target.identity) ||
        !sameOwner(current.handle.get(), fresh.handle.get())) {
        remove(fresh.handle.get());
        return std::nullopt;
    }
    current.handle.reset();
    const std::optional<FileIdentity> freshIdentity = identityOf(fresh.handle.get());
    if (!freshIdentity || !writeWhole(fresh.handle.get(), bytes)) {
        remove(fresh.handle.get());
        return Result{Outcome::NotWrittenInFull, {}};
    }
    // Taken now, so that ReplaceFileW has a name of its own to move the old file to.
    Beside backup = createBeside(target, FILE_ATTRIBUTE_NORMAL);
    const std::optional<FileIdentity> backupIdentity = backup.handle ? identityOf(backup.handle.get())
                                                                     : std::nullopt;
    if (!backupIdentity) {
        if (backup.handle)
            remove(backup.handle.get());
        remove(fresh.handle.get());
        return std::nullopt;
    }
    // ReplaceFileW opens the new file without sharing.
    fresh.handle.reset();
    backup.handle.reset();
    const bool replaced = folderStillNamed(target) &&
                          ::ReplaceFileW(target.path(target.name).c_str(), target.path(fresh.name).c_str(),
                                         target.path(backup.name).c_str(), 0, nullptr, nullptr);
    if (replaced)
        return checkReplaced(target, bytes, *freshIdentity, backup.name);
    return undoReplace(target, fresh.name, *freshIdentity, backup.name, *backupIdentity);
}

// A file this save makes, written through the handle that made it, or removed again.
Result writeNew(const Target &target, std::string_view bytes, bool &taken)
{
    const Opened made = openIn(target.folder.get(), target.name, GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_CREATE);
    taken = made.status == kNameCollision;
    if (!made.handle)
        return {Outcome::CannotCreate, {}};
    if (writeWhole(made.handle.get(), bytes))
        return {Outcome::Written, {}};
    remove(made.handle.get());
    return {Outcome::NotWrittenInFull, {}};
}

Result writeExisting(const Target &target, std::string_view bytes)
{
    // Windows lets an administrator open a read-only file for writing (Wine lets root): the
    // attribute is the rule.
    if (target.information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return {Outcome::CannotCreate, {}};
    // A file that cannot be opened for writing now (held open without sharing, security that
    // allows no writing) is not replaced either.
    if (!openIn(target.folder.get(), target.name, GENERIC_READ | GENERIC_WRITE, FILE_OPEN).handle)
        return {Outcome::CannotCreate, {}};
    if (target.information.nNumberOfLinks == 1) {
        if (std::optional<Result> replaced = replace(target, bytes))
            return *replaced;
    }
    return rewriteInPlace(target, bytes);
}

} // namespace

ReportFileWriter::Result ReportFileWriter::write(const NativePath &path, std::string_view bytes)
{
    // A file made by another program between the look and the creation is looked at again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<Target> target = locate(path);
        if (!target)
            return {Outcome::CannotCreate, {}};
        if (target->exists)
            return writeExisting(*target, bytes);
        bool taken = false;
        Result result = writeNew(*target, bytes, taken);
        if (!taken)
            return result;
    }
    return {Outcome::CannotCreate, {}};
}

} // namespace tarvenix
