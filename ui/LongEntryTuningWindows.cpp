#include "ui/LongEntryTuning.h"

namespace tarvenix {

void LongEntryTuning::giveBack()
{
    // The C runtime's heap has no call that trims it.
}

} // namespace tarvenix
