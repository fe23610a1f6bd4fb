#pragma once

// The test classes of the shell, run one after another by main.cpp inside one
// TarvenixApplication, the application object of the program itself.
int runFailureBoxTest(int argc, char **argv);
int runRegionalSettingsReaderTest(int argc, char **argv);
int runApplicationTest(int argc, char **argv);
int runSaveThroughWindowTest(int argc, char **argv);
int runQtBaseTranslatorTest(int argc, char **argv);
