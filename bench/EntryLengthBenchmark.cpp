// How the main window copes with a very long entry, at 10^3 to 10^6 characters: a paste, one
// typed character at the end, one Backspace, a unit switch by arrow key and by mouse click, and
// the CPU the window burns while idle with the entry focused. It drives the real window and
// application object with key, clipboard and mouse events, and every figure runs up to the
// repaint of what the event changed (and, on X, until the server has taken the new pixels).
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_entry_length [LENGTH...]
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/bench_entry_length
//
// Two kinds of entry: "digits" (1234567890 repeated: no valid number beyond 309 digits, so the
// report stays empty) and "fraction" ("0,000...01": a valid number whose report a typed digit
// at the end does not change).
//
// A cell is "cpu/wall": the process's CPU time (all threads, user + system) and the wall time
// in milliseconds, each the least over the repetitions (5 at 10^6, 7 at 10^5, 11 below). "idle %" is the process's CPU time per
// second of wall time while the event loop runs undisturbed for 2 s, in percent of one core;
// "paints/s" counts the entry's repaints in that time (the caret's blinking).
// "cleared MB" is the process's resident size once the entry has been cleared (Ctrl+A, Delete)
// at the end: "kept" as the heap keeps the freed memory, then "given" once it is handed
// back as the entry does after a large shrink (LongEntryTuning::giveBack), the same heap, the same
// undo history.

#include "app/TarvenixApplication.h"
#include "tests/support/WindowControls.h"
#include "ui/LongEntryTuning.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tarvenix;

namespace {

struct Sample {
    double cpuMs = 0;
    double wallMs = 0;
};

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Delivers what the last event left posted, the repaint among it, and on X waits until the
// server has handled the requests.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

Sample measure(const std::function<void()> &action)
{
    settle();
    QElapsedTimer wall;
    const double cpuBefore = processCpuMs();
    wall.start();
    action();
    settle();
    return {processCpuMs() - cpuBefore, static_cast<double>(wall.nsecsElapsed()) / 1e6};
}

// The least disturbed repetition: on a shared machine the others only add waiting and cache
// misses of other programs.
Sample best(const std::vector<Sample> &samples)
{
    Sample least = samples.front();
    for (const Sample &s : samples) {
        least.cpuMs = std::min(least.cpuMs, s.cpuMs);
        least.wallMs = std::min(least.wallMs, s.wallMs);
    }
    return least;
}

std::string cell(const Sample &s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f/%.1f", s.cpuMs, s.wallMs);
    return text;
}

enum class Shape { Digits, Fraction };

QString entryText(Shape shape, qsizetype length)
{
    if (shape == Shape::Fraction)
        return QStringLiteral("0,") + QString(length - 3, QLatin1Char('0')) + QLatin1Char('1');
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        text += QLatin1Char(static_cast<char>('0' + (i + 1) % 10));
    return text;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Row {
    Sample paste, type, backspace, arrow, click;
    double idlePercent = 0;
    double paintsPerSecond = 0;
    double keptMb = 0, givenMb = 0;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_entry_length: %s\n", what);
    std::exit(1);
}

Row run(Shape shape, qsizetype length)
{
    const int repetitions = length >= 1'000'000 ? 5 : length >= 100'000 ? 7 : 11;
    const QString text = entryText(shape, length);

    TformMenuPrincipal window([] { return RegionalSettings{',', '.'}; }, [](const QString &, QWidget *) {});
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        fail("the window did not become active");
    const testing::WindowControls controls(&window);
    QLineEdit *entry = controls.txtCatalogarTamano;
    QLabel *summary = controls.lInfoTamano;
    const QList<QRadioButton *> options = {controls.opBytes, controls.opKB, controls.opMB, controls.opGB,
                                           controls.opTB};
    PaintCounter counter;
    entry->installEventFilter(&counter);
    entry->setFocus(Qt::OtherFocusReason);
    QGuiApplication::clipboard()->setText(text);

    Row row;
    std::vector<Sample> samples;
    for (int i = 0; i < repetitions; ++i) {
        if (i > 0) {
            QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(entry, Qt::Key_Delete);
        }
        samples.push_back(measure([&] { QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier); }));
        if (entry->text().size() != length)
            fail("the paste did not arrive");
    }
    row.paste = best(samples);

    const QString expectedSummary = summary->text();
    QTest::keyClick(entry, Qt::Key_End);
    std::vector<Sample> typed, erased;
    for (int i = 0; i < repetitions; ++i) {
        typed.push_back(measure([&] { QTest::keyClick(entry, Qt::Key_5); }));
        erased.push_back(measure([&] { QTest::keyClick(entry, Qt::Key_Backspace); }));
    }
    if (entry->text().size() != length || summary->text() != expectedSummary)
        fail("typing and erasing did not come back to the pasted entry");
    row.type = best(typed);
    row.backspace = best(erased);

    settle();
    QEventLoop idle;
    counter.paints = 0;
    const Sample idleSample = measure([&idle] {
        QTimer::singleShot(2000, &idle, &QEventLoop::quit);
        idle.exec();
    });
    row.idlePercent = idleSample.cpuMs / idleSample.wallMs * 100.0;
    row.paintsPerSecond = counter.paints * 1000.0 / idleSample.wallMs;

    const auto checkedOption = [&options] {
        return *std::find_if(options.begin(), options.end(), [](QRadioButton *o) { return o->isChecked(); });
    };
    const auto nextOption = [&options](QRadioButton *option) {
        return options[(options.indexOf(option) + 1) % options.size()];
    };

    samples.clear();
    checkedOption()->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < repetitions; ++i) {
        QRadioButton *expected = nextOption(checkedOption());
        samples.push_back(measure([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); }));
        if (!expected->isChecked())
            fail("the arrow key did not pick the next unit");
    }
    row.arrow = best(samples);

    // From the entry, as after typing a number: the click also takes the focus from it.
    samples.clear();
    for (int i = 0; i < repetitions; ++i) {
        entry->setFocus(Qt::OtherFocusReason);
        QRadioButton *target = nextOption(checkedOption());
        samples.push_back(measure([&] { QTest::mouseClick(target, Qt::LeftButton); }));
        if (!target->isChecked())
            fail("the click did not pick the unit");
    }
    row.click = best(samples);

    entry->setFocus(Qt::OtherFocusReason);
    LongEntryTuning::setGiveBack(nullptr);
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_Delete);
    settle();
    if (!entry->text().isEmpty())
        fail("the entry was not cleared");
    row.keptMb = residentMb();
    LongEntryTuning::giveBack();
    row.givenMb = residentMb();
    LongEntryTuning::setGiveBack(&LongEntryTuning::giveBack);
    return row;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TarvenixApplication app(argc, argv);

    std::vector<qsizetype> lengths;
    for (int i = 1; i < argc; ++i)
        lengths.push_back(std::atoll(argv[i]));
    if (lengths.empty())
        lengths = {1'000, 10'000, 100'000, 1'000'000};

    std::printf("Entry length, platform %s, Qt %s. cpu/wall ms per action, least of the repetitions.\n",
                qPrintable(QGuiApplication::platformName()), qVersion());
    std::printf("%-9s %-9s %-15s %-15s %-15s %-15s %-15s %7s %9s %13s\n", "length", "entry", "paste", "type",
                "backspace", "arrow", "click", "idle %", "paints/s", "cleared MB");
    for (const qsizetype length : lengths) {
        for (const Shape shape : {Shape::Digits, Shape::Fraction}) {
            const Row row = run(shape, length);
            char cleared[32];
            std::snprintf(cleared, sizeof cleared, "%.0f/%.0f", row.keptMb, row.givenMb);
            std::printf("%-9lld %-9s %-15s %-15s %-15s %-15s %-15s %7.2f %9.1f %13s\n",
                        static_cast<long long>(length), shape == Shape::Digits ? "digits" : "fraction",
                        cell(row.paste).c_str(), cell(row.type).c_str(), cell(row.backspace).c_str(),
                        cell(row.arrow).c_str(), cell(row.click).c_str(), row.idlePercent,
                        row.paintsPerSecond, cleared);
            std::fflush(stdout);
        }
    }
    return 0;
}
