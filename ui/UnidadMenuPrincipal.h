#pragma once

#include "SizeConversion.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The program's one window: the entry box, the five unit options, the report area, the
// summary field, the explanation switch, Save, Close and the maker's web link.
//
// The regional separators are not read here: the window asks `regionalSettings` for the
// current ones at the start of every recomputation, so a settings change reaches the next
// recomputation and never one in progress.
class TformMenuPrincipal : public QWidget
{
    Q_OBJECT

public:
    using RegionalSettingsSource = std::function<tarvenix::RegionalSettings()>;

    explicit TformMenuPrincipal(RegionalSettingsSource regionalSettings, QWidget *parent = nullptr);
    ~TformMenuPrincipal() override;

    // The controls, in their declared order. The window owns all of them.
    QPlainTextEdit *txtInfo = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *opBytes = nullptr;
    QRadioButton *opKB = nullptr;
    QRadioButton *opMB = nullptr;
    QRadioButton *opGB = nullptr;
    QRadioButton *opTB = nullptr;
    QLineEdit *txtCatalogarTamano = nullptr;
    QLabel *lInfoTipoExt = nullptr;
    QLabel *lInfoTamano = nullptr;
    QFileDialog *dlGuardar = nullptr;
    QPushButton *bGuardar = nullptr;
    QPushButton *bCerrar = nullptr;
    QLabel *LWEB = nullptr;
    QCheckBox *opInfoConversion = nullptr;

public slots:
    void txtCatalogarTamanoChange();
    void opBytesClick();
    void bGuardarClick();
    void bCerrarClick();
    void LWEBClick();

private:
    RegionalSettingsSource regionalSettings_;
};
