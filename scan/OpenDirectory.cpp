/*
 * Releases an owned folder descriptor at destruction.
 */
#include "scan/OpenDirectory.h"

#include <unistd.h>

namespace tarvenix {

// Copying is deleted, so no copy closes it again.
OpenDirectory::~OpenDirectory()
{
    ::close(descriptor_);
}

} // namespace tarvenix
