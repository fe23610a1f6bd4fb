#include "UnidadMenuPrincipal.h"

#include "ReportSaver.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

TformMenuPrincipal::TformMenuPrincipal(RegionalSettingsSource regionalSettings, QWidget *parent)
    : QWidget(parent), regionalSettings_(std::move(regionalSettings))
{
    setWindowTitle(QStringLiteral("Tarvenix"));
}

TformMenuPrincipal::~TformMenuPrincipal() = default;

void TformMenuPrincipal::txtCatalogarTamanoChange() {}
void TformMenuPrincipal::opBytesClick() {}
void TformMenuPrincipal::bGuardarClick()
{
    ReportSaver::save(this, dlGuardar, txtInfo);
}
void TformMenuPrincipal::bCerrarClick() {}
void TformMenuPrincipal::LWEBClick() {}
