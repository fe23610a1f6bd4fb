/*
 * Checks how a numeric locale becomes two separator bytes, stage by stage: one separator text to
 * one byte, the environment variables to a pair of bytes, and a LocaleChange event posted to the
 * application to the pair its source hands out. The tests overwrite process-wide environment
 * variables, so init() and cleanup() save and restore them around each test and each data row. The
 * last test also needs the running application object to be a TarvenixApplication.
 */
#include "app/RegionalSettingsReader.h"
#include "app/TarvenixApplication.h"
#include "tests/app/ShellTests.h"

#include <QEvent>
#include <QLocale>
#include <QTest>

#include <array>
#include <optional>

using namespace tarvenix;

namespace {

// saved_ runs parallel to this array, index by index, so its size has to change along with this
// one.
constexpr std::array<const char *, 3> kVariables = {"LC_ALL", "LC_NUMERIC", "LANG"};

// A null value removes the variable, while an empty one leaves it set with no characters; the data
// rows use both.
void setVariable(const char *name, const QString &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

// Decimal separator first. The empty QByteArray makes each + append a character; ',' + '.' alone
// would be integer arithmetic, 44 + 46 = 90.
QByteArray separators(tarvenix::RegionalSettings settings)
{
    return QByteArray() + settings.decimalSeparator + settings.thousandsSeparator;
}

} // namespace

class RegionalSettingsReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsTheLocaleQtSees();
    void separatorByte_data();
    void separatorByte();
    void separatorsFromEnvironment_data();
    void separatorsFromEnvironment();
    void announcedChangeReachesTheNextRead();

private:
    // No value means that the variable was not set, which differs from set but empty, so cleanup()
    // can restore either state.
    std::array<std::optional<QByteArray>, 3> saved_;
};

void RegionalSettingsReaderTest::init()
{
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        saved_[i] = qEnvironmentVariableIsSet(kVariables[i])
                        ? std::optional<QByteArray>(qgetenv(kVariables[i]))
                        : std::nullopt;
    }
}

// Qt Test calls this after a failed test too, so one row's locale cannot leak into the next.
void RegionalSettingsReaderTest::cleanup()
{
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (saved_[i])
            qputenv(kVariables[i], *saved_[i]);
        else
            qunsetenv(kVariables[i]);
    }
}

// Before any test changes the environment: the shell's locale is the one Qt itself took from
// the environment at start-up.
void RegionalSettingsReaderTest::readsTheLocaleQtSees()
{
    // An equal name does not prove equal number formatting, as the system locale may take its
    // separators from a setting of its own, such as LC_NUMERIC. They are therefore compared
    // separately.
    QCOMPARE(RegionalSettingsReader::userLocale().name(), QLocale::system().name());
    QCOMPARE(RegionalSettingsReader::userLocale().decimalPoint(), QLocale::system().decimalPoint());
    QCOMPARE(RegionalSettingsReader::userLocale().groupSeparator(), QLocale::system().groupSeparator());
}

// Where a conversion is expected, the fallback differs from the expected byte, so falling back
// cannot pass for success. From the Arabic rows on, the expected byte is the fallback itself.
void RegionalSettingsReaderTest::separatorByte_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<char>("fallback");
    QTest::addColumn<char>("byte");

    QTest::newRow("comma") << "," << '.' << ',';
    QTest::newRow("full stop") << "." << ',' << '.';
    QTest::newRow("apostrophe") << "'" << ',' << '\'';
    // The expected bytes are Windows-1252, not UTF-8: U+2019 is the single byte 0x92 there.
    QTest::newRow("right single quotation mark") << "\u2019" << ',' << '\x92';
    QTest::newRow("no-break space") << "\u00A0" << ',' << '\xA0';
    // Windows-1252 has no narrow, thin, figure or punctuation space; each becomes its no-break
    // space, 0xA0.
    QTest::newRow("narrow no-break space") << "\u202F" << ',' << '\xA0';
    QTest::newRow("thin space") << "\u2009" << ',' << '\xA0';
    QTest::newRow("figure space") << "\u2007" << ',' << '\xA0';
    QTest::newRow("punctuation space") << "\u2008" << ',' << '\xA0';
    QTest::newRow("arabic decimal separator") << "\u066B" << '.' << '.';
    QTest::newRow("arabic thousands separator") << "\u066C" << ',' << ',';
    QTest::newRow("two characters") << ".." << '.' << '.';
    // The first character would convert on its own, to 0xA0, yet the fallback is expected: a
    // longer value is refused whole, not cut to its first character.
    QTest::newRow("two characters, thousands") << "\u00A0." << ',' << ',';
    QTest::newRow("empty") << "" << ',' << ',';
    // One visible character, but two UTF-16 units (a surrogate pair) in a QString.
    QTest::newRow("outside the BMP") << "😀" << ',' << ',';
}

void RegionalSettingsReaderTest::separatorByte()
{
    QFETCH(QString, value);
    QFETCH(char, fallback);
    QFETCH(char, byte);
    QCOMPARE(RegionalSettingsReader::separatorByte(value, fallback), byte);
}

void RegionalSettingsReaderTest::separatorsFromEnvironment_data()
{
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcNumeric");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QByteArray>("expected"); // decimal, thousands

    const QString unset;
    //                                      LC_ALL           LC_NUMERIC       LANG
    QTest::newRow("es_ES") << "es_ES.UTF-8" << unset << unset << QByteArray(",.");
    QTest::newRow("en_US") << "en_US.UTF-8" << unset << unset << QByteArray(".,");
    // The thousands separator is the typographic apostrophe U+2019, hence 0x92.
    QTest::newRow("de_CH") << "de_CH.UTF-8" << unset << unset << QByteArray(".\x92");
    QTest::newRow("fr_FR") << "fr_FR.UTF-8" << unset << unset << QByteArray(",\xA0");
    QTest::newRow("ar_EG") << "ar_EG.UTF-8" << unset << unset << QByteArray(".,");
    QTest::newRow("unknown locale") << "xx_YY.UTF-8" << unset << unset << QByteArray(".,");
    QTest::newRow("C") << "C" << unset << unset << QByteArray(".,");
    QTest::newRow("nothing set") << unset << unset << unset << QByteArray(".,");
    // The variables disagree on purpose: es_ES gives ",." and en_US gives ".,", so the result
    // shows which one was used.
    QTest::newRow("LC_ALL before LC_NUMERIC") << "es_ES.UTF-8"
                                              << "en_US.UTF-8"
                                              << "en_US.UTF-8" << QByteArray(",.");
    QTest::newRow("LC_NUMERIC before LANG") << unset << "de_CH.UTF-8"
                                            << "es_ES.UTF-8" << QByteArray(".\x92");
    QTest::newRow("LANG alone") << unset << unset << "es_ES.UTF-8" << QByteArray(",.");
    // Both variables are set but empty, and the search has to pass over them to LANG.
    QTest::newRow("empty LC_ALL is not set") << ""
                                             << ""
                                             << "es_ES.UTF-8" << QByteArray(",.");
}

void RegionalSettingsReaderTest::separatorsFromEnvironment()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcNumeric);
    QFETCH(QString, lang);
    QFETCH(QByteArray, expected);

    // All three are written or removed for every row, so nothing from the machine's own
    // environment decides the result. The reader is created only afterwards.
    setVariable("LC_ALL", lcAll);
    setVariable("LC_NUMERIC", lcNumeric);
    setVariable("LANG", lang);
    QCOMPARE(separators(RegionalSettingsReader().current()), expected);
}

void RegionalSettingsReaderTest::announcedChangeReachesTheNextRead()
{
    auto *app = qobject_cast<TarvenixApplication *>(QCoreApplication::instance());
    QVERIFY(app != nullptr);
    // Fetched once, before any change, and called again after each one: the source has to deliver
    // the current values, not those of the moment it was obtained.
    const auto source = app->regionalSettingsSource();

    qunsetenv("LC_NUMERIC");
    qputenv("LC_ALL", "en_US.UTF-8");
    // The event queue takes ownership of the event, so it must come from new. processEvents()
    // delivers it before the comparison.
    QCoreApplication::postEvent(app, new QEvent(QEvent::LocaleChange));
    QCoreApplication::processEvents();
    QCOMPARE(separators(source()), QByteArray(".,"));

    // A changed environment alone changes nothing: the values are written only by a refresh.
    qputenv("LC_ALL", "es_ES.UTF-8");
    QCOMPARE(separators(source()), QByteArray(".,"));

    QCoreApplication::postEvent(app, new QEvent(QEvent::LocaleChange));
    QCoreApplication::processEvents();
    QCOMPARE(separators(source()), QByteArray(",."));

    qputenv("LC_ALL", "de_CH.UTF-8");
    QCoreApplication::postEvent(app, new QEvent(QEvent::LocaleChange));
    QCoreApplication::processEvents();
    QCOMPARE(separators(source()), QByteArray(".\x92"));
}

// Returns 0 when all tests pass, as qExec() does, and uses the application object that already
// exists.
int runRegionalSettingsReaderTest(int argc, char **argv)
{
    RegionalSettingsReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RegionalSettingsReaderTest.moc"
