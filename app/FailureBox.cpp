/*
 * Shows an exception in a modal box along two paths that share one exec(). While the program runs,
 * the message gets its full stop, grabs and pop-ups are ended and the box opens over the window
 * that ModalReturn names. Around start-up, guardStartup() catches what escapes, builds a longer
 * text with kind and module, and opens the box without a parent. Both read the exception through
 * caught(), so they must do so while it is still being handled.
 */
#include "app/FailureBox.h"

#include "codepage/Windows1252.h"
#include "ui/ModalReturn.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

namespace tarvenix {

namespace {

QString readableTypeName(const std::type_info *type)
{
    if (type == nullptr)
        return QStringLiteral("unknown");
    std::string name = type->name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && demangled)
        name = demangled.get();
    // The kind is the class name alone; a template's arguments may hold "::" of their own.
    if (name.find('<') == std::string::npos) {
        // For "tarvenix::EFCreateError" rfind gives 8, so 10 characters go and "EFCreateError" is
        // left.
        if (const std::size_t colons = name.rfind("::"); colons != std::string::npos)
            name.erase(0, colons + 2);
    }
    return QString::fromStdString(name);
}

struct Caught {
    QString kind;
    QString message;
};

// The exception being handled; only from inside a catch block.
Caught caught()
{
    // A bare throw with no exception being handled would end the program through std::terminate().
    try {
        throw;
    } catch (const std::exception &e) {
        return {readableTypeName(&typeid(e)), QString::fromUtf8(e.what())};
    } catch (...) {
        return {readableTypeName(abi::__cxa_current_exception_type()), QString()};
    }
}

void exec(const QString &title, const QString &text, QWidget *parent)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    // Qt would otherwise guess the format, and a message holding tags could be drawn as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

QString FailureBox::withFullStop(const QString &message)
{
    if (message.isEmpty())
        return message;
    // back() is one UTF-16 unit: a character beyond U+FFFF ends in a surrogate, which has no byte,
    // so it gets the full stop.
    const std::optional<char> last = Windows1252::fromUnicode(message.back().unicode());
    // Where char is signed, "ó" (0xF3) would compare as -13 and lose its full stop without the
    // cast.
    if (last && static_cast<unsigned char>(*last) <= 0x2E)
        return message;
    return message + QLatin1Char('.');
}

void FailureBox::show(const QString &message, QWidget *origin)
{
    // A widget holding a grab receives all mouse or key input, so the box could not be dismissed
    // while it lasts.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget *grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
    ModalReturn::closePopups();

    ModalReturn back(origin);
    // Parented to the active window so that it opens over it, on that window's screen.
    exec(QApplication::applicationDisplayName(), withFullStop(message), back.window());
}

void FailureBox::showCaught(QWidget *origin)
{
    show(caught().message, origin);
}

// The QApplication must outlive `startUp`, whose locals are already destroyed when the box opens.
int FailureBox::guardStartup(const std::function<int()> &startUp)
{
    try {
        return startUp();
    } catch (...) {
        const Caught failure = caught();
        const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        exec(QStringLiteral("Error de la aplicación"), startupText(failure.kind, failure.message, module),
             nullptr);
        return 1;
    }
}

QString FailureBox::startupText(const QString &kind, const QString &message, const QString &moduleFileName)
{
    // Unlike withFullStop(), this looks for "." alone: "¡Ya!" becomes "¡Ya!." and an empty message
    // becomes ".".
    const QString fullStop = message.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    // One arg() call fills all the places in a single pass, so a "%1" inside the message stays as
    // it is.
    return QStringLiteral("Excepción %1 en el módulo %2 en %3. \n%4%5")
        .arg(kind, moduleFileName, QStringLiteral("00000000"), message, fullStop);
}

} // namespace tarvenix
