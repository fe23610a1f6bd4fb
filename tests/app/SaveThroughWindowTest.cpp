#include "app/FailureBox.h"
#include "tests/support/HungMount.h"
#include "tests/support/InProcessSaveDialog.h"
#include "tests/support/MessageBoxProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/app/ShellTests.h"
#include "tests/support/WindowControls.h"
#include "ui/ReportSaver.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <QTimer>

#include <functional>
#include <utility>

using namespace tarvenix;

namespace {

const QString kInvalid = QStringLiteral(u"Introduzca un n\u00FAmero v\u00E1lido");

// Answers the next save dialog as a user would: types `path` into the name box and presses Enter.
void typeAndConfirm(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

} // namespace

// The save button of the real window, inside the program's own application object: a file
// that cannot be created reaches the failure box, and the window goes on working.
class SaveThroughWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedSaveShowsFailureBoxAndWindowGoesOn();
    void warningCentresItsButton();
    void aSaveThatWaitsHoldsNothing();

private:
    void retype(const QString &text);

    TformMenuPrincipal *window_ = nullptr;
    std::unique_ptr<tarvenix::testing::WindowControls> controls_;
};

void SaveThroughWindowTest::init()
{
    // The dialog in this process, where the test can drive it.
    ReportSaver::setPromptMaker(testing::InProcessSaveDialog::maker());
    window_ = new TformMenuPrincipal([] { return tarvenix::RegionalSettings{',', '.'}; }, &FailureBox::show);
    controls_ = std::make_unique<tarvenix::testing::WindowControls>(window_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
}

void SaveThroughWindowTest::cleanup()
{
    controls_.reset();
    delete window_;
    window_ = nullptr;
}

void SaveThroughWindowTest::retype(const QString &text)
{
    controls_->txtCatalogarTamano->setFocus();
    QTest::keyClick(controls_->txtCatalogarTamano, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(controls_->txtCatalogarTamano, Qt::Key_Delete);
    QTest::keyClicks(controls_->txtCatalogarTamano, text);
}

void SaveThroughWindowTest::failedSaveShowsFailureBoxAndWindowGoesOn()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    retype(QStringLiteral("1"));
    QCOMPARE(controls_->lInfoTamano->text(), QStringLiteral("1 Bytes"));

    const QString missing = folder.filePath(QStringLiteral("no existe/informe.txt"));
    {
        testing::ModalDriver<QFileDialog> answer(
            [&](QFileDialog *dialog) { typeAndConfirm(dialog, missing); });
        testing::MessageBoxProbe probe;
        QTest::mouseClick(controls_->bGuardar, Qt::LeftButton);
        QTRY_VERIFY(answer.ran());
        QTRY_VERIFY(probe.seen);
        QCOMPARE(probe.title, QStringLiteral("Tarvenix"));
        QCOMPARE(probe.icon, QMessageBox::Critical);
        QCOMPARE(probe.text, QStringLiteral("Cannot create file ") + missing + QStringLiteral("."));
        // Shown where the save started, not by the guard of last resort: no exception
        // unwound through the button's signal code.
        QVERIFY(!probe.shownWhileHandlingException);
    }
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!controls_->bGuardar->isDown());
    QTRY_VERIFY(window_->isActiveWindow());

    // Conversions after the dialog and the failure behave exactly as before them.
    retype(QStringLiteral("1e309"));
    QCOMPARE(controls_->lInfoTamano->text(), kInvalid);
    QCOMPARE(controls_->txtInfo->toPlainText(), QString());
    QTest::mouseClick(controls_->opTB, Qt::LeftButton);
    retype(QStringLiteral("2e296"));
    QCOMPARE(controls_->lInfoTamano->text(), kInvalid);
    retype(QStringLiteral("1e296"));
    QCOMPARE(controls_->lInfoTamano->text(), QStringLiteral("1E296 TB"));
    QVERIFY(controls_->txtInfo->toPlainText().startsWith(QStringLiteral("1,099511627776E308 Bytes son:\n")));

    // A later save works.
    const QString good = folder.filePath(QStringLiteral("informe.txt"));
    {
        testing::ModalDriver<QFileDialog> answer([&](QFileDialog *dialog) { typeAndConfirm(dialog, good); });
        QTest::mouseClick(controls_->bGuardar, Qt::LeftButton);
        QTRY_VERIFY(answer.ran());
    }
    QFile saved(good);
    QTRY_VERIFY(saved.size() > 0);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.startsWith("1,099511627776E308 Bytes son:\r\n\r\n"));
    QVERIFY(bytes.endsWith("1 Terabyte = 1099511627776 Bytes (2 elevado a 40)\r\n"));
}

// Nothing to save: the warning, in the program's style, with its one button centred below the
// text.
void SaveThroughWindowTest::warningCentresItsButton()
{
    testing::MessageBoxProbe probe;
    QTest::mouseClick(controls_->bGuardar, Qt::LeftButton);
    QTRY_VERIFY(probe.seen);
    QCOMPARE(probe.title, QStringLiteral("Aviso"));
    QCOMPARE(probe.buttonCount, 1);
    QVERIFY(probe.buttonsCentred);
    QTRY_VERIFY(window_->isActiveWindow());
}

// A save whose write never returns (a network share gone): the window shows the wait cursor,
// takes no second save, goes on converting, and closes at once, the save left to itself.
void SaveThroughWindowTest::aSaveThatWaitsHoldsNothing()
{
    testing::HungMount mount(QStringLiteral("write"));
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.whyNot()));
    const QString stuck = mount.path() + QStringLiteral("/colgado.txt");
    retype(QStringLiteral("1"));
    {
        testing::ModalDriver<QFileDialog> answer([&](QFileDialog *dialog) { typeAndConfirm(dialog, stuck); });
        QTest::mouseClick(controls_->bGuardar, Qt::LeftButton);
        QTRY_VERIFY(answer.ran());
    }
    QTRY_VERIFY(QFile::exists(stuck));
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A second click opens no dialog; the look of the button stays as it was.
    QTest::mouseClick(controls_->bGuardar, Qt::LeftButton);
    QTest::qWait(300);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(controls_->bGuardar->isEnabled());
    retype(QStringLiteral("2048"));
    QCOMPARE(controls_->lInfoTamano->text(), QStringLiteral("2,00 KB"));
    QVERIFY(QTest::qWaitForWindowExposed(window_));

    QElapsedTimer clock;
    clock.start();
    controls_.reset();
    delete window_;
    window_ = nullptr;
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

int runSaveThroughWindowTest(int argc, char **argv)
{
    SaveThroughWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SaveThroughWindowTest.moc"
