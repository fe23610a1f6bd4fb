#pragma once

class QFileDialog;
class QPlainTextEdit;
class QWidget;

// What the save button does: warn when the report area is empty, otherwise ask for a file
// name with `dialog` and write the report area's text to that file.
class ReportSaver
{
public:
    static void save(QWidget *window, QFileDialog *dialog, const QPlainTextEdit *report);
};
