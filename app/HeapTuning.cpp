/*
 * Registers a plain function pointer with LongEntryTuning, so no memory is trimmed until that
 * callback runs.
 */
#include "app/HeapTuning.h"

#include "ui/LongEntryTuning.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarvenix {

void HeapTuning::apply()
{
#ifdef __GLIBC__
    LongEntryTuning::setGiveBack(&giveBack);
#endif
}

void HeapTuning::giveBack()
{
#ifdef __GLIBC__
    // The 0 asks for no spare room to be kept at the heap's top.
    malloc_trim(0);
#endif
}

} // namespace tarvenix
