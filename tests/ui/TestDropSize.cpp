// Files and folders dropped on the main window: drag events with a "text/uri-list" sent to the
// window and its controls as the desktop sends them, the sizes of files made for the test, and
// scans held by a file system that stops answering.

#include "tests/support/HungMount.h"
#include "ui/DropSizeController.h"
#include "ui/FileSystemName.h"
#include "ui/UnidadMenuPrincipal.h"
#include "ui/WorkerProcess.h"
#include "conversion/SizeConversion.h"
#include "scan/SizeScanner.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QElapsedTimer>
#include <QScopeGuard>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace tarvenix;

namespace {

const QString bytesPrompt = QStringLiteral("Introduzca los Bytes para calcular");

// The window's open files.
int openFiles()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

class TestDropSize : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void theSameNumberAgainIsRecomputed();

    void progressIsShownWhileScanning();
    void cancelledByTheUser_data();
    void cancelledByTheUser();
    void cancelledByANewDrop();
    void closingEndsTheScanAtOnce();

    void measuredAtStartUp();
    void aHungPathDoesNotHoldTheWindowAtStartUp();

    void helperUnusable_data();
    void helperUnusable();
    void stuckHelpersAreBoundedPerFileSystem();

private:
    QWidget *target(const QString &name) const;
    bool drag(QWidget *target, const QList<QUrl> &urls,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction, const QString &text = {});
    // A relative path with "%" holds percent-encoded bytes, a name that is no UTF-8.
    QUrl url(const QString &relative) const
    {
        if (!relative.contains(u'%'))
            return QUrl::fromLocalFile(folder.filePath(relative));
        return QUrl::fromEncoded("file://" + QFile::encodeName(folder.path()).toPercentEncoding("/") + '/' +
                                 relative.toLatin1());
    }
    std::string bytesOf(const QString &relative) const
    {
        return QFile::encodeName(folder.filePath(relative)).toStdString();
    }
    // The note on the space on disk that a measure of `paths` adds to the summary: the file
    // system's blocks decide the figure, which the scanner's own tests check against them.
    static QString onDisk(const std::vector<std::string> &paths)
    {
        const ByteCount allocated = SizeScanner().scan(paths).allocated;
        return QStringLiteral(" (%1 en disco)")
            .arg(QString::fromLatin1(sizeSummary(allocated.toDouble(), RegionalSettings{',', '.'})));
    }
    QString onDisk(const QStringList &items) const
    {
        std::vector<std::string> paths;
        for (const QString &item : items) {
            paths.push_back(QFile::encodeName(folder.path()).toStdString() + '/' +
                            QByteArray::fromPercentEncoding(item.toLatin1()).toStdString());
        }
        return onDisk(paths);
    }
    // A file whose name is no UTF-8: made, and named here, by its bytes.
    std::string rawPath() const { return QFile::encodeName(folder.path()).toStdString() + "/\xff-crudo"; }
    // A path whose stat() never returns; the test is skipped where FUSE cannot be mounted.
    std::optional<QUrl> hungUrl() const
    {
        if (!hung->isMounted())
            return std::nullopt;
        return QUrl::fromLocalFile(hung->path() + QStringLiteral("/colgado"));
    }

    QTemporaryDir folder;
    std::optional<testing::HungMount> hung;
    std::unique_ptr<TformMenuPrincipal> window;
    DropSizeController *controller = nullptr;
    QLineEdit *entry = nullptr;
    QLabel *summary = nullptr;
    QLabel *prompt = nullptr;
    QPlainTextEdit *report = nullptr;
    QRadioButton *opBytes = nullptr;
    QRadioButton *opKB = nullptr;
};

void TestDropSize::initTestCase()
{
    WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER));
    hung.emplace(QStringLiteral("getattr"));
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(folder.isValid());
    // a: 1000 bytes; tree: 48 + 4000 bytes; to-tree: a symbolic link to tree.
    const QDir root(folder.path());
    QVERIFY(root.mkpath(QStringLiteral("tree/sub")));
    for (const auto &[name, size] :
         {std::pair{"a", 1000}, std::pair{"tree/b", 48}, std::pair{"tree/sub/c", 4000}}) {
        QFile file(root.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(size, 'x')), qint64(size));
    }
    QVERIFY(QFile::link(root.filePath(QStringLiteral("tree")), root.filePath(QStringLiteral("to-tree"))));
    // "tg\xfe": 300 bytes under a name that is no UTF-8, which only the system's calls reach.
    QFile odd;
    QVERIFY(odd.open(std::fopen((QFile::encodeName(root.path()) + "/tg\xfe").constData(), "wb"),
                     QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(odd.write(QByteArray(300, 'x')), qint64(300));
    // sparse: a disk image of 1 GiB with no data written, and 5000 bytes beside it.
    QVERIFY(root.mkdir(QStringLiteral("sparse")));
    QFile image(root.filePath(QStringLiteral("sparse/disco.img")));
    QVERIFY(image.open(QIODevice::WriteOnly) && image.resize(qint64(1) << 30));
    image.close();
    QFile beside(root.filePath(QStringLiteral("sparse/datos")));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    QCOMPARE(beside.write(QByteArray(5000, 'x')), qint64(5000));
    beside.close();
    // rawPath(): 24 bytes; broken: a symbolic link to nothing.
    QVERIFY(std::ofstream(rawPath()) << std::string(24, 'x'));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("nowhere")), root.filePath(QStringLiteral("broken"))));
}

void TestDropSize::cleanupTestCase()
{
    hung.reset();
    // QTemporaryDir names files by QString, and cannot remove these.
    std::remove((QFile::encodeName(folder.path()) + "/tg\xfe").constData());
    std::remove(rawPath().c_str());
}

void TestDropSize::init()
{
    window = std::make_unique<TformMenuPrincipal>(
        [] {
            return RegionalSettings{',', '.'};
        },
        [](const QString &message, QWidget *) { QFAIL(qPrintable(message)); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    controller = window->findChild<DropSizeController *>(QStringLiteral("dropSizeController"));
    entry = window->findChild<QLineEdit *>(QStringLiteral("txtCatalogarTamano"));
    summary = window->findChild<QLabel *>(QStringLiteral("lInfoTamano"));
    prompt = window->findChild<QLabel *>(QStringLiteral("lInfoTipoExt"));
    report = window->findChild<QPlainTextEdit *>(QStringLiteral("txtInfo"));
    opBytes = window->findChild<QRadioButton *>(QStringLiteral("opBytes"));
    opKB = window->findChild<QRadioButton *>(QStringLiteral("opKB"));
    QVERIFY(controller && entry && summary && prompt && report && opBytes && opKB);
    // Something shown before every drop: 7 kilobytes.
    QTest::mouseClick(opKB, Qt::LeftButton);
    QTest::keyClicks(entry, QStringLiteral("7"));
    QCOMPARE(summary->text(), QStringLiteral("7,00 KB"));
}

void TestDropSize::cleanup()
{
    window.reset();
}

QWidget *TestDropSize::target(const QString &name) const
{
    if (name == QLatin1String("entry"))
        return entry;
    if (name == QLatin1String("report"))
        return report->viewport();
    return window.get();
}

// Drags `urls` (and `text`) onto the middle of `target` and drops them; true when both the
// drag and the drop were accepted, and accepted as a copy.
bool TestDropSize::drag(QWidget *target, const QList<QUrl> &urls, Qt::DropActions actions,
                        const QString &text)
{
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    const auto copied = [](const QDropEvent &event) {
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    };
    return copied(enter) && copied(move) && copied(drop);
}

void TestDropSize::accepted_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("reportLine");
    QTest::addColumn<QString>("shownSummary");

    // clang-format off
    //                                         target      items                                   total   report line 1           summary
    QTest::newRow("a file")               << "window" << QStringList{"a"}                      << "1000" << "1.000 Bytes son:" << "1.000 Bytes";
    QTest::newRow("two files")            << "window" << QStringList{"a", "tree/b"}            << "1048" << "1.048 Bytes son:" << "1,02 KB";
    QTest::newRow("a folder")             << "window" << QStringList{"tree"}                   << "4048" << "4.048 Bytes son:" << "3,95 KB";
    QTest::newRow("a mix, overlapping")   << "window" << QStringList{"a", "tree", "tree/sub/c"} << "5048" << "5.048 Bytes son:" << "4,93 KB";
    QTest::newRow("a link to a folder")   << "window" << QStringList{"to-tree", "tree"}        << "4048" << "4.048 Bytes son:" << "3,95 KB";
    QTest::newRow("onto the entry box")   << "entry"  << QStringList{"tree"}                   << "4048" << "4.048 Bytes son:" << "3,95 KB";
    QTest::newRow("onto the report area") << "report" << QStringList{"a"}                      << "1000" << "1.000 Bytes son:" << "1.000 Bytes";
    QTest::newRow("one item unreadable")  << "window" << QStringList{"a", "gone"}              << "1000" << "1.000 Bytes son:" << "1.000 Bytes (1 elemento sin leer)";
    QTest::newRow("two items unreadable") << "window" << QStringList{"gone", "gone too"}       << "0"    << "0 Bytes son:"     << "0 Bytes (2 elementos sin leer)";
    QTest::newRow("a name not UTF-8")     << "window" << QStringList{"tg%FE", "a"}             << "1300" << "1.300 Bytes son:" << "1,27 KB";
    QTest::newRow("a sparse disk image")  << "window" << QStringList{"sparse"}                 << "1073746824" << "1.073.746.824 Bytes son:" << "1,00 GB";
    // clang-format on
}

void TestDropSize::accepted()
{
    QFETCH(QString, where);
    QFETCH(QStringList, items);
    QFETCH(QString, total);
    QFETCH(QString, reportLine);
    QFETCH(QString, shownSummary);

    // File managers send the paths as plain text too, which the entry box would take.
    QList<QUrl> urls;
    QStringList paths;
    for (const QString &item : items) {
        urls << url(item);
        paths << urls.last().toLocalFile();
    }
    QVERIFY(drag(target(where), urls, Qt::CopyAction | Qt::MoveAction, paths.join(QLatin1Char('\n'))));
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), total);
    QVERIFY(opBytes->isChecked());
    QCOMPARE(prompt->text(), bytesPrompt);
    // The space on disk comes before the unreadable items.
    QString expected = shownSummary;
    const qsizetype unreadable = expected.indexOf(QStringLiteral(" ("));
    expected.insert(unreadable < 0 ? expected.size() : unreadable, onDisk(items));
    QCOMPARE(summary->text(), expected);
    // What a screen reader reads for the summary, the space on disk and unreadable items included.
    QCOMPARE(entry->accessibleDescription(), expected);
    QCOMPARE(report->toPlainText().section(QLatin1Char('\n'), 0, 0), reportLine);
}

void TestDropSize::refused_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("actions");

    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    const QUrl web(QStringLiteral("https://www.velmorin.example/tarvenix"));
    const QUrl local = QUrl::fromLocalFile(QDir::tempPath());
    const QUrl remote(QStringLiteral("file://elsewhere.example/srv/a"));
    QTest::newRow("a web address") << "window" << QList<QUrl>{web} << QString() << copyOrMove;
    QTest::newRow("a web address onto the entry box")
        << "entry" << QList<QUrl>{web} << web.toString() << copyOrMove;
    QTest::newRow("a local file and a web address")
        << "window" << QList<QUrl>{local, web} << QString() << copyOrMove;
    QTest::newRow("a file of another machine") << "window" << QList<QUrl>{remote} << QString() << copyOrMove;
    QTest::newRow("text") << "window" << QList<QUrl>{} << "1234" << copyOrMove;
    QTest::newRow("text onto the entry box") << "entry" << QList<QUrl>{} << "1234" << copyOrMove;
    QTest::newRow("text onto the report area") << "report" << QList<QUrl>{} << "1234" << copyOrMove;
    QTest::newRow("a file that may only be moved")
        << "window" << QList<QUrl>{local} << QString() << int(Qt::MoveAction);
}

void TestDropSize::refused()
{
    QFETCH(QString, where);
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(int, actions);

    const QString reportBefore = report->toPlainText();
    QVERIFY(!drag(target(where), urls, Qt::DropActions(actions), text));
    QVERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("7"));
    QVERIFY(opKB->isChecked());
    QCOMPARE(summary->text(), QStringLiteral("7,00 KB"));
    QCOMPARE(report->toPlainText(), reportBefore);
}

// The entry already holds the total: the window still recomputes, so no progress text stays.
void TestDropSize::theSameNumberAgainIsRecomputed()
{
    QTest::mouseClick(opBytes, Qt::LeftButton);
    entry->setText(QStringLiteral("1000"));
    QVERIFY(drag(window.get(), {url(QStringLiteral("a"))}));
    QVERIFY(summary->text().startsWith(QStringLiteral(u"Calculando\u2026")));
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("1000"));
    QCOMPARE(summary->text(), QStringLiteral("1.000 Bytes") + onDisk(QStringList{"a"}));
}

// The folder is counted while the scan waits on a folder of a mount that stops answering; once
// the mount's process is gone, that folder reads as unreadable and the scan ends.
void TestDropSize::progressIsShownWhileScanning()
{
    testing::HungMount mount(QStringLiteral("opendir"));
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.whyNot()));
    QVERIFY(QDir(mount.path()).mkdir(QStringLiteral("colgado")));
    QVERIFY(
        drag(window.get(), {url(QStringLiteral("tree")), QUrl::fromLocalFile(mount.path() + "/colgado")}));
    QVERIFY(controller->isScanning());
    QTRY_COMPARE(summary->text(), QStringLiteral(u"Calculando\u2026 2 ficheros, 3,95 KB"));
    QCOMPARE(entry->text(), QStringLiteral("7"));
    mount.release();
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("4048"));
    QCOMPARE(summary->text(), QStringLiteral("3,95 KB") + onDisk(QStringList{"tree"}) +
                                  QStringLiteral(" (1 elemento sin leer)"));
}

void TestDropSize::cancelledByTheUser_data()
{
    QTest::addColumn<bool>("typing"); // else a click on Bytes
    QTest::addColumn<QString>("shownEntry");
    QTest::addColumn<QString>("shownSummary");

    QTest::newRow("typing") << true << "75"
                            << "75,00 KB";
    QTest::newRow("choosing a unit") << false << "7"
                                     << "7 Bytes";
}

// The user's change is recomputed as always, and nothing of the scan shows afterwards.
void TestDropSize::cancelledByTheUser()
{
    QFETCH(bool, typing);
    QFETCH(QString, shownEntry);
    QFETCH(QString, shownSummary);
    const std::optional<QUrl> stuck = hungUrl();
    if (!stuck)
        QSKIP(qPrintable(hung->whyNot()));

    QVERIFY(drag(window.get(), {url(QStringLiteral("tree")), *stuck}));
    if (typing)
        QTest::keyClick(entry, Qt::Key_5);
    else
        QTest::mouseClick(opBytes, Qt::LeftButton);
    QVERIFY(!controller->isScanning());
    QTest::qWait(600); // longer than two progress updates
    QCOMPARE(entry->text(), shownEntry);
    QCOMPARE(opBytes->isChecked(), !typing);
    QCOMPARE(summary->text(), shownSummary);
}

// A new drop while a scan waits on a mount that stops answering: the new one is measured at
// once, and the old one never shows.
void TestDropSize::cancelledByANewDrop()
{
    const std::optional<QUrl> stuck = hungUrl();
    if (!stuck)
        QSKIP(qPrintable(hung->whyNot()));
    QVERIFY(drag(window.get(), {*stuck, url(QStringLiteral("tree"))}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(drag(window.get(), {url(QStringLiteral("a"))}));
    QVERIFY(clock.elapsed() < 1000);
    QTRY_VERIFY(!controller->isScanning());
    QTest::qWait(300);
    QCOMPARE(entry->text(), QStringLiteral("1000"));
    QCOMPARE(summary->text(), QStringLiteral("1.000 Bytes") + onDisk(QStringList{"a"}));
}

void TestDropSize::closingEndsTheScanAtOnce()
{
    const std::optional<QUrl> stuck = hungUrl();
    if (!stuck)
        QSKIP(qPrintable(hung->whyNot()));
    QVERIFY(drag(window.get(), {*stuck}));
    QElapsedTimer clock;
    clock.start();
    window->close();
    QVERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("7"));
    window.reset(); // waits for nothing
    QVERIFY(clock.elapsed() < 1000);
}

// What the program does with the files its command line names: a new window, shown, then given
// the paths as bytes; it shows the progress, then the total, as after a drop.
void TestDropSize::measuredAtStartUp()
{
    window = std::make_unique<TformMenuPrincipal>(
        [] {
            return RegionalSettings{',', '.'};
        },
        [](const QString &message, QWidget *) { QFAIL(qPrintable(message)); });
    window->show();
    entry = window->findChild<QLineEdit *>(QStringLiteral("txtCatalogarTamano"));
    summary = window->findChild<QLabel *>(QStringLiteral("lInfoTamano"));
    opBytes = window->findChild<QRadioButton *>(QStringLiteral("opBytes"));
    controller = window->findChild<DropSizeController *>(QStringLiteral("dropSizeController"));
    // "gone" names nothing and is left out; "broken", a dangling link, is unreadable.
    window->measure({bytesOf(QStringLiteral("tree")), bytesOf(QStringLiteral("a")), rawPath(),
                     bytesOf(QStringLiteral("broken")), bytesOf(QStringLiteral("gone"))});
    QVERIFY(summary->text().startsWith(QStringLiteral(u"Calculando\u2026")));
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("5072"));
    QVERIFY(opBytes->isChecked());
    const QString measured = QStringLiteral("4,95 KB") +
                             onDisk(
                                 {bytesOf(QStringLiteral("tree")), bytesOf(QStringLiteral("a")), rawPath()}) +
                             QStringLiteral(" (1 elemento sin leer)");
    QCOMPARE(summary->text(), measured);

    // Nothing to measure, or only names of nothing, changes nothing.
    for (const std::vector<std::string> &paths :
         {std::vector<std::string>{}, {bytesOf(QStringLiteral("gone")), bytesOf(QStringLiteral("a/x"))}}) {
        window->measure(paths);
        QTRY_VERIFY(!controller->isScanning());
        QCOMPARE(entry->text(), QStringLiteral("5072"));
        QCOMPARE(summary->text(), measured);
    }
}

// A path on a mount that stops answering, at start-up: the window shows and answers at once.
void TestDropSize::aHungPathDoesNotHoldTheWindowAtStartUp()
{
    const std::optional<QUrl> stuck = hungUrl();
    if (!stuck)
        QSKIP(qPrintable(hung->whyNot()));
    window.reset();
    QElapsedTimer clock;
    clock.start();
    window = std::make_unique<TformMenuPrincipal>(
        [] {
            return RegionalSettings{',', '.'};
        },
        [](const QString &message, QWidget *) { QFAIL(qPrintable(message)); });
    window->show();
    window->measure({QFile::encodeName(stuck->toLocalFile()).toStdString(), bytesOf(QStringLiteral("a"))});
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(clock.elapsed() < 1000);
    entry = window->findChild<QLineEdit *>(QStringLiteral("txtCatalogarTamano"));
    summary = window->findChild<QLabel *>(QStringLiteral("lInfoTamano"));
    QVERIFY(summary->text().startsWith(QStringLiteral(u"Calculando\u2026")));
    QTest::keyClicks(entry, QStringLiteral("2"));
    QCOMPARE(summary->text(), QStringLiteral("2 Bytes"));
}

void TestDropSize::helperUnusable_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("missing") << "/nonexistent/worker"
                             << "No se puede usar el programa auxiliar /nonexistent/worker: no existe.";
    QTest::newRow("not executable")
        << "/etc/passwd"
        << "No se puede usar el programa auxiliar /etc/passwd: no se puede ejecutar.";
}

// The failure box names the helper and what is wrong with it; the window goes on converting.
void TestDropSize::helperUnusable()
{
    QFETCH(QString, helper);
    QFETCH(QString, sentence);
    WorkerProcess::setProgram(helper);
    const auto realWorker = qScopeGuard([] { WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER)); });
    QStringList shown;
    window = std::make_unique<TformMenuPrincipal>(
        [] {
            return RegionalSettings{',', '.'};
        },
        [&shown](const QString &message, QWidget *) { shown << message; });
    window->show();
    controller = window->findChild<DropSizeController *>(QStringLiteral("dropSizeController"));
    entry = window->findChild<QLineEdit *>(QStringLiteral("txtCatalogarTamano"));
    summary = window->findChild<QLabel *>(QStringLiteral("lInfoTamano"));
    QTest::keyClicks(entry, QStringLiteral("7"));

    QVERIFY(drag(window.get(), {url(QStringLiteral("a"))}));
    QTRY_COMPARE(shown, QStringList{sentence});
    QVERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("7"));
    QCOMPARE(summary->text(), QStringLiteral("7 Bytes"));
    QTest::keyClicks(entry, QStringLiteral("0"));
    QCOMPARE(summary->text(), QStringLiteral("70 Bytes"));
}

// Helpers stuck on a file system that stops answering keep no pipe of the window's open, and once
// the bound is reached, a drop from that file system says so and starts none; drops from any other
// file system are measured, and once the helpers end, the file system takes drops again.
void TestDropSize::stuckHelpersAreBoundedPerFileSystem()
{
    testing::HungMount mount(QStringLiteral("getattr"));
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.whyNot()));
    // A folder of its own for each drop: FUSE looks up one name at a time in a folder, and a
    // second lookup there would wait in the kernel without reaching the file system.
    const auto stuck = [&mount](int drop) {
        const QString name = QStringLiteral("d%1").arg(drop);
        QDir(mount.path()).mkdir(name);
        return QUrl::fromLocalFile(mount.path() + QLatin1Char('/') + name + QStringLiteral("/colgado"));
    };
    const NativePath fileSystem = FileSystemName::of(QFile::encodeName(mount.path()).toStdString());
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(fileSystem)), mount.path());
    const int bound = DropSizeController::kStuckHelpersPerFileSystem;
    // The descriptors Qt opens once, with the first helper it starts, are not counted.
    QVERIFY(drag(window.get(), {url(QStringLiteral("a"))}));
    QTRY_VERIFY(!controller->isScanning());
    // The window lets the helper go at its last record, perhaps before it has ended; its
    // descriptors close once it has and Qt has deleted what it left.
    QTRY_VERIFY((QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete),
                 WorkerProcess::letGoHolder()->children().isEmpty()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int before = openFiles();

    for (int drop = 1; drop <= bound; ++drop) {
        QVERIFY(drag(window.get(), {stuck(drop)}));
        QVERIFY2(mount.waitForHung(drop), qPrintable(QString::number(drop)));
        QCOMPARE(WorkerProcess::stuckOn(fileSystem), drop - 1);
    }
    QVERIFY(drag(window.get(), {stuck(0)}));
    QVERIFY(!controller->isScanning());
    QCOMPARE(WorkerProcess::stuckOn(fileSystem), bound);
    QCOMPARE(summary->text(), QStringLiteral("El sistema de ficheros de %1 no responde").arg(mount.path()));
    // Each stuck helper keeps one descriptor: the one QProcess learns of its end by.
    QTRY_COMPARE(openFiles(), before + bound);

    QVERIFY(drag(window.get(), {url(QStringLiteral("a"))}));
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(entry->text(), QStringLiteral("1000"));

    mount.release();
    QTRY_COMPARE(WorkerProcess::stuckOn(fileSystem), 0);
    QVERIFY(drag(window.get(), {stuck(0)}));
    QTRY_VERIFY(!controller->isScanning());
    QCOMPARE(summary->text(), QStringLiteral("0 Bytes") + onDisk(std::vector<std::string>{}) +
                                  QStringLiteral(" (1 elemento sin leer)"));
}

QTEST_MAIN(TestDropSize)
#include "TestDropSize.moc"
