// One recomputation through the main window: from a change of the entry's text to the report
// and the summary set. Runs headless (offscreen) unless QT_QPA_PLATFORM says otherwise.
//
//   build/bench/bench_window

#include "tests/support/WindowControls.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tarvenix;

namespace {

std::unique_ptr<TformMenuPrincipal> makeWindow()
{
    auto window = std::make_unique<TformMenuPrincipal>(
        [] {
            return tarvenix::RegionalSettings{',', '.'};
        },
        [](const QString &, QWidget *) {});
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// A pasted entry of 10^6 characters: a number whose digits are all read.
QString longEntry(QChar last)
{
    QString text = QStringLiteral("0,");
    text += QString(999'997, QLatin1Char('0'));
    text += last;
    return text;
}

// The entry changes back and forth between two texts; each change recomputes once. This
// includes the entry box's own work on the new text.
void entryChange(benchmark::State &state, const QString &first, const QString &second)
{
    const auto window = makeWindow();
    QLineEdit *entry = tarvenix::testing::WindowControls(window.get()).txtCatalogarTamano;
    bool flip = false;
    for (auto _ : state) {
        entry->setText(flip ? first : second);
        flip = !flip;
    }
    benchmark::DoNotOptimize(tarvenix::testing::WindowControls(window.get()).lInfoTamano);
}

// The recomputation alone, on the entry's current text.
void recompute(benchmark::State &state, const QString &text)
{
    const auto window = makeWindow();
    tarvenix::testing::WindowControls(window.get()).txtCatalogarTamano->setText(text);
    for (auto _ : state)
        window->txtCatalogarTamanoChange();
    benchmark::DoNotOptimize(tarvenix::testing::WindowControls(window.get()).lInfoTamano);
}

} // namespace

BENCHMARK_CAPTURE(recompute, typical, QStringLiteral("1048575"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(recompute, pasted_1e6_chars, longEntry(QLatin1Char('1')))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(recompute, pasted_1e6_digits_invalid, QString(1'000'000, QLatin1Char('1')))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(entryChange, typical, QStringLiteral("1048575"), QStringLiteral("1048576"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(entryChange, pasted_1e6_chars, longEntry(QLatin1Char('1')), longEntry(QLatin1Char('2')))
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
