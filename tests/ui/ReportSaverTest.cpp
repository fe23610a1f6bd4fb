// Saving the report: the save dialog and the warnings driven by real key events, the files
// checked byte for byte in a temporary folder. How the file is written, and how that fails, is
// tested with the report library.

#include "codepage/Windows1252.h"
#include "tests/report/SavedFiles.h"
#include "tests/support/InProcessSaveDialog.h"
#include "tests/support/ModalDriver.h"
#include "ui/ReportSaver.h"
#include "ui/WorkerProcess.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cfenv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tarvenix;
using namespace SavedFiles;

namespace {

// The report area's text as the window writes it: every line followed by "\n".
QString reportText(const std::vector<std::string> &lines)
{
    // The last line gets its "\n" as well: {"a", "b"} becomes "a\nb\n", which the editor shows
    // with an empty line at the end.
    QString text;
    for (const std::string &line : lines)
        text += Windows1252::toUnicode(line) + u'\n';
    return text;
}

// Shown in the name box without an extension; the saved file's ".txt" comes from the dialog's
// default suffix.
const QString kProposedName = QStringLiteral("Resultado conversión");
// The order in the type box matters to the tests: index 0 is the text type, index 1 all files.
const QString kTextType = QStringLiteral("Fichero de texto (*.txt)");
const QString kAllFilesType = QStringLiteral("Todos los ficheros (*.*)");

// The object name is the one Qt gives the name box of its own file dialog. A native dialog has no
// such child, and this would return null.
QLineEdit *nameEdit(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

QComboBox *typeCombo(QFileDialog *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

// Key presses that carry `text`, one character each, as a keyboard layout with those keys
// would send them.
void typeText(QWidget *widget, const QString &text)
{
    // The editors insert the text an event carries, whatever its key code, so "ñ", "€" or U+FFFD
    // can be typed without a key for each.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeName(QFileDialog *dialog, const QString &name)
{
    // Selects the proposed name, so that the first character typed replaces it.
    QTest::keyClick(nameEdit(dialog), Qt::Key_A, Qt::ControlModifier);
    typeText(nameEdit(dialog), name);
}

void pickType(QFileDialog *dialog, int index)
{
    QComboBox *combo = typeCombo(dialog);
    // The dialog may open on a remembered type; going to the first entry makes `index` count from
    // a known place.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

void confirm(QFileDialog *dialog)
{
    // The key is handled before this returns, so a caller can look at the dialog's new state on
    // the next line.
    QTest::keyClick(nameEdit(dialog), Qt::Key_Return);
}

void cancel(QFileDialog *dialog)
{
    // The name box passes Escape on to the dialog, which rejects itself.
    QTest::keyClick(nameEdit(dialog), Qt::Key_Escape);
}

// The parts of the main window that saving uses: the saver with its dialog, the report area, and
// another control that can hold the focus.
class Window
{
public:
    explicit Window(const QString &folder)
    {
        // Where the user has gone in the dialog; the program itself names no folder.
        dlGuardar->setDirectory(folder);
        txtInfo = new QPlainTextEdit(&window);
        bGuardar = new QPushButton(QStringLiteral("Guardar"), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(txtInfo);
        layout->addWidget(bGuardar);
        window.show();
        window.activateWindow();
    }

    // Saves, and returns once the save is over: what the failure box would show, if anything.
    std::optional<QString> save()
    {
        // saver.save() can return with the save still going on, so the event loop is run until
        // isSaving() turns false. The dialog, the warnings and the tests' ModalDrivers all work
        // within that time. An empty result means that no failure was reported, which is also the
        // case after a cancel or a warning.
        std::optional<QString> failure;
        // Connected before the save starts, so that a failure reported from within save() itself
        // is heard too.
        const QMetaObject::Connection heard = QObject::connect(
            &saver, &ReportSaver::failed, [&failure](const QString &message) { failure = message; });
        saver.save(txtInfo);
        const bool over = QTest::qWaitFor([this] { return !saver.isSaving(); }, 60000);
        // The connected lambda holds a reference to the local `failure`, so it must not outlive
        // this call.
        QObject::disconnect(heard);
        return over ? failure : QStringLiteral("still saving after a minute");
    }

    // Declared first because the saver and the dialog below are given its address. It is also
    // destroyed last, taking its child widgets with it.
    QWidget window;
    ReportSaver saver{&window};
    // Made before the first save, under the name that dialogOf() looks up, so the prompt shows
    // this same dialog and the folder set on it holds.
    QFileDialog *dlGuardar = testing::InProcessSaveDialog::dialogOf(&window);
    QPlainTextEdit *txtInfo = nullptr;
    QPushButton *bGuardar = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Each test makes its own temporary folder and Window, so no file or
// remembered file type passes from one to the next.
class ReportSaverTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savesConversionReportByteForByte();
    void savesTextAsShown_data();
    void savesTextAsShown();
    void savesHandEditsAsShown();
    void emptyReportWarns_data();
    void emptyReportWarns();
    void unsavableCharacterWarns_data();
    void unsavableCharacterWarns();
    void dialogIsSetUpOnEveryShowing();
    void defaultExtension_data();
    void defaultExtension();
    void overwritesWithoutQuestion();
    void remembersTypeOfLastConfirmedSave();
    void cancelWritesNothingAndRestoresFocus();
    void completionListClosesWithTheDialog();
    void typedFolderOpensWithTheProposedName();
    void columnsAsWideAsTheirTexts();
    void placedOnTheMonitor_data();
    void placedOnTheMonitor();
    void restoresFloatingPointEnvironment();
    void savesPathLongerThan259();
    void failures_data();
    void failures();
};

void ReportSaverTest::initTestCase()
{
    // Both settings are static and so last for the whole run; failures() is the one test that
    // changes the worker, and it puts this one back.
    WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER));
    ReportSaver::setPromptMaker(testing::InProcessSaveDialog::maker());
}

void ReportSaverTest::savesConversionReportByteForByte()
{
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(reportText(kKilobyteReport));

    // The driver has to exist before save(): it polls by timer from within the event loop that
    // save() runs, and nothing else would answer the dialog.
    testing::ModalDriver<QFileDialog> accept([](QFileDialog *dialog) { confirm(dialog); });
    w.save();
    QVERIFY(accept.ran());

    const QString path = folder.filePath(kProposedName + QStringLiteral(".txt"));
    const QByteArray bytes = contentOf(path);
    QCOMPARE(bytes, reportBytes(kKilobyteReport));
    // Counts one byte per character and two per line end, a check that does not lean on
    // reportBytes(): "1.024 Bytes son:" has 16 characters and takes 18 bytes, the empty line after
    // it 2.
    qsizetype characters = 0;
    for (const std::string &line : kKilobyteReport)
        characters += static_cast<qsizetype>(line.size()) + 2;
    QCOMPARE(bytes.size(), characters);
    // F3 is "ó" in Windows-1252; UTF-8 would have written two bytes.
    QVERIFY(bytes.contains("cero \xF3 uno\r\n"));
    QVERIFY(bytes.startsWith("1.024 Bytes son:\r\n\r\n"));
    QVERIFY(bytes.endsWith("(2 elevado a 40)\r\n"));
    // The report is the folder's one entry, so no temporary file was left beside it.
    QCOMPARE(snapshot(folder.path()).keys(), QStringList{kProposedName + QStringLiteral(".txt")});

#ifdef Q_OS_UNIX
    // A new file gets the usual permissions, not those of a private temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask can be read only by setting another, hence the two umask() calls above. With a mask
    // of 022 the file must have 0666 & ~022 = 0644.
    QCOMPARE(status.st_mode & 0777, 0666 & ~mask);
#endif
}

void ReportSaverTest::savesTextAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("single line break") << QStringLiteral("\n") << QByteArray("\r\n");
    // Blanks are data: no warning about an empty report, and nothing is trimmed.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QByteArray("   ");
    // A line break is written where the text has one and none is added at the end.
    QTest::newRow("last line without break") << QStringLiteral("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("empty lines") << QStringLiteral("\n\nx\n\n") << QByteArray("\r\n\r\nx\r\n\r\n");
    QTest::newRow("tab") << QStringLiteral("a\tb\n") << QByteArray("a\tb\r\n");
    // toPlainText() would turn a no-break space into an ordinary one, so this row fails if the
    // saver takes its text from there. The expected literal is split because "\xA0024" would be
    // read as a single escape.
    QTest::newRow("no-break space") << QStringLiteral("1\u00A0024\n")
                                    << QByteArray("1\xA0"
                                                  "024\r\n");
    // U+2028 is what Shift+Enter puts into the editor; in the file it is a line end like any
    // other.
    QTest::newRow("manual line break") << QStringLiteral("a\u2028b\n") << QByteArray("a\r\nb\r\n");
    // The 27 characters that Windows-1252 places between 80 and 9F, where it differs from Latin-1,
    // then four from the range both share. The bytes 81, 8D, 8F, 90 and 9D are passed over because
    // they have no character.
    QTest::newRow("windows-1252 letters")
        << QStringLiteral("€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ ¡ ¿ ñ ÿ")
        << QByteArray("\x80 \x82 \x83 \x84 \x85 \x86 \x87 \x88 \x89 \x8A \x8B \x8C \x8E \x91 \x92 "
                      "\x93 \x94 \x95 \x96 \x97 \x98 \x99 \x9A \x9B \x9C \x9E \x9F \xA1 \xBF \xF1 "
                      "\xFF");
}

void ReportSaverTest::savesTextAsShown()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(text);

    testing::ModalDriver<QFileDialog> accept([](QFileDialog *dialog) {
        typeName(dialog, QStringLiteral("datos"));
        confirm(dialog);
    });
    w.save();
    QVERIFY(accept.ran());

    // The name was typed without an extension, and the default suffix completed it.
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("datos.txt"))), bytes);
}

void ReportSaverTest::savesHandEditsAsShown()
{
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(reportText(kKilobyteReport));

    // An altered number, and two lines added at the end, the first ended by Shift+Enter.
    w.txtInfo->setFocus();
    // Ctrl+Home, Delete and "2" turn the leading "1.024" into "2.024", which is why the expected
    // bytes differ at index 0.
    QTest::keyClick(w.txtInfo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.txtInfo, Qt::Key_Delete);
    typeText(w.txtInfo, QStringLiteral("2"));
    // The report ends in a line break, so the end of the text is an empty line and the addition
    // does not join the last one.
    QTest::keyClick(w.txtInfo, Qt::Key_End, Qt::ControlModifier);
    typeText(w.txtInfo, QStringLiteral("Añadido"));
    QTest::keyClick(w.txtInfo, Qt::Key_Return, Qt::ShiftModifier);
    typeText(w.txtInfo, QStringLiteral("a mano: 5 €"));
    QTest::keyClick(w.txtInfo, Qt::Key_Return);

    testing::ModalDriver<QFileDialog> accept([](QFileDialog *dialog) { confirm(dialog); });
    w.save();
    QVERIFY(accept.ran());

    QByteArray expected = reportBytes(kKilobyteReport);
    expected[0] = '2';
    // "\xF1" is cut off from "adido" because "a" and "d" are hex digits and would be taken into
    // the escape. Shift+Enter and Enter both come out as "\r\n".
    expected += "A\xF1"
                "adido\r\na mano: 5 \x80\r\n";
    QCOMPARE(contentOf(folder.filePath(kProposedName + QStringLiteral(".txt"))), expected);
}

void ReportSaverTest::emptyReportWarns_data()
{
    QTest::addColumn<bool>("deleteByHand");
    QTest::addColumn<int>("dismissKey");

    // The two rows cover both ways to an empty report and both keys that must dismiss the warning.
    QTest::newRow("never filled, Enter") << false << int(Qt::Key_Return);
    QTest::newRow("deleted by hand, Escape") << true << int(Qt::Key_Escape);
}

void ReportSaverTest::emptyReportWarns()
{
    QFETCH(bool, deleteByHand);
    QFETCH(int, dismissKey);
    QTemporaryDir folder;
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    const QString title = w.dlGuardar->windowTitle();
    if (deleteByHand) {
        w.txtInfo->setPlainText(reportText(kKilobyteReport));
        w.txtInfo->setFocus();
        QTest::keyClick(w.txtInfo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.txtInfo, Qt::Key_Delete);
    }

    // Not expected to run. Should the dialog open after all, this cancels it, so that the test
    // fails on the check below instead of waiting.
    testing::ModalDriver<QFileDialog> dialogShown([](QFileDialog *dialog) { cancel(dialog); });
    testing::ModalDriver<QMessageBox> warning([&](QMessageBox *box) {
        // A failed check returns from this lambda alone; the driver then closes the box, so save()
        // still comes to its end.
        QCOMPARE(box->windowTitle(), QStringLiteral("Aviso"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->text(), QStringLiteral("No hay datos para guardar."));
        QCOMPARE(box->buttons().size(), 1);
        QAbstractButton *only = box->buttons().first();
        QCOMPARE(only->text(), QStringLiteral("Aceptar"));
        // Enter presses the default button and Escape the escape button. With the single button in
        // both roles, either key closes the box.
        QCOMPARE(box->defaultButton(), only);
        QCOMPARE(box->escapeButton(), only);
        QCOMPARE(box->parentWidget(), &w.window);
        QTest::keyClick(box, Qt::Key(dismissKey));
        QVERIFY(!box->isVisible());
    });
    w.save();

    QVERIFY(warning.ran());
    QVERIFY(!dialogShown.ran());
    QCOMPARE(w.dlGuardar->windowTitle(), title); // not even set up
    QVERIFY(snapshot(folder.path()).isEmpty());
    // The window system may hand activation back a little later, so this waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
}

void ReportSaverTest::unsavableCharacterWarns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Lines and columns count from 1 and empty lines are counted: the snowman follows "nieve "
    // (six characters) on the third line, hence column 7.
    QTest::newRow("visible character")
        << QStringLiteral("1 Bytes son:\n\nnieve ☃ 2\n")
        << QStringLiteral("El informe contiene el carácter «☃» (U+2603, línea 3, columna 7), que no "
                          "se puede guardar en un fichero de texto Windows-1252.\n\n"
                          "Cámbielo o bórrelo y vuelva a guardar.");
    // U+200B has no visible shape, so the message leaves out the quoted character and gives its
    // code alone. After "ab" it stands in column 3.
    QTest::newRow("invisible character")
        << QStringLiteral("ab\u200B\n")
        << QStringLiteral("El informe contiene el carácter (U+200B, línea 1, columna 3), que no "
                          "se puede guardar en un fichero de texto Windows-1252.\n\n"
                          "Cámbielo o bórrelo y vuelva a guardar.");
}

void ReportSaverTest::unsavableCharacterWarns()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(text);

    // Stands by to cancel the dialog if it opens, since the character has to be found before a
    // name is asked for.
    testing::ModalDriver<QFileDialog> dialogShown([](QFileDialog *dialog) { cancel(dialog); });
    testing::ModalDriver<QMessageBox> warning([&](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("Aviso"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->text(), message);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("Aceptar"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    w.save();

    QVERIFY(warning.ran());
    QVERIFY(!dialogShown.ran());
    QVERIFY(snapshot(folder.path()).isEmpty());
    QCOMPARE(w.txtInfo->toPlainText(), text); // left for the user to mend
}

void ReportSaverTest::dialogIsSetUpOnEveryShowing()
{
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(reportText(kKilobyteReport));

    // Run on each of the three showings, so that anything a user changed in the one before, such
    // as the typed name, is seen to be set afresh. The folder is the exception: it must stay where
    // the Window put it.
    const auto checkSetUp = [&](QFileDialog *dialog) {
        QCOMPARE(dialog, w.dlGuardar);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Guardar resultado en fichero..."));
        QCOMPARE(nameEdit(dialog)->text(), kProposedName);
        QCOMPARE(dialog->nameFilters(), (QStringList{kTextType, kAllFilesType}));
        QCOMPARE(typeCombo(dialog)->count(), 2);
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->isSizeGripEnabled());
        // Equal limits would mean a dialog of fixed size.
        QVERIFY(dialog->maximumSize() != dialog->minimumSize());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
    };

    // A confirmed save with another name, a cancel after typing one, and the next showing.
    {
        // A driver acts once and then stops its timer, so each showing needs one of its own.
        testing::ModalDriver<QFileDialog> first([&](QFileDialog *dialog) {
            checkSetUp(dialog);
            typeName(dialog, QStringLiteral("primero"));
            confirm(dialog);
        });
        w.save();
        QVERIFY(first.ran());
    }
    {
        testing::ModalDriver<QFileDialog> second([&](QFileDialog *dialog) {
            checkSetUp(dialog);
            typeName(dialog, QStringLiteral("segundo"));
            cancel(dialog);
        });
        w.save();
        QVERIFY(second.ran());
    }
    testing::ModalDriver<QFileDialog> third([&](QFileDialog *dialog) {
        checkSetUp(dialog);
        cancel(dialog);
    });
    w.save();
    QVERIFY(third.ran());
    // "segundo" was typed but cancelled, so the first showing alone left a file.
    QCOMPARE(snapshot(folder.path()).keys(), QStringList{QStringLiteral("primero.txt")});
}

void ReportSaverTest::defaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("typeAfterName");
    QTest::addColumn<QString>("saved");

    // The suffix is added when the name has no dot, whichever type is picked. "informe 1.5 KB" has
    // one, so it counts as having an extension and is saved as typed.
    QTest::newRow("no extension, text type") << "datos" << 0 << false << "datos.txt";
    QTest::newRow("no extension, all files") << "datos" << 1 << false << "datos.txt";
    QTest::newRow("other extension, text type") << "datos.csv" << 0 << false << "datos.csv";
    QTest::newRow("other extension, all files") << "datos.csv" << 1 << false << "datos.csv";
    // A type picked after the name must not change the name already typed.
    QTest::newRow("all files picked after the name") << "datos.csv" << 1 << true << "datos.csv";
    QTest::newRow("txt extension typed") << "datos.txt" << 1 << false << "datos.txt";
    QTest::newRow("dot inside the name") << "informe 1.5 KB" << 0 << false << "informe 1.5 KB";
}

void ReportSaverTest::defaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(bool, typeAfterName);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(QStringLiteral("x\n"));

    testing::ModalDriver<QFileDialog> accept([&](QFileDialog *dialog) {
        if (!typeAfterName)
            pickType(dialog, type);
        typeName(dialog, typed);
        if (typeAfterName)
            pickType(dialog, type);
        // Makes sure the intended type is still selected at the moment of confirming; otherwise a
        // row would test another case than its name says.
        QCOMPARE(typeCombo(dialog)->currentIndex(), type);
        confirm(dialog);
    });
    w.save();
    QVERIFY(accept.ran());

    QCOMPARE(snapshot(folder.path()).keys(), QStringList{saved});
    QCOMPARE(contentOf(folder.filePath(saved)), QByteArray("x\r\n"));
}

void ReportSaverTest::overwritesWithoutQuestion()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("datos.txt"));
    // Far longer than the 7 bytes that replace it, so any remainder of the old contents would
    // show.
    QVERIFY(writeFile(path, QByteArray(4000, 'v')));
    // This is mode 0640. Qt reports the current user's rights beside the owner's, so both sets are
    // named for the exact comparison at the end.
    const QFile::Permissions ownerAndGroupRead = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, ownerAndGroupRead));
    Window w(folder.path());
    w.txtInfo->setPlainText(QStringLiteral("nuevo\n"));

    bool asked = false;
    testing::ModalDriver<QFileDialog> accept([&](QFileDialog *dialog) {
        // A question would run its own event loop within confirm() below; this driver would note
        // it there and close it.
        testing::ModalDriver<QMessageBox> question([&](QMessageBox *) { asked = true; });
        typeName(dialog, QStringLiteral("datos.txt"));
        confirm(dialog);
        QVERIFY(!dialog->isVisible());
    });
    w.save();

    QVERIFY(accept.ran());
    QVERIFY(!asked);
    QCOMPARE(contentOf(path), QByteArray("nuevo\r\n"));
    // Neither a backup nor a temporary file stays beside the replaced one.
    QCOMPARE(snapshot(folder.path()).keys(), QStringList{QStringLiteral("datos.txt")});
#ifdef Q_OS_UNIX
    QCOMPARE(QFile::permissions(path), ownerAndGroupRead); // the replaced file keeps them
#endif
}

void ReportSaverTest::remembersTypeOfLastConfirmedSave()
{
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(QStringLiteral("x\n"));

    struct Showing {
        const char *name;
        int typeShown; // selected when the dialog opens
        int typePicked;
        bool confirmed;
    };
    // The rows build on each other in one window. The confirmed save in the second makes "all
    // files" the type shown in the third to fifth, and the one in the fifth brings the text type
    // back for the sixth. A cancelled pick changes nothing.
    const Showing showings[] = {
        {"first use: all files picked, then cancelled", 0, 1, false},
        {"text type kept after the cancel; all files confirmed", 0, 1, true},
        {"all files remembered; text type picked, then cancelled", 1, 0, false},
        {"all files kept after the cancel; cancelled again", 1, 1, false},
        {"all files kept again; text type confirmed", 1, 0, true},
        {"text type remembered", 0, 0, false},
    };
    int saved = 0;
    for (const Showing &showing : showings) {
        testing::ModalDriver<QFileDialog> driver([&](QFileDialog *dialog) {
            QCOMPARE(dialog->selectedNameFilter(),
                     (QStringList{kTextType, kAllFilesType}[showing.typeShown]));
            QCOMPARE(typeCombo(dialog)->currentIndex(), showing.typeShown);
            QCOMPARE(nameEdit(dialog)->text(), kProposedName);
            pickType(dialog, showing.typePicked);
            if (showing.confirmed) {
                // Counts confirmed saves only, so the two files are "guardado1" and "guardado2".
                typeName(dialog, QStringLiteral("guardado%1").arg(++saved));
                confirm(dialog);
            } else {
                cancel(dialog);
            }
        });
        w.save();
        QVERIFY2(driver.ran(), showing.name);
        // A check that fails within the lambda does not leave this loop. Stopping here names the
        // showing at fault, before later rows fail in its wake.
        if (QTest::currentTestFailed())
            QFAIL(showing.name);
    }
    QCOMPARE(snapshot(folder.path()).keys(),
             (QStringList{QStringLiteral("guardado1.txt"), QStringLiteral("guardado2.txt")}));
}

void ReportSaverTest::cancelWritesNothingAndRestoresFocus()
{
    QTemporaryDir folder;
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.txtInfo->setPlainText(reportText(kKilobyteReport));
    // The button, not the report area, holds the focus, so that its return can be told from a
    // focus put in the editor.
    w.bGuardar->setFocus();
    QCOMPARE(QApplication::focusWidget(), w.bGuardar);

    // Does nothing itself: it records whether a box appeared, and the driver closes any that does.
    testing::ModalDriver<QMessageBox> box([](QMessageBox *) {});
    testing::ModalDriver<QFileDialog> driver([&](QFileDialog *dialog) {
        QCOMPARE(QApplication::activeWindow(), dialog);
        typeName(dialog, QStringLiteral("algo"));
        cancel(dialog);
    });
    w.save();

    QVERIFY(driver.ran());
    QVERIFY(!box.ran());
    QVERIFY(snapshot(folder.path()).isEmpty());
    // Waited for first, since the application has a focus widget only while one of its windows is
    // active.
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QCOMPARE(QApplication::focusWidget(), w.bGuardar);
    QCOMPARE(w.txtInfo->toPlainText(), reportText(kKilobyteReport));
}

// The name of an existing file typed at a user's pace pops up the name box's completion list;
// Return confirms the name. The list closes with the dialog, so that it cannot take the next
// key meant for the window, and the focus is back where it was.
void ReportSaverTest::completionListClosesWithTheDialog()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("informe.txt"));
    QVERIFY(writeFile(path, "viejo"));
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.txtInfo->setPlainText(QStringLiteral("nuevo\n"));
    w.txtInfo->setFocus();

    // Not through testing::ModalDriver, which closes pop-ups itself.
    QPointer<QWidget> list;
    // Parts the work over several timer ticks: the name is typed in one, and a later one finds the
    // list, which needs the event loop to run before it pops up.
    bool typed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (!typed && QApplication::activeWindow() == dialog) {
            typeName(dialog, QStringLiteral("informe.txt"));
            typed = true;
        } else if (typed && QApplication::activePopupWidget() != nullptr) {
            // A real key goes to the pop-up, which holds the keyboard while it is open.
            list = QApplication::activePopupWidget();
            // Sent to the list itself, because events sent by QTest go to the widget named and are
            // not redirected to the open pop-up.
            QTest::keyClick(list, Qt::Key_Return);
            driver.stop();
        }
    });
    driver.start(10);
    // If no list appears in 20 seconds the dialog is rejected, so that save() returns and the
    // check on `list` reports it. With `driver` as its context, the shot is dropped if the test
    // ends sooner.
    QTimer::singleShot(20000, &driver, [&driver] {
        driver.stop();
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    w.save();

    QVERIFY2(list, "no completion list popped up");
    // One Return on the list was enough to confirm the name and save over the old file.
    QCOMPARE(contentOf(path), QByteArray("nuevo\r\n"));
    QVERIFY(!list->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QCOMPARE(QApplication::focusWidget(), w.txtInfo);
}

// The save dialog on the monitor nearest the window, centred across with a third of the free
// height above it; the warning box centred on that monitor.
// A folder's full path typed and confirmed: the folder opens, the name box holds the proposed name again with no completion list over the
// file types, and the save goes on from there.
void ReportSaverTest::typedFolderOpensWithTheProposedName()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("carpeta")));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("carpeta/dentro.txt")), "x"));
    const QString inner = folder.filePath(QStringLiteral("carpeta"));
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.txtInfo->setPlainText(QStringLiteral("1\n"));

    QString nameAfter;
    QString folderAfter;
    // Starts as true so that the check after the save fails if the lambda stops before reading the
    // real value.
    bool popupAfter = true;
    testing::ModalDriver<QFileDialog> driver([&](QFileDialog *dialog) {
        // Once the dialog has read the folder, as a user would see it listed.
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // The file system model reads folders in the background; the outer folder holds "carpeta"
        // alone, so one row means that it has been read.
        QTRY_COMPARE(model->rowCount(model->index(folder.path())), 1);
        typeName(dialog, inner);
        // The completion list, if open, dismissed with Escape, then the name confirmed.
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        // The first Return opens the folder and leaves the dialog up. The three values are taken
        // now, before the second Return saves and closes it.
        confirm(dialog);
        nameAfter = nameEdit(dialog)->text();
        folderAfter = dialog->directory().absolutePath();
        popupAfter = QApplication::activePopupWidget() != nullptr;
        confirm(dialog);
    });
    w.save();

    QVERIFY(driver.ran());
    QCOMPARE(folderAfter, QDir(inner).absolutePath());
    QCOMPARE(nameAfter, kProposedName);
    QVERIFY(!popupAfter);
    // The file lies in the inner folder, so the second Return saved there under the proposed name.
    QCOMPARE(contentOf(QDir(inner).filePath(kProposedName + QStringLiteral(".txt"))), QByteArray("1\r\n"));
}

// In the detail view, no size, type or date is cut short.
void ReportSaverTest::columnsAsWideAsTheirTexts()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("carpeta")));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("informe.txt")), QByteArray(449, 'x')));
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.txtInfo->setPlainText(QStringLiteral("1\n"));

    QStringList cut;
    int rows = 0;
    testing::ModalDriver<QFileDialog> driver([&](QFileDialog *dialog) {
        // The object name Qt gives the detail list of its own file dialog.
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        dialog->setViewMode(QFileDialog::Detail);
        QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        // Until the folder has been read and its types found.
        QTRY_COMPARE(model->rowCount(root), 2);
        // Column 2 holds the type, which can arrive after the row itself; measuring earlier would
        // compare empty texts.
        QTRY_VERIFY(!model->index(0, 2, root).data().toString().isEmpty() &&
                    !model->index(1, 2, root).data().toString().isEmpty());
        // Lets the view react to the data just arrived before its columns are measured.
        QCoreApplication::processEvents();
        rows = model->rowCount(root);
        for (int row = 0; row < rows; ++row) {
            // Columns 1 to 3 are size, type and date. The name in column 0 is left out and may be
            // cut short.
            for (int column = 1; column < 4; ++column) {
                const QString text = model->index(row, column, root).data().toString();
                // A text exactly as wide as its column counts as cut too, since a cell also needs
                // some margin.
                if (view->fontMetrics().horizontalAdvance(text) >= view->columnWidth(column))
                    cut << QStringLiteral("%1 (%2 px in %3)")
                               .arg(text)
                               .arg(view->fontMetrics().horizontalAdvance(text))
                               .arg(view->columnWidth(column));
            }
        }
        cancel(dialog);
    });
    w.save();

    QVERIFY(driver.ran());
    // Without rows the loop would find nothing cut and the test would prove nothing.
    QCOMPARE(rows, 2);
    // Joined into one string, so that a failure prints each text that was cut with its widths.
    QCOMPARE(cut.join(u'|'), QString());
}

void ReportSaverTest::placedOnTheMonitor_data()
{
    // The report decides which window opens: "1\n" can be saved and brings up the dialog, an empty
    // one or one with U+2603 a warning.
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("shareAbove"); // of the free height: 1/shareAbove

    QTest::newRow("save dialog") << "1\n" << 3;
    QTest::newRow("warning") << "" << 2;
    // A long text, which the box wraps to a width it finds only as it is shown.
    QTest::newRow("unsavable character warning") << QStringLiteral("1 \u2603 Bytes\n") << 2;
}

void ReportSaverTest::placedOnTheMonitor()
{
    QFETCH(QString, report);
    QFETCH(int, shareAbove);
    QTemporaryDir folder;
    Window w(folder.path());
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Near the monitor's corner, centring on the window and centring on the monitor give clearly
    // different places.
    w.window.move(w.window.screen()->availableGeometry().topLeft() + QPoint(7, 5));
    w.txtInfo->setPlainText(report);

    QRect frame;
    QRect area;
    // QDialog is the common base of the file dialog and the message box, so one driver serves all
    // the rows.
    testing::ModalDriver<QDialog> driver([&](QDialog *dialog) {
        // Measured while the window is still open; the Escape below closes it.
        frame = dialog->frameGeometry();
        area = dialog->screen()->availableGeometry();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    w.save();

    QVERIFY(driver.ran());
    QCOMPARE(area, w.window.screen()->availableGeometry());
    // With a free area of 1000 by 800 at the origin and a frame of 400 by 200, x is 600 / 2 = 300,
    // and y is 600 / 3 = 200 for the dialog or 600 / 2 = 300 for a warning.
    QCOMPARE(frame.topLeft(), QPoint(area.x() + (area.width() - frame.width()) / 2,
                                     area.y() + (area.height() - frame.height()) / shareAbove));
}

void ReportSaverTest::restoresFloatingPointEnvironment()
{
    QTemporaryDir folder;
    Window w(folder.path());
    w.txtInfo->setPlainText(QStringLiteral("x\n"));

    // Runs on a failed check as well, so that the odd rounding mode does not leak into later
    // tests.
    const auto roundToNearest = qScopeGuard([] { std::fesetround(FE_TONEAREST); });
    std::feclearexcept(FE_ALL_EXCEPT);
    // Neither the default mode nor the one set inside the dialog, so a mere reset to the default
    // would not pass for a restoration.
    QCOMPARE(std::fesetround(FE_UPWARD), 0);

    // What a plug-in running inside the dialog might leave behind.
    testing::ModalDriver<QFileDialog> driver([](QFileDialog *dialog) {
        std::fesetround(FE_TOWARDZERO);
        std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
        cancel(dialog);
    });
    w.save();

    QVERIFY(driver.ran());
    QCOMPARE(std::fegetround(), FE_UPWARD);
    // The flags were clear before the save, so any found here was raised inside the dialog or
    // after it.
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

void ReportSaverTest::savesPathLongerThan259()
{
    QTemporaryDir folder;
    QString deep = folder.path();
    // Three nested folders with names of 100 letters add 303 characters. It is the whole path that
    // grows long, while each name stays within the 255 bytes that common file systems allow.
    for (const char letter : {'a', 'b', 'c'})
        deep += u'/' + QString(100, QLatin1Char(letter));
    QVERIFY(QDir().mkpath(deep));
    Window w(deep);
    w.txtInfo->setPlainText(QStringLiteral("largo\n"));

    testing::ModalDriver<QFileDialog> accept([](QFileDialog *dialog) {
        typeName(dialog, QStringLiteral("datos"));
        confirm(dialog);
    });
    w.save();
    QVERIFY(accept.ran());

    const QString path = deep + QStringLiteral("/datos.txt");
    // Guards the test's own premise, as the temporary folder's length varies.
    QVERIFY(path.size() > 300);
    QCOMPARE(contentOf(path), QByteArray("largo\r\n"));
}

QTEST_MAIN(ReportSaverTest)

// A save that fails gives the failure box's text back, and changes no file. A name shown with
// U+FFFD stands for bytes that are no UTF-8: it is refused, never written under another name.
void ReportSaverTest::failures_data()
{
    QTest::addColumn<QString>("typed"); // relative to the folder
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("worker"); // another program in the save worker's place

    // The text ends in a space because failures() adds the path to the rows that begin with
    // "Cannot".
    QTest::newRow("folder that does not exist") << "falta/datos.txt"
                                                << "Cannot create file " << QString();
    QTest::newRow("the save's helper is missing")
        << "datos.txt"
        << "No se puede usar el programa auxiliar /nonexistent/worker: no existe."
        << "/nonexistent/worker";
#ifdef Q_OS_LINUX
    QTest::newRow("the save's helper cannot be run")
        << "datos.txt"
        << "No se puede usar el programa auxiliar /etc/passwd: no se puede ejecutar."
        << "/etc/passwd";
    // A helper that answers as the writer does when it could not put the old contents back.
    static QTemporaryDir helpers;
    // `helpers` is static because the rows run after this function has returned, and the script
    // must still exist then.
    const QString keepsACopy = helpers.filePath(QStringLiteral("keeps-a-copy"));
    QFile script(keepsACopy);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script reads its input to the end, so that the sender does not meet a closed pipe, and
    // then answers. The hex digits are the bytes of the copy's path, /tmp/a.~1, which the failure
    // text below must show decoded.
    script.write("#!/bin/sh\ncat > /dev/null\necho not-written-in-full 2f746d702f612e7e31\n");
    // Closed before it is run: Linux refuses to execute a file that is still open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther));
    QTest::newRow("the old contents stay in a copy")
        << "datos.txt"
        << "Stream write error. El contenido anterior del fichero queda en /tmp/a.~1" << keepsACopy;
    // U+FFFD is how the existing file "tg\xfe.txt" is shown. Its real name cannot be got back from
    // that, so the save has to fail.
    QTest::newRow("name not UTF-8, picked as shown")
        << QStringLiteral(u"tg\uFFFD.txt") << "Cannot create file " << QString();
    // The name is a link to /dev/full, which can be opened but fails each write for lack of space;
    // hence a write error and not "Cannot create file".
    QTest::newRow("device that takes nothing") << "lleno.txt"
                                               << "Stream write error" << QString();
    // The program exits with success but sends no answer, and a good exit status alone must not
    // pass for a finished save.
    QTest::newRow("the save's process ends saying nothing") << "datos.txt"
                                                            << "Stream write error"
                                                            << "/bin/true";
#endif
}

void ReportSaverTest::failures()
{
    QFETCH(QString, typed);
    QFETCH(QString, failure);
    QFETCH(QString, worker);
    if (!worker.isEmpty())
        WorkerProcess::setProgram(worker);
    // Puts the real worker back however the test ends; the setting is shared with the tests that
    // follow.
    const auto realWorker = qScopeGuard([] { WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER)); });
    QTemporaryDir folder;
#ifdef Q_OS_LINUX
    // Kept as bytes because a QString cannot carry the name with \xfe. `removeOld` is declared
    // after `folder`, so it runs first and leaves the folder removable.
    const QByteArray root = QFile::encodeName(folder.path()) + '/';
    // QTemporaryDir cannot remove a name that is no UTF-8: removed here.
    const auto removeOld = qScopeGuard([&root] { ::unlink((root + "tg\xfe.txt").constData()); });
    {
        QFile old;
        // Opened through fopen() because QFile takes its names as QString; AutoCloseHandle hands
        // the closing of the stream to QFile. The block ends before the save, so the contents are
        // on disk by then.
        QVERIFY(old.open(std::fopen((root + "tg\xfe.txt").constData(), "wb"), QIODevice::WriteOnly,
                         QFileDevice::AutoCloseHandle));
        QCOMPARE(old.write("antiguo\r\n"), 9);
    }
    QCOMPARE(::symlink("/dev/full", (root + "lleno.txt").constData()), 0);
    // QDir::System is needed to list the link to a device. The odd name does not survive the
    // decoding, but it comes out the same in both listings, so they can still be compared.
    const auto listing = [&root] {
        QList<QByteArray> names;
        QDir dir(QFile::decodeName(root));
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            names << QFile::encodeName(name);
        return names;
    };
    // Taken once the old file and the link exist: a later difference is the save's doing.
    const QList<QByteArray> before = listing();
#endif
    Window w(folder.path());
    w.txtInfo->setPlainText(QStringLiteral("nuevo\n"));
    const QString path = folder.filePath(typed);
    testing::ModalDriver<QFileDialog> accept([&](QFileDialog *dialog) {
        // The full path is typed, so the "falta" row names a missing folder whatever the dialog's
        // own folder is.
        typeName(dialog, path);
        confirm(dialog);
    });

    const std::optional<QString> shown = w.save();

    QVERIFY(accept.ran());
    // The "Cannot" rows end in the path as the system writes it; the other texts are complete as
    // they stand.
    QCOMPARE(shown, std::optional<QString>(
                        failure.startsWith(u"Cannot") ? failure + QDir::toNativeSeparators(path) : failure));
#ifdef Q_OS_LINUX
    // No file came or went, so neither a partial report nor one under the name with U+FFFD was
    // left behind.
    QCOMPARE(listing(), before);
    QFile old;
    QVERIFY(old.open(std::fopen((root + "tg\xfe.txt").constData(), "rb"), QIODevice::ReadOnly,
                     QFileDevice::AutoCloseHandle));
    // The old file whose name looks like the one typed in the U+FFFD row keeps its contents in
    // each row.
    QCOMPARE(old.readAll(), QByteArray("antiguo\r\n"));
#endif
}

#include "ReportSaverTest.moc"
