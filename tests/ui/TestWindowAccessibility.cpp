// What assistive technologies see of the main window, through Qt's own accessibility interfaces
// (the ones the AT-SPI, UI Automation and macOS bridges read): names, roles, relations, states,
// actions, and the entry's description after each recomputation. The change events that reach a
// running screen reader need an active platform bridge, which the offscreen platform lacks.

#include "tarvenix/Config.h"
#include "tests/support/UrlCatcher.h"
#include "tests/ui/WindowUnderTest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

namespace {

const QString invalidNumber = QStringLiteral(u"Introduzca un n\u00FAmero v\u00E1lido");

// Flattens Qt's pairs of interface and relation flags into the interfaces alone. The list is empty
// when nothing matches, and its order is whatever Qt reports, so callers test it with contains()
// rather than by position.
QList<QAccessibleInterface *> related(QAccessibleInterface *iface, QAccessible::Relation relation)
{
    QList<QAccessibleInterface *> result;
    const auto relations = iface->relations(relation);
    for (const auto &[other, kind] : relations)
        result.append(other);
    return result;
}

} // namespace

class TestWindowAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsAFrame();
    void entryIsNamedByThePrompt_data();
    void entryIsNamedByThePrompt();
    void reportIsNamed();
    void descriptionFollowsTheSummary_data();
    void descriptionFollowsTheSummary();
    void linkIsALinkWithAPressAction();

private:
    // Qt caches the returned interface and owns it, so no test deletes it. It lives no longer than
    // its widget: a pointer must not be kept past cleanup(), which destroys the window.
    static QAccessibleInterface *accessible(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }

    // One catcher serves all tests of the run, so init() has to empty its list. Declared before
    // the window, it is also destroyed after it.
    tarvenix::testing::UrlCatcher catcher;
    std::unique_ptr<WindowUnderTest> window;
};

void TestWindowAccessibility::initTestCase()
{
    // Windows come and go between tests within one application; closing the last of them must not
    // ask that application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWindowAccessibility::init()
{
    window = std::make_unique<WindowUnderTest>();
    QVERIFY(window->ready());
    catcher.opened.clear();
}

void TestWindowAccessibility::cleanup()
{
    window.reset();
}

void TestWindowAccessibility::windowIsAFrame()
{
    QAccessibleInterface *iface = accessible(window->window.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tarvenix"));
}

// The option column holds the object name by which the test finds the radio button, so renaming a
// button breaks its row.
void TestWindowAccessibility::entryIsNamedByThePrompt_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::newRow("bytes") << "opBytes"
                           << "Introduzca los Bytes para calcular";
    QTest::newRow("kilobytes") << "opKB"
                               << "Introduzca los Kilobytes para calcular";
    QTest::newRow("terabytes") << "opTB"
                               << "Introduzca los Terabytes para calcular";
}

void TestWindowAccessibility::entryIsNamedByThePrompt()
{
    QFETCH(QString, option);
    QFETCH(QString, name);
    QLineEdit *entry = window->txtCatalogarTamano;
    QLabel *prompt = window->lInfoTipoExt;
    auto *optionButton = window->window->findChild<QRadioButton *>(option);
    QVERIFY(optionButton);

    // The click comes before the names are read, because the prompt's wording depends on the
    // chosen unit.
    QTest::mouseClick(optionButton, Qt::LeftButton);

    QAccessibleInterface *entryIface = accessible(entry);
    QAccessibleInterface *promptIface = accessible(prompt);
    QCOMPARE(entryIface->role(), QAccessible::EditableText);
    QCOMPARE(entryIface->text(QAccessible::Name), name);
    QCOMPARE(promptIface->text(QAccessible::Name), name);
    // The relation is checked from both ends: the entry lists the prompt as its label, and the
    // prompt lists the entry as what it labels.
    QVERIFY(related(entryIface, QAccessible::Label).contains(promptIface));
    QVERIFY(related(promptIface, QAccessible::Labelled).contains(entryIface));
}

void TestWindowAccessibility::reportIsNamed()
{
    QAccessibleInterface *iface = accessible(window->txtInfo);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral(u"Resultado de la conversi\u00F3n"));
}

void TestWindowAccessibility::descriptionFollowsTheSummary_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("description");
    // 1024 bytes / 1024 = 1, shown with a decimal comma and two places. In the last row "5" is
    // typed and erased: an entry emptied by the user is described as invalid, unlike the untouched
    // empty one, which has no description.
    QTest::newRow("valid") << "1024" << 0 << "1,00 KB";
    QTest::newRow("invalid") << "12a" << 0 << invalidNumber;
    QTest::newRow("emptied") << "5" << 1 << invalidNumber;
}

void TestWindowAccessibility::descriptionFollowsTheSummary()
{
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, description);
    QLineEdit *entry = window->txtCatalogarTamano;
    QAccessibleInterface *entryIface = accessible(entry);

    // As first shown: no recomputation yet, so nothing to describe.
    QCOMPARE(entryIface->text(QAccessible::Description), QString());

    // Keys go in one at a time, so "1024" passes through 1, 10 and 102; only the text left after
    // the last key is compared.
    QTest::keyClicks(entry, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(entry, Qt::Key_Backspace);

    QCOMPARE(window->lInfoTamano->text(), description);
    QCOMPARE(entryIface->text(QAccessible::Description), description);
    // Qt's "invalid" state means a deleted object (VoiceOver then drops the entry), not an
    // invalid entry: the description alone tells the user.
    QVERIFY(!entryIface->state().invalid);
}

void TestWindowAccessibility::linkIsALinkWithAPressAction()
{
    QLabel *link = window->LWEB;
    // Remembered before any action runs, for the comparison at the end.
    QWidget *focused = QApplication::focusWidget();
    QAccessibleInterface *iface = accessible(link);
    QCOMPARE(iface->role(), QAccessible::Link);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral(TARVENIX_WEB_ADDRESS));
    QVERIFY(iface->state().linked);
    QVERIFY(!iface->state().focusable);

    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Set-focus is not among the offered actions, so requesting it must open nothing.
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(catcher.opened, QList<QUrl>{});
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Comparing the whole list also fails if one press opens the address twice.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral(TARVENIX_WEB_ADDRESS))});
    // The link stays out of the Tab ring: pressing it moves no focus.
    QCOMPARE(QApplication::focusWidget(), focused);
}

// Supplies main() with the QApplication that widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWindowAccessibility)
#include "TestWindowAccessibility.moc"
