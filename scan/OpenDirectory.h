#pragma once

namespace tarvenix {

// The descriptor of an open folder, closed when the object goes. While it lives, the folder's
// entries can be reached with openat()/fstatat() relative to it, whatever happens to the
// folder's path meanwhile.
class OpenDirectory
{
public:
    // Takes over `descriptor`, an open folder.
    explicit OpenDirectory(int descriptor) noexcept : descriptor_(descriptor) {}
    ~OpenDirectory();
    OpenDirectory(const OpenDirectory &) = delete;
    OpenDirectory &operator=(const OpenDirectory &) = delete;

    int descriptor() const noexcept { return descriptor_; }

private:
    int descriptor_;
};

} // namespace tarvenix
