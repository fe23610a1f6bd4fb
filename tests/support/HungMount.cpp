#include "tests/support/HungMount.h"

#include <QFile>
#include <QTest>

namespace tarvenix::testing {

HungMount::HungMount(const QString &hang)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(QStringLiteral("/dev/fuse")) || !QFile::exists(python)) {
        whyNot_ = QStringLiteral("this machine has no /dev/fuse or no /usr/bin/python3");
        return;
    }
    fs_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fs_.start(python, {QStringLiteral(TARVENIX_HUNG_FS), folder_.path(), QStringLiteral("--hang"), hang});
    if (!fs_.waitForReadyRead(10000) || fs_.readLine().trimmed() != "ready") {
        whyNot_ = QStringLiteral("cannot mount a FUSE file system here (python3-fusepy, fuse3, /dev/fuse)");
        release();
    }
}

bool HungMount::waitForHung(int count)
{
    // The event loop runs meanwhile: the requests may wait on the window's own events (a
    // helper's input still to be written).
    return QTest::qWaitFor(
        [this, count] {
            while (fs_.canReadLine()) {
                if (fs_.readLine().startsWith("hung "))
                    ++hung_;
            }
            return hung_ >= count;
        },
        30000);
}

void HungMount::release()
{
    if (fs_.state() == QProcess::NotRunning)
        return;
    // SIGKILL: a SIGTERM would wait for the requests that never end.
    fs_.kill();
    fs_.waitForFinished(10000);
    QProcess::execute(QStringLiteral("fusermount3"),
                      {QStringLiteral("-u"), QStringLiteral("-z"), folder_.path()});
}

} // namespace tarvenix::testing
