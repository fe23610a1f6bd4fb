/*
 * Satisfies the watcher's interface without watching: no filter is installed, no key is grabbed
 * and pressed() is never emitted.
 */
#include "ui/DialogEscapeWatcher.h"

namespace tarvenix {

DialogEscapeWatcher::DialogEscapeWatcher(quint64 window, QObject *parent)
    : QObject(parent),
      window_(window)
{
}

DialogEscapeWatcher::~DialogEscapeWatcher() = default;

bool DialogEscapeWatcher::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace tarvenix
