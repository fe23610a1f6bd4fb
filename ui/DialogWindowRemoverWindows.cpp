/*
 * Both calls do nothing here, whatever window they are given.
 */
#include "ui/DialogWindowRemover.h"

namespace tarvenix {

void DialogWindowRemover::remove(quint64)
{
}

void DialogWindowRemover::hide(quint64)
{
}

} // namespace tarvenix
