#include "UnidadMenuPrincipal.h"

#include "AnchorLayout.h"
#include "ReportSaver.h"
#include "Windows1252.h"
#include "ui_UnidadMenuPrincipal.h"
#include "tarvenix/Config.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// The layout's reference: the client area the stored geometry was laid out for, and the outer
// size (frame included) that the centring rule works with.
constexpr QSize referenceClientSize(467, 368);
constexpr QSize referenceOuterSize(475, 402);

const QString invalidNumberText = QStringLiteral(u"Introduzca un n\u00FAmero v\u00E1lido");

// The window font: "MS Sans Serif" at 11 px where it exists; elsewhere a narrow sans-serif face
// of the same pixel height, since the regular-width faces (Arial's metrics) do not fit the
// captions into their fixed boxes, "Mostrar información conversión" in its 170 px above all.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Arial Narrow")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace

TformMenuPrincipal::TformMenuPrincipal(RegionalSettingsSource regionalSettings, QWidget *parent)
    : QWidget(parent),
      regionalSettings_(std::move(regionalSettings)),
      ui_(std::make_unique<Ui::TformMenuPrincipal>()),
      anchorLayout_(std::make_unique<AnchorLayout>(referenceClientSize))
{
    setFont(windowFont());
    ui_->setupUi(this);

    txtInfo = ui_->txtInfo;
    GroupBox1 = ui_->GroupBox1;
    opBytes = ui_->opBytes;
    opKB = ui_->opKB;
    opMB = ui_->opMB;
    opGB = ui_->opGB;
    opTB = ui_->opTB;
    txtCatalogarTamano = ui_->txtCatalogarTamano;
    lInfoTipoExt = ui_->lInfoTipoExt;
    lInfoTamano = ui_->lInfoTamano;
    dlGuardar = ui_->dlGuardar;
    bGuardar = ui_->bGuardar;
    bCerrar = ui_->bCerrar;
    LWEB = ui_->LWEB;
    opInfoConversion = ui_->opInfoConversion;
    clientScrollArea_ = ui_->clientScrollArea;
    clientArea_ = ui_->clientArea;

    // The link keeps its own font: a later change of the window's font does not reach it.
    LWEB->setFont(windowFont());
    LWEB->setText(QStringLiteral(TARVENIX_WEB_ADDRESS));
    fitToText(LWEB);
    fitToText(lInfoTipoExt);

    // Hidden while the entry box is not focused; Qt already deselects when the focus moves
    // within the window, and this covers the window losing the activation.
    QPalette entryPalette = txtCatalogarTamano->palette();
    entryPalette.setBrush(QPalette::Inactive, QPalette::Highlight, entryPalette.brush(QPalette::Inactive, QPalette::Base));
    entryPalette.setBrush(QPalette::Inactive, QPalette::HighlightedText, entryPalette.brush(QPalette::Inactive, QPalette::Text));
    txtCatalogarTamano->setPalette(entryPalette);

    // The access keys are handled in eventFilter(): Qt's own mnemonic would move the focus to the
    // button and click it later, by animation, and would not take Shift+Alt.
    bGuardar->setShortcut(QKeySequence());
    bCerrar->setShortcut(QKeySequence());

    clientScrollArea_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    clientScrollArea_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    clientScrollArea_->installEventFilter(this);
    clientScrollArea_->viewport()->installEventFilter(this);

    for (QWidget *control : clientArea_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        anchorLayout_->add(control, AnchorLayout::parse(control->property("anchors").toString()));

    for (QWidget *control : std::initializer_list<QWidget *>{opBytes, opKB, opMB, opGB, opTB, txtCatalogarTamano,
                                                            txtInfo, bGuardar, bCerrar, opInfoConversion})
        control->installEventFilter(this);

    txtCatalogarTamano->setFocus(Qt::OtherFocusReason);
}

TformMenuPrincipal::~TformMenuPrincipal() = default;

void TformMenuPrincipal::txtCatalogarTamanoChange()
{
    try {
        const tarvenix::RegionalSettings settings = regionalSettings_();
        const std::optional<std::string> entry = Windows1252::fromUnicode(txtCatalogarTamano->text());
        if (entry) {
            const tarvenix::ConversionOutcome outcome =
                tarvenix::ConvertSize(*entry, checkedUnit(), opInfoConversion->isChecked(), settings);
            if (outcome.valid) {
                QString report;
                for (const std::string &line : outcome.report) {
                    report += Windows1252::toUnicode(line);
                    report += QLatin1Char('\n');
                }
                txtInfo->setPlainText(report);
                lInfoTamano->setText(Windows1252::toUnicode(outcome.summary));
                return;
            }
        }
    } catch (...) {
        // Whatever went wrong, the entry counts as no valid number.
    }
    lInfoTamano->setText(invalidNumberText);
    txtInfo->clear();
}

void TformMenuPrincipal::opBytesClick()
{
    static const std::pair<QRadioButton *TformMenuPrincipal::*, const char16_t *> prompts[] = {
        {&TformMenuPrincipal::opBytes, u"Introduzca los Bytes para calcular"},
        {&TformMenuPrincipal::opKB, u"Introduzca los Kilobytes para calcular"},
        {&TformMenuPrincipal::opMB, u"Introduzca los Megabytes para calcular"},
        {&TformMenuPrincipal::opGB, u"Introduzca los Gigabytes para calcular"},
        {&TformMenuPrincipal::opTB, u"Introduzca los Terabytes para calcular"},
    };
    for (const auto &[option, prompt] : prompts) {
        if ((this->*option)->isChecked()) {
            lInfoTipoExt->setText(QString::fromUtf16(prompt));
            fitToText(lInfoTipoExt);
        }
    }
    txtCatalogarTamanoChange();
}

void TformMenuPrincipal::bGuardarClick()
{
    ReportSaver::save(this, dlGuardar, txtInfo);
}

void TformMenuPrincipal::bCerrarClick()
{
    close();
}

void TformMenuPrincipal::LWEBClick()
{
    // Opening is handed to the desktop and not waited for; a failure has nowhere to go.
    QDesktopServices::openUrl(QUrl(LWEB->text()));
}

bool TformMenuPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys the controls leave alone would scroll the client area; only the mouse scrolls it.
        if (watched == clientScrollArea_)
            return true;
        return handleKey(watched, static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::Resize && watched == clientScrollArea_->viewport())
        layOutClientArea();
    return QWidget::eventFilter(watched, event);
}

bool TformMenuPrincipal::handleKey(QObject *watched, const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier)
            return false;
        // The report area keeps Escape for itself, and does nothing with it.
        if (watched != txtInfo)
            bCerrar->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier || (watched != bGuardar && watched != bCerrar))
            return false;
        static_cast<QPushButton *>(watched)->click();
        return true;
    case Qt::Key_G:
    case Qt::Key_C: {
        const bool accessKey = modifiers == Qt::AltModifier || modifiers == (Qt::AltModifier | Qt::ShiftModifier);
        const bool takesText = watched == txtCatalogarTamano || watched == txtInfo;
        const bool plainKey = (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && !takesText;
        if (!accessKey && !plainKey)
            return false;
        (event->key() == Qt::Key_G ? bGuardar : bCerrar)->click();
        return true;
    }
    default:
        return false;
    }
}

void TformMenuPrincipal::resizeEvent(QResizeEvent *event)
{
    clientScrollArea_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TformMenuPrincipal::showEvent(QShowEvent *event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + std::max(0, (area.width() - referenceOuterSize.width()) / 2),
                 area.y() + std::max(0, (area.height() - referenceOuterSize.height()) / 2));
        }
    }
    QWidget::showEvent(event);
}

void TformMenuPrincipal::layOutClientArea()
{
    const QSize client = clientScrollArea_->viewport()->size();
    anchorLayout_->place(client);
    clientArea_->resize(client.expandedTo(anchorLayout_->scrollRange()));
}

void TformMenuPrincipal::fitToText(QLabel *label)
{
    // A right-justified label grows and shrinks to the left: its right edge stays put.
    const QRect old = label->geometry();
    const QFontMetrics metrics = label->fontMetrics();
    const int width = metrics.horizontalAdvance(label->text());
    const int height = std::max(old.height(), metrics.height());
    label->setGeometry(old.x() + old.width() - width, old.y(), width, height);
    if (clientScrollArea_->isVisible())
        layOutClientArea();
}

tarvenix::Unit TformMenuPrincipal::checkedUnit() const
{
    if (opKB->isChecked())
        return tarvenix::Unit::Kilobytes;
    if (opMB->isChecked())
        return tarvenix::Unit::Megabytes;
    if (opGB->isChecked())
        return tarvenix::Unit::Gigabytes;
    if (opTB->isChecked())
        return tarvenix::Unit::Terabytes;
    return tarvenix::Unit::Bytes;
}
