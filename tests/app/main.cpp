/*
 * Adds up the results of the test classes, so that a failure in one does not keep the later ones
 * from running.
 */
#include "app/TarvenixApplication.h"
#include "tests/app/ShellTests.h"
#include "ui/WorkerProcess.h"

using namespace tarvenix;

int main(int argc, char *argv[])
{
    TarvenixApplication app(argc, argv);
    WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER));
    int failures = 0;
    failures += runFailureBoxTest(argc, argv);
    failures += runRegionalSettingsReaderTest(argc, argv);
    failures += runApplicationTest(argc, argv);
    failures += runSaveThroughWindowTest(argc, argv);
    failures += runQtBaseTranslatorTest(argc, argv);
    // An exit status may keep just its low 8 bits, where a sum of 256 would read as success.
    return failures == 0 ? 0 : 1;
}
