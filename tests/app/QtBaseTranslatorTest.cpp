/*
 * Checks a Qt translator made for one locale in two ways: asked directly, with a context and a
 * source text per data row, and installed in the application, where QCoreApplication::translate()
 * has to reach it. The rows cover found texts, a key that must stay unanswered and a locale
 * without a catalogue. The second test needs an existing application object, since
 * runQtBaseTranslatorTest() creates none.
 */
#include "app/QtBaseTranslator.h"
#include "tests/app/ShellTests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

using namespace tarvenix;

class QtBaseTranslatorTest : public QObject
{
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
    void answersTheApplicationsLookups();
};

void QtBaseTranslatorTest::translates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("empty");

    // A default-constructed QString is null, not just empty. Null is how a translator tells Qt
    // that it has no answer, so that the lookup goes on to the next translator or the source text.
    const QString none;
    QTest::newRow("Spanish button") << "es_ES" << QByteArray("QPlatformTheme") << QByteArray("OK")
                                    << "Aceptar" << false;
    QTest::newRow("Spanish menu") << "es_ES" << QByteArray("QLineEdit") << QByteArray("&Undo") << "&Deshacer"
                                  << false;
    // A null answer together with a translator that is not empty: the catalogue is loaded, yet
    // this key gets no translation. Qt reads the layout direction from this key.
    QTest::newRow("Spanish direction")
        << "es_ES" << QByteArray("QGuiApplication") << QByteArray("QT_LAYOUT_DIRECTION") << none << false;
    QTest::newRow("Arabic direction")
        << "ar_EG" << QByteArray("QGuiApplication") << QByteArray("QT_LAYOUT_DIRECTION") << none << false;
    QTest::newRow("Spanish folder type")
        << "es_ES" << QByteArray("QAbstractFileIconProvider") << QByteArray("Folder") << "Carpeta" << false;
    QTest::newRow("Spanish unknown type") << "es_ES" << QByteArray("QAbstractFileIconProvider")
                                          << QByteArray("Unknown") << "Desconocido" << false;
    QTest::newRow("no catalogue") << "sw_KE" << QByteArray("QPlatformTheme") << QByteArray("OK") << none
                                  << true;
}

void QtBaseTranslatorTest::translates()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    QFETCH(bool, empty);

    QtBaseTranslator translator{QLocale(locale)};
    const QString translation = translator.translate(context.constData(), source.constData());
    QCOMPARE(translation, expected);
    // QString's comparison takes null and empty as equal, so the check above would let an empty
    // translation pass for a missing one.
    QCOMPARE(translation.isNull(), expected.isNull());
    QCOMPARE(translator.isEmpty(), empty);
}

// Installed in an application, it takes part in every lookup and keeps the layout left to right.
void QtBaseTranslatorTest::answersTheApplicationsLookups()
{
    QtBaseTranslator translator{QLocale(QStringLiteral("es_ES"))};
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // The application holds only a pointer to this local object. The result is true only if the
    // translator was still registered.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
}

int runQtBaseTranslatorTest(int argc, char **argv)
{
    QtBaseTranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtBaseTranslatorTest.moc"
