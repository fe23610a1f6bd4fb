#include "scan/WindowsFolder.h"

#include "path/WindowsLongPath.h"

#include <winioctl.h>

#include <cwchar>
#include <string>
#include <string_view>

namespace tarvenix {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

// The volume serial number and file id of an open file; the 64-bit pair where the file system
// gives no 128-bit one.
void WindowsFolder::identify(HANDLE handle, const BY_HANDLE_FILE_INFORMATION &information,
                             FileIdentity &identity)
{
    FILE_ID_INFO id;
    if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id))
        identity = identityOf(id.VolumeSerialNumber, id.FileId);
    else
        identity = {information.dwVolumeSerialNumber,
                    (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow, 0};
}

FolderEntry WindowsFolder::look(const NativePath &path)
{
    FolderEntry found;
    found.kind = FolderEntry::Kind::Unreadable;
    const NativePath full = windowsLongPath(path);
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    const std::unique_ptr<void, Closer> handle(
        ::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (full.empty() || handle.get() == INVALID_HANDLE_VALUE ||
        !::GetFileInformationByHandle(handle.get(), &information))
        return found;
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        found.kind = FolderEntry::Kind::Folder;
    } else {
        found.kind = FolderEntry::Kind::File;
        found.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
        FILE_STANDARD_INFO standard;
        if (::GetFileInformationByHandleEx(handle.get(), FileStandardInfo, &standard, sizeof standard))
            found.allocated = static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
        identify(handle.get(), information, found.identity);
        found.linked = true;
        found.known = knows(found.identity);
    }
    return found;
}

bool WindowsFolder::onRotatingDisk(const NativePath &path)
{
    // The volume that holds the path, as \\?\Volume{...}\, and then the device behind it. A
    // share (\\?\UNC\...) is no disk of this machine; a local path is asked for without the
    // \\?\ prefix, as GetVolumePathNameW surely takes it.
    NativePath full = windowsLongPath(path);
    if (full.starts_with(LR"(\\?\UNC\)"))
        return false;
    if (full.starts_with(LR"(\\?\)"))
        full.erase(0, 4);
    std::wstring mountPoint(full.size() + 2, L'\0');
    std::wstring volume(64, L'\0');
    if (full.empty() ||
        !::GetVolumePathNameW(full.c_str(), mountPoint.data(), static_cast<DWORD>(mountPoint.size())) ||
        !::GetVolumeNameForVolumeMountPointW(mountPoint.c_str(), volume.data(),
                                             static_cast<DWORD>(volume.size())))
        return false;
    volume.resize(std::wcslen(volume.c_str()));
    if (volume.ends_with(L'\\'))
        volume.pop_back(); // the volume itself, not its root folder
    const std::unique_ptr<void, Closer> device(
        ::CreateFileW(volume.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (device.get() == INVALID_HANDLE_VALUE)
        return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR penalty{};
    DWORD returned = 0;
    return ::DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &penalty,
                             sizeof penalty, &returned, nullptr) &&
           returned >= sizeof penalty && penalty.IncursSeekPenalty;
}

WindowsFolder::Opening WindowsFolder::open(const WindowsFolder *parent, const NativePath &name)
{
    if (!parent) {
        path_ = windowsLongPath(name);
    } else {
        path_.reserve(parent->path_.size() + 1 + name.size());
        path_ = parent->path_;
        if (!path_.ends_with(L'\\'))
            path_ += L'\\';
        path_ += name;
    }
    // Below a caller's path the folder itself is opened, never what a link names, even when it
    // has become a link since it was listed.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (parent ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    handle_.reset(::CreateFileW(path_.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, flags, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (handle_.get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle_.get(), &information))
        return Opening::Unreadable;
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Opening::Unreadable;
    identify(handle_.get(), information, identity_);
    return Opening::Opened;
}

} // namespace tarvenix
