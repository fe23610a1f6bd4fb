#pragma once

#include "path/WindowsApi.h"
#include "scan/FolderEntry.h"

#include <cstring>
#include <memory>

namespace tarvenix {

// The scan's view of Windows: looks at a caller's path, opens a folder, lists it.
//
// Paths are UTF-16 from the system to the system call, made absolute with the \\?\ prefix so
// that they may pass MAX_PATH. A file is known by its volume serial number and file id.
// Reparse points that stand for another name (symbolic links, junctions, mount points) are
// not followed below a caller's path; other ones (deduplicated or cloud files) are files and
// folders like any.
//
//   WindowsFolder folder;
//   folder.open(nullptr, L"C:\\Users\\Ana") -> Opened; folder.list(visit) calls visit(entry)
//   for each file (size, allocation, identity) and folder (name), and not for links.
class WindowsFolder
{
public:
    enum class Opening { Opened, Unreadable, Skipped };

    // A caller's path, links followed: File, Folder or Unreadable.
    static FolderEntry look(const NativePath &path);
    // Windows mounts no file onto another.
    static bool filesMayBeMounted() { return false; }
    // Whether `path` lies on a disk that rotates, where reading in several places at once is
    // slower than one place after the other: the disk says it incurs a seek penalty. False where
    // it cannot be told (network shares, Wine).
    static bool onRotatingDisk(const NativePath &path);

    // Opens the caller's `path` (no parent; a link is followed) or the entry `name` of the
    // open folder `parent` (a link is not).
    Opening open(const WindowsFolder *parent, const NativePath &name);
    const FileIdentity &identity() const noexcept { return identity_; }

    // Calls visit(const FolderEntry &) for each file and folder until it returns false. False
    // when the listing broke off. The listing's records carry each file's size, allocation and
    // id, so no file is opened. Where the file system has no 128-bit ids, the 64-bit ones are
    // taken.
    //
    // The allocation is the record's AllocationSize: the clusters the file system has given the
    // file, as the folder's index keeps it (for a file being written it may lag behind). Asking
    // GetCompressedFileSizeW instead would cost a path lookup and an open for every file.
    template <typename Visit>
    bool list(Visit visit) const
    {
        const Listing listing = listAs<FILE_ID_EXTD_DIR_INFO>(FileIdExtdDirectoryInfo, visit);
        if (listing == Listing::Unsupported)
            return listAs<FILE_ID_BOTH_DIR_INFO>(FileIdBothDirectoryInfo, visit) == Listing::Complete;
        return listing == Listing::Complete;
    }

private:
    struct Closer {
        void operator()(HANDLE handle) const noexcept
        {
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
        }
    };

    static bool isLink(DWORD attributes, DWORD tag)
    {
        // Wine shows a Unix symbolic link to a folder as a reparse point of tag 0.
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag == 0 || IsReparseTagNameSurrogate(tag));
    }
    enum class Listing { Complete, BrokenOff, Unsupported };

    static FileIdentity identityOf(std::uint64_t volume, const FILE_ID_128 &id)
    {
        FileIdentity identity{volume, 0, 0};
        std::memcpy(&identity.file, id.Identifier, 8);
        std::memcpy(&identity.fileHigh, id.Identifier + 8, 8);
        return identity;
    }
    static FileIdentity identityOf(std::uint64_t volume, const LARGE_INTEGER &id)
    {
        return {volume, static_cast<std::uint64_t>(id.QuadPart), 0};
    }
    static void identify(HANDLE handle, const BY_HANDLE_FILE_INFORMATION &information,
                         FileIdentity &identity);
    // A listing carries no link count: any file may have another name. A file system that gives
    // no ids (0) cannot tell its files apart, so they are all counted.
    static bool knows(const FileIdentity &identity) { return identity.file != 0 || identity.fileHigh != 0; }
    static DWORD tagOf(const FILE_ID_EXTD_DIR_INFO &record) { return record.ReparsePointTag; }
    // For a reparse point, this record keeps the tag where the extended attributes' size goes.
    static DWORD tagOf(const FILE_ID_BOTH_DIR_INFO &record) { return record.EaSize; }

    template <typename Record, typename Visit>
    Listing listAs(FILE_INFO_BY_HANDLE_CLASS kind, Visit visit) const
    {
        alignas(8) unsigned char buffer[65536];
        bool first = true;
        for (; ::GetFileInformationByHandleEx(handle_.get(), kind, buffer, sizeof buffer); first = false) {
            for (std::size_t offset = 0;;) {
                const auto *record = reinterpret_cast<const Record *>(buffer + offset);
                FolderEntry entry;
                entry.name = {record->FileName, record->FileNameLength / sizeof(WCHAR)};
                const bool dot = entry.name == L"." || entry.name == L"..";
                if (!dot && !isLink(record->FileAttributes, tagOf(*record))) {
                    if (record->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                        entry.kind = FolderEntry::Kind::Folder;
                    } else {
                        entry.kind = FolderEntry::Kind::File;
                        entry.size = static_cast<std::uint64_t>(record->EndOfFile.QuadPart);
                        entry.allocated = static_cast<std::uint64_t>(record->AllocationSize.QuadPart);
                        entry.identity = identityOf(identity_.volume, record->FileId);
                        entry.linked = true;
                        entry.known = knows(entry.identity);
                    }
                    if (!visit(entry))
                        return Listing::Complete;
                }
                if (record->NextEntryOffset == 0)
                    break;
                offset += record->NextEntryOffset;
            }
        }
        const DWORD error = ::GetLastError();
        if (error == ERROR_NO_MORE_FILES)
            return Listing::Complete;
        // Windows before 8, FAT and some network file systems know no 128-bit ids.
        const bool unknownClass = error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED;
        return first && unknownClass ? Listing::Unsupported : Listing::BrokenOff;
    }

    std::unique_ptr<void, Closer> handle_;
    NativePath path_; // absolute, with the \\?\ prefix
    FileIdentity identity_;
};

} // namespace tarvenix
