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
    // Without maps every block comes from the heap, also those above the largest map threshold
    // glibc accepts (32 MiB), which the layout of a million characters exceeds.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    LongEntryTuning::setGiveBack(&giveBack);
#endif
}

void HeapTuning::giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace tarvenix
