#pragma once

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace tarvenix::testing {

// The main window's controls, found by their object names as a user's tools (and a screen
// reader) know them. Construction fails loudly when a control is missing or of another kind.
class WindowControls
{
    QWidget *root_;

public:
    explicit WindowControls(QWidget *window)
        : root_(window),
          txtInfo(find<QPlainTextEdit>("txtInfo")),
          GroupBox1(find<QGroupBox>("GroupBox1")),
          opBytes(find<QRadioButton>("opBytes")),
          opKB(find<QRadioButton>("opKB")),
          opMB(find<QRadioButton>("opMB")),
          opGB(find<QRadioButton>("opGB")),
          opTB(find<QRadioButton>("opTB")),
          txtCatalogarTamano(find<QLineEdit>("txtCatalogarTamano")),
          lInfoTipoExt(find<QLabel>("lInfoTipoExt")),
          lInfoTamano(find<QLabel>("lInfoTamano")),
          bGuardar(find<QPushButton>("bGuardar")),
          bCerrar(find<QPushButton>("bCerrar")),
          LWEB(find<QLabel>("LWEB")),
          opInfoConversion(find<QCheckBox>("opInfoConversion"))
    {
    }

    // The save dialog, which the window makes the first time it is needed; null before.
    QFileDialog *dlGuardar() const { return root_->findChild<QFileDialog *>(QStringLiteral("dlGuardar")); }

    QPlainTextEdit *txtInfo;
    QGroupBox *GroupBox1;
    QRadioButton *opBytes;
    QRadioButton *opKB;
    QRadioButton *opMB;
    QRadioButton *opGB;
    QRadioButton *opTB;
    QLineEdit *txtCatalogarTamano;
    QLabel *lInfoTipoExt;
    QLabel *lInfoTamano;
    QPushButton *bGuardar;
    QPushButton *bCerrar;
    QLabel *LWEB;
    QCheckBox *opInfoConversion;

private:
    template <typename Control>
    Control *find(const char *name) const
    {
        auto *control = root_->findChild<Control *>(QString::fromLatin1(name));
        if (!control)
            throw std::logic_error(std::string("no control ") + name);
        return control;
    }
};

} // namespace tarvenix::testing
