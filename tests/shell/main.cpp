#include "app/TarvenixApplication.h"
#include "tests/shell/ShellTests.h"

#include <csignal>

using namespace tarvenix;

int main(int argc, char *argv[])
{
    // The program takes no signal that was ignored when it started; the tests send them all.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    TarvenixApplication app(argc, argv);
    int failures = 0;
    failures += runFailureBoxTest(argc, argv);
    failures += runRegionalSettingsReaderTest(argc, argv);
    failures += runApplicationTest(argc, argv);
    failures += runSaveThroughWindowTest(argc, argv);
    failures += runQtBaseTranslatorTest(argc, argv);
    failures += runStopSignalTest(argc, argv);
    return failures == 0 ? 0 : 1;
}
