#include "ui/UnidadMenuPrincipal.h"

#include "report/Windows1252.h"
#include "ui/AccessibleFactory.h"
#include "ui/AnchorLayout.h"
#include "ui/ClientScrollArea.h"
#ifdef TARVENIX_DROP_SIZES
#include "ui/DropSizeController.h"
#endif
#include "ui/LinkLabel.h"
#include "ui/LongEntryTuning.h"
#include "ui/ReportSaver.h"
#include "ui/SummaryField.h"
#include "ui/UnitOptionButton.h"
#include "tarvenix/Config.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tarvenix {

namespace {

// The layout's reference: the client area the stored geometry was laid out for, and the outer
// size (frame included) that the centring rule works with.
constexpr QSize referenceClientSize(467, 368);
constexpr QSize referenceOuterSize(475, 402);

// The window font: "MS Sans Serif" at 11 px where it exists; elsewhere a narrow sans-serif face
// of the same pixel height, since the regular-width faces (Arial's metrics) do not fit the
// captions into their fixed boxes, "Mostrar información conversión" in its 170 px above all.
// Text is drawn without kerning or ligatures where the script needs no shaping, as the system's
// plain text drawing does; the entry needs that for long texts (LongEntryTuning), and one font
// for all the controls costs one font engine at start-up, not two.
QFont windowFont()
{
    // One family, the first of these that is installed: Qt works out fallback faces through
    // fontconfig for a family named that is missing and for the list beyond the first family,
    // a millisecond or more of every start. Where none is installed, Qt's sans-serif stands in.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *candidate : {"MS Sans Serif", "Liberation Sans Narrow", "Nimbus Sans Narrow", "Arial Narrow"}) {
            if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return QString::fromLatin1(candidate);
        }
        return QStringLiteral("Liberation Sans Narrow");
    }();
    QFont font;
    font.setFamilies({family});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

TformMenuPrincipal::TformMenuPrincipal(RegionalSettingsSource regionalSettings, QWidget *parent)
    : QWidget(parent),
      regionalSettings_(std::move(regionalSettings))
{
    // Before any control exists, so that a screen reader already running sees each of the
    // program's own widgets through the program's interface from the first.
    AccessibleFactory::install();
    setFont(windowFont());
    setupUi(this);

    // The scrolled client area fills the window; it sets no minimum size of its own, so the
    // window can be made as small as the user likes and scrolls instead. The stored definition
    // makes the client area a child of the window and it is moved into the scroll area only
    // now: made inside the scroll area, it would have no parent until the end of setupUi(), and
    // its controls would first be laid out in the application's default font, loading a second
    // font for nothing.
    auto *clientScrollArea = new ClientScrollArea(this);
    clientScrollArea->setObjectName(QStringLiteral("clientScrollArea"));
    clientScrollArea->setWidget(clientArea);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    windowLayout->addWidget(clientScrollArea);

    // The link keeps its own font: a later change of the window's font does not reach it.
    LWEB->setFont(windowFont());
    LWEB->setText(QStringLiteral(TARVENIX_WEB_ADDRESS));
    fitToText(LWEB);
    fitToText(lInfoTipoExt);

    anchorLayout_ = new AnchorLayout(referenceClientSize, clientArea);
    for (QWidget *control : clientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        anchorLayout_->addAnchoredWidget(control, AnchorLayout::parse(control->property("anchors").toString()));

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

    for (QWidget *control : std::initializer_list<QWidget *>{opBytes, opKB, opMB, opGB, opTB, txtCatalogarTamano,
                                                            txtInfo, bGuardar, bCerrar, opInfoConversion})
        control->installEventFilter(this);

    // Bound only now, with every stored state applied, so that no handler runs while the window
    // is being made.
    unitGroup_ = new QButtonGroup(this);
    for (const UnitOption &unitOption : unitOptions()) {
        unitGroup_->addButton(unitOption.option, static_cast<int>(unitOption.unit));
        connect(static_cast<UnitOptionButton *>(unitOption.option), &UnitOptionButton::becameChecked, this,
                &TformMenuPrincipal::opBytesClick);
    }
    connect(txtCatalogarTamano, &QLineEdit::textChanged, this, &TformMenuPrincipal::txtCatalogarTamanoChange);
    connect(bGuardar, &QPushButton::clicked, this, &TformMenuPrincipal::bGuardarClick);
    connect(bCerrar, &QPushButton::clicked, this, &TformMenuPrincipal::bCerrarClick);
    connect(LWEB, &LinkLabel::clicked, this, &TformMenuPrincipal::LWEBClick);

#ifdef TARVENIX_DROP_SIZES
    // Files and folders dropped on the window put their exact size into the entry.
    new DropSizeController(this, {txtCatalogarTamano, unitGroup_, lInfoTamano}, regionalSettings_);
#endif

    new LongEntryTuning(txtCatalogarTamano);

    txtCatalogarTamano->setFocus(Qt::OtherFocusReason);
}

TformMenuPrincipal::~TformMenuPrincipal() = default;

void TformMenuPrincipal::txtCatalogarTamanoChange()
{
    ConversionOutcome outcome = invalidOutcome();
    try {
        const RegionalSettings settings = regionalSettings_();
        // A character without a Windows-1252 byte can never be part of a number.
        if (const std::optional<std::string> entry = Windows1252::fromUnicode(txtCatalogarTamano->text()))
            outcome = ConvertSize(*entry, Unit(unitGroup_->checkedId()), opInfoConversion->isChecked(), settings);
        if (outcome.valid) {
            QString report;
            for (const std::string &line : outcome.report) {
                report += Windows1252::toUnicode(line);
                report += QLatin1Char('\n');
            }
            // Setting the same text again would still lay out and repaint the report area on
            // every keystroke; the outcome is the same either way. Compared raw, as the document
            // holds it (lines ended by U+2029), since toPlainText() would turn a no-break space
            // the user typed into a blank and hide the difference.
            QString held = report;
            held.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
            if (txtInfo->document()->toRawText() != held)
                txtInfo->setPlainText(report);
            SummaryField::show(lInfoTamano, txtCatalogarTamano, Windows1252::toUnicode(outcome.summary));
            return;
        }
    } catch (...) {
        // Whatever went wrong, the entry counts as no valid number.
        outcome = invalidOutcome();
    }
    SummaryField::show(lInfoTamano, txtCatalogarTamano, Windows1252::toUnicode(outcome.summary));
    if (!txtInfo->document()->isEmpty())
        txtInfo->clear();
}

std::array<TformMenuPrincipal::UnitOption, 5> TformMenuPrincipal::unitOptions() const
{
    return {{
        {opBytes, Unit::Bytes, u"Introduzca los Bytes para calcular"},
        {opKB, Unit::Kilobytes, u"Introduzca los Kilobytes para calcular"},
        {opMB, Unit::Megabytes, u"Introduzca los Megabytes para calcular"},
        {opGB, Unit::Gigabytes, u"Introduzca los Gigabytes para calcular"},
        {opTB, Unit::Terabytes, u"Introduzca los Terabytes para calcular"},
    }};
}

void TformMenuPrincipal::opBytesClick()
{
    for (const UnitOption &unitOption : unitOptions()) {
        if (unitOption.option->isChecked()) {
            lInfoTipoExt->setText(QString::fromUtf16(unitOption.prompt));
            fitToText(lInfoTipoExt);
            // The prompt is the entry's label, so the entry's accessible name changed with it.
            QAccessibleEvent renamed(txtCatalogarTamano, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }
    txtCatalogarTamanoChange();
}

void TformMenuPrincipal::bGuardarClick()
{
    ReportSaver::save(this, [this] { return saveDialog(); }, txtInfo);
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
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent *>(event));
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

void TformMenuPrincipal::fitToText(QLabel *label)
{
    // A right-justified label grows and shrinks to the left: its right edge stays put.
    const QRect old = label->geometry();
    const QFontMetrics metrics = label->fontMetrics();
    const int width = metrics.horizontalAdvance(label->text());
    const int height = std::max(old.height(), metrics.height());
    label->setGeometry(old.x() + old.width() - width, old.y(), width, height);
    if (anchorLayout_)
        anchorLayout_->invalidate();
}

QFileDialog *TformMenuPrincipal::saveDialog()
{
    if (!dlGuardar) {
        dlGuardar = new QFileDialog(this);
        dlGuardar->setObjectName(QStringLiteral("dlGuardar"));
        dlGuardar->setDefaultSuffix(QStringLiteral("txt"));
    }
    return dlGuardar;
}

} // namespace tarvenix
