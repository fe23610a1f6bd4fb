/*
 * Trims glibc's heap, asking for no spare room at its top.
 */
#include "ui/LongEntryTuning.h"

#include <malloc.h>

namespace tarvenix {

void LongEntryTuning::giveBack()
{
    malloc_trim(0);
}

} // namespace tarvenix
