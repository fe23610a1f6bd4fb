/*
 * Checks that the translator for Qt's own texts puts off reading its catalogue until a lookup
 * needs it. A table of locales and lookups tests the translator directly, comparing its answer and
 * its state before and after; a second test installs it in the running application and goes
 * through Qt's lookup functions. A GUI application object must exist beforehand.
 */
#include "app/QtBaseTranslator.h"
#include "tests/shell/ShellTests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

using namespace tarvenix;

class QtBaseTranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void translatesOnFirstRequest_data();
    void translatesOnFirstRequest();
    void answersTheApplicationsLookups();
};

void QtBaseTranslatorTest::translatesOnFirstRequest_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("empty");

    // A null string, not just an empty one, is how a translator says it has no translation.
    const QString none;
    QTest::newRow("Spanish button") << "es_ES" << QByteArray("QPlatformTheme") << QByteArray("OK")
                                    << "Aceptar" << true << false;
    QTest::newRow("Spanish menu") << "es_ES" << QByteArray("QLineEdit") << QByteArray("&Undo")
                                  << "&Deshacer" << true << false;
    QTest::newRow("Spanish direction, not read") << "es_ES" << QByteArray("QGuiApplication")
                                                 << QByteArray("QT_LAYOUT_DIRECTION") << none
                                                 << false << false;
    // A right-to-left language gets the same null answer, so the shortcut does not depend on the
    // locale.
    QTest::newRow("Arabic direction, not read") << "ar_EG" << QByteArray("QGuiApplication")
                                                << QByteArray("QT_LAYOUT_DIRECTION") << none
                                                << false << false;
    QTest::newRow("Spanish folder type") << "es_ES" << QByteArray("QAbstractFileIconProvider")
                                         << QByteArray("Folder") << "Carpeta" << true << false;
    QTest::newRow("Spanish unknown type") << "es_ES" << QByteArray("QAbstractFileIconProvider")
                                          << QByteArray("Unknown") << "Desconocido" << true << false;
    // Here the lookup does trigger the reading attempt: the translator counts as loaded, yet turns
    // out empty.
    QTest::newRow("no catalogue") << "sw_KE" << QByteArray("QPlatformTheme") << QByteArray("OK")
                                  << none << true << true;
}

// Nothing is read until Qt asks, and then the catalogue answers as a loaded QTranslator would.
void QtBaseTranslatorTest::translatesOnFirstRequest()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    QFETCH(bool, read);
    QFETCH(bool, empty);

    QtBaseTranslator translator{QLocale(locale)};
    QVERIFY(!translator.isLoaded());
    // It must not call itself empty before reading, because installTranslator() returns false for
    // an empty translator.
    QVERIFY(!translator.isEmpty());

    const QString translation = translator.translate(context.constData(), source.constData());
    QCOMPARE(translation, expected);
    // QString's comparison treats null and empty as equal, so the difference needs a check of its
    // own.
    QCOMPARE(translation.isNull(), expected.isNull());
    QCOMPARE(translator.isLoaded(), read);
    QCOMPARE(translator.isEmpty(), empty);
}

// Installed in an application, it takes part in every lookup, and Qt's own first question (the
// layout direction) does not make it read the catalogue.
void QtBaseTranslatorTest::answersTheApplicationsLookups()
{
    QtBaseTranslator translator{QLocale(QStringLiteral("es_ES"))};
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QVERIFY(!translator.isLoaded());
    // With the direction left untranslated, Qt keeps its default of left to right.
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    // The first ordinary lookup is what loads the catalogue, as the next check confirms.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    QVERIFY(translator.isLoaded());
    // Removed before the local object dies, so later tests look texts up without it.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
}

int runQtBaseTranslatorTest(int argc, char **argv)
{
    QtBaseTranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtBaseTranslatorTest.moc"
