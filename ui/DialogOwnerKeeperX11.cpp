/*
 * Implements the keeper as a plain object that installs no event filter and lets every event
 * through.
 */
#include "ui/DialogOwnerKeeper.h"

namespace tarvenix {

DialogOwnerKeeper::DialogOwnerKeeper(quint64 window, QObject *parent)
    : QObject(parent),
      window_(window)
{
}

DialogOwnerKeeper::~DialogOwnerKeeper() = default;

bool DialogOwnerKeeper::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace tarvenix
