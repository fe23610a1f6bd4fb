#include "ReportSaver.h"

void ReportSaver::save(QWidget *, QFileDialog *, const QPlainTextEdit *) {}
