// The yardstick for the start-up benchmark (startup.py): a Qt Widgets window with nothing of
// the program's own, only one control of each kind the main window shows the user first: a line
// edit, a plain text edit, a radio button and a push button.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPlainTextEdit);
    layout->addWidget(new QRadioButton(QStringLiteral("Bytes")));
    layout->addWidget(new QPushButton(QStringLiteral("Cerrar")));
    window.resize(475, 402);
    window.show();
    return app.exec();
}
