#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tarvenix::testing {

// A file system that stops answering (HungFs.py) mounted for a test in a folder of its own:
// the operations named in `hang` ("getattr", "write", ...) never return on a path that holds
// "colgado"; everything else works. release() or the destructor ends it: the FUSE process is
// killed, which fails every waiting request, and the mount is detached.
//
//   HungMount mount(QStringLiteral("getattr"));
//   if (!mount.isMounted()) QSKIP(qPrintable(mount.whyNot()));
//   ... stat(mount.path() + "/colgado") never returns until mount.release() ...
class HungMount
{
public:
    explicit HungMount(const QString &hang);
    ~HungMount() { release(); }
    HungMount(const HungMount &) = delete;
    HungMount &operator=(const HungMount &) = delete;

    bool isMounted() const { return whyNot_.isEmpty(); }
    const QString &whyNot() const { return whyNot_; }
    QString path() const { return folder_.path(); }

    // Runs the event loop until `count` requests in all have been held since the mount
    // (HungFs.py's "hung" lines), their callers beyond SIGKILL from then on; false when they do
    // not come.
    bool waitForHung(int count);

    void release();

private:
    QTemporaryDir folder_;
    QProcess fs_;
    QString whyNot_;
    int hung_ = 0;
};

} // namespace tarvenix::testing
