#include "ui/UnidadMenuPrincipal.h"

#include "codepage/Windows1252.h"
#include "conversion/SizeConversion.h"
#include "ui/AccessibleFactory.h"
#include "ui/AnchorLayout.h"
#include "ui/DropSizeController.h"
#include "ui/LinkLabel.h"
#include "ui/LongEntryTuning.h"
#include "ui/ReportSaver.h"
#include "ui/SingleLineValidator.h"
#include "ui/TextContrast.h"
#include "ui/WindowPlacement.h"
#include "ui_UnidadMenuPrincipal.h"
#include "tarvenix/Config.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace tarvenix {

namespace {

// The frame the centring rule adds to the stored client area: a caption bar and borders of the
// thickness the window was first designed with, whatever frame the window manager draws.
constexpr QMargins referenceFrame(4, 30, 4, 4);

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
    // which delays the first window (bench/startup.py --instructions). Where none is installed,
    // Qt's sans-serif stands in.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char *candidate :
             {"MS Sans Serif", "Liberation Sans Narrow", "Nimbus Sans Narrow", "Arial Narrow"}) {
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

// The window's scrolled client area: no frame, never focused, its widget resized with it. Its
// widget is laid out for the part of it the user sees, the viewport, while the widget itself may
// be larger (the scrolled range); so a change of the viewport's size lays the widget out again
// even when the widget keeps its size. Only the mouse scrolls it: keys that the controls leave
// alone (arrows, Page Up, Home, ...) are passed on unused, never taken for scrolling.
class ClientScrollArea : public QScrollArea
{
public:
    explicit ClientScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
        verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    }

protected:
    bool viewportEvent(QEvent *event) override
    {
        const bool handled = QScrollArea::viewportEvent(event);
        if (event->type() == QEvent::Resize && widget() && widget()->layout())
            widget()->layout()->invalidate();
        return handled;
    }

    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
};

} // namespace

TformMenuPrincipal::TformMenuPrincipal(RegionalSettingsSource regionalSettings, FailureDisplay showFailure,
                                       QWidget *parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TformMenuPrincipal>()),
      regionalSettings_(std::move(regionalSettings)),
      showFailure_(std::move(showFailure))
{
    // Before any control exists, so that a screen reader already running sees each of the
    // program's own widgets through the program's interface from the first.
    AccessibleFactory::install(staticMetaObject);
    setFont(windowFont());
    // The layout is fixed: a right-to-left language would mirror the options and the check box
    // while the stored places keep every other control where it is.
    setLayoutDirection(Qt::LeftToRight);
    ui->setupUi(this);
    setUpClientArea();
    setUpControls();
    setUpKeys();
    setUpDrops();
    // Bound only now, with every stored state applied, so that no handler runs while the window
    // is being made.
    connectHandlers();

    new LongEntryTuning(ui->txtCatalogarTamano);

    saver_ = std::make_unique<ReportSaver>(this);
    // Queued: the box's own loop must not run inside the save's signal.
    const auto showSaveFailure = [this](const QString &failure) { showFailure_(failure, this); };
    connect(saver_.get(), &ReportSaver::failed, this, showSaveFailure, Qt::QueuedConnection);

    ui->txtCatalogarTamano->setFocus(Qt::OtherFocusReason);
}

// The client area in a scroll area that fills the window, its controls anchored as stored.
void TformMenuPrincipal::setUpClientArea()
{
    // The stored client area's size is the layout's reference and the window's first size.
    const QSize referenceClientSize = ui->clientArea->size();
    resize(referenceClientSize);
    referenceOuterSize_ = referenceClientSize.grownBy(referenceFrame);

    // The scrolled client area fills the window; it sets no minimum size of its own, so the
    // window can be made as small as the user likes and scrolls instead. The stored definition
    // makes the client area a child of the window and it is moved into the scroll area only
    // now: made inside the scroll area, it would have no parent until the end of setupUi(), and
    // its controls would first be laid out in the application's default font, loading a second
    // font for nothing.
    auto *clientScrollArea = new ClientScrollArea(this);
    clientScrollArea->setObjectName(QStringLiteral("clientScrollArea"));
    clientScrollArea->setWidget(ui->clientArea);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSizeConstraint(QLayout::SetNoConstraint);
    windowLayout->addWidget(clientScrollArea);

    anchorLayout_ = new AnchorLayout(referenceClientSize, ui->clientArea);
    for (QWidget *control : ui->clientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        anchorLayout_->addAnchoredWidget(control,
                                         AnchorLayout::parse(control->property("anchors").toString()));
}

// What the stored definition cannot say: texts, fonts, colours, the unit options' ids, the
// entry's selection and validator.
void TformMenuPrincipal::setUpControls()
{
    // The link keeps its own font: a later change of the window's font does not reach it.
    ui->LWEB->setFont(windowFont());
    ui->LWEB->setText(QStringLiteral(TARVENIX_WEB_ADDRESS));
    fitToText(ui->LWEB);
    unitGroup_ = new QButtonGroup(this);
    for (const auto &[option, unit] :
         {std::pair{ui->opBytes, Unit::Bytes}, std::pair{ui->opKB, Unit::Kilobytes},
          std::pair{ui->opMB, Unit::Megabytes}, std::pair{ui->opGB, Unit::Gigabytes},
          std::pair{ui->opTB, Unit::Terabytes}})
        unitGroup_->addButton(option, static_cast<int>(unit));
    showPrompt();

    applyReadableColours();

    // Hidden while the entry box is not focused; Qt already deselects when the focus moves
    // within the window, and this covers the window losing the activation.
    QPalette entryPalette = ui->txtCatalogarTamano->palette();
    entryPalette.setBrush(QPalette::Inactive, QPalette::Highlight,
                          entryPalette.brush(QPalette::Inactive, QPalette::Base));
    entryPalette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                          entryPalette.brush(QPalette::Inactive, QPalette::Text));
    ui->txtCatalogarTamano->setPalette(entryPalette);

    ui->txtCatalogarTamano->setValidator(new SingleLineValidator(ui->txtCatalogarTamano));
}

// The window's keys, as a Windows dialog has them.
void TformMenuPrincipal::setUpKeys()
{
    // Save and Close take their access keys with Shift or without, and the plain G and C too,
    // which the two editors take as text first. Qt's own mnemonics would move the focus to the
    // button and click it later, by animation, and would not take Shift+Alt.
    ui->bGuardar->setShortcut(QKeySequence());
    ui->bCerrar->setShortcut(QKeySequence());
    for (const auto &[button, key] :
         {std::pair{ui->bGuardar, Qt::Key_G}, std::pair{ui->bCerrar, Qt::Key_C}}) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys({Qt::ALT | key, Qt::ALT | Qt::SHIFT | key, QKeyCombination(key), Qt::SHIFT | key});
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        // Enter clicks the focused button. Not through autoDefault, which outside a dialog would
        // also make the focused button draw itself as the default one.
        for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            auto *press = new QShortcut(QKeySequence(enter), button);
            press->setContext(Qt::WidgetShortcut);
            connect(press, &QShortcut::activated, button, &QAbstractButton::click);
        }
    }
    // Escape closes, except in the report area, which keeps it and does nothing with it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (focusWidget() != ui->txtInfo)
            ui->bCerrar->click();
    });
    // A one-line entry takes Up as Left and Down as Right, Shift and Ctrl included.
    for (const auto &[from, to] :
         {std::pair{Qt::Key_Up, Qt::Key_Left}, std::pair{Qt::Key_Down, Qt::Key_Right}}) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier}) {
            auto *sideways = new QShortcut(QKeyCombination(modifiers, from), ui->txtCatalogarTamano);
            sideways->setContext(Qt::WidgetShortcut);
            connect(sideways, &QShortcut::activated, this, [this, to, modifiers] {
                QKeyEvent key(QEvent::KeyPress, to, modifiers);
                QCoreApplication::sendEvent(ui->txtCatalogarTamano, &key);
            });
        }
    }
}

// Each control to its handler.
void TformMenuPrincipal::connectHandlers()
{
    connect(unitGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            opBytesClick();
    });
    connect(ui->txtCatalogarTamano, &QLineEdit::textChanged, this,
            &TformMenuPrincipal::txtCatalogarTamanoChange);
    connect(ui->bGuardar, &QPushButton::clicked, this, &TformMenuPrincipal::bGuardarClick);
    connect(ui->bCerrar, &QPushButton::clicked, this, &TformMenuPrincipal::bCerrarClick);
    connect(ui->LWEB, &LinkLabel::clicked, this, &TformMenuPrincipal::LWEBClick);
}

// Drops on the window, and the paths of the command line (measure()), through the controller.
void TformMenuPrincipal::setUpDrops()
{
    // Files and folders dropped anywhere on the window put their exact size into the entry; the
    // two editors would take a dropped list of files as text, so their drops go to the window.
    ui->txtCatalogarTamano->setAcceptDrops(false);
    ui->txtInfo->setAcceptDrops(false);
    ui->txtInfo->viewport()->setAcceptDrops(false);
    dropSize_ = new DropSizeController(this, regionalSettings_);
    connect(dropSize_, &DropSizeController::progressed, this, &TformMenuPrincipal::showScanProgress);
    connect(dropSize_, &DropSizeController::measured, this, &TformMenuPrincipal::showMeasured);
    for (const auto ended : {&DropSizeController::failed, &DropSizeController::nothingMeasured}) {
        connect(dropSize_, ended, this, [this] {
            scanShown_ = false;
            showSummary(summaryBeforeScan_);
        });
    }
    connect(dropSize_, &DropSizeController::notAnswering, this, &TformMenuPrincipal::showScanProgress);
    connect(dropSize_, &DropSizeController::helperUnusable, this, [this] {
        scanShown_ = false;
        showSummary(summaryBeforeScan_);
    });
    // Queued: the box's own loop must not run inside the drop's signal.
    connect(
        dropSize_, &DropSizeController::helperUnusable, this,
        [this](const QString &sentence) { showFailure_(sentence, this); }, Qt::QueuedConnection);
}

TformMenuPrincipal::~TformMenuPrincipal() = default;

void TformMenuPrincipal::txtCatalogarTamanoChange()
{
    // A scan's result would overwrite what the user just chose.
    dropSize_->cancel();
    scanShown_ = false;
    const RegionalSettings settings = regionalSettings_();
    ConversionOutcome outcome = invalidOutcome(); // its report is empty
    QString report;
    try {
        // A character without a Windows-1252 byte can never be part of a number.
        if (const std::optional<std::string> entry = Windows1252::fromUnicode(ui->txtCatalogarTamano->text()))
            outcome = ConvertSize(*entry, Unit(unitGroup_->checkedId()), ui->opInfoConversion->isChecked(),
                                  settings);
        for (const std::string &line : outcome.report) {
            report += Windows1252::toUnicode(line);
            report += QLatin1Char('\n');
        }
    } catch (...) {
        // Whatever went wrong (memory for a giant entry), the entry counts as no valid number.
        outcome = invalidOutcome();
        report.clear();
    }
    // Setting the same text again would still lay out and repaint the report area on every
    // keystroke; the outcome is the same either way. Compared raw, as the document holds it
    // (lines ended by U+2029), since toPlainText() would turn a no-break space the user typed
    // into a blank and hide the difference.
    QString held = report;
    held.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    if (ui->txtInfo->document()->toRawText() != held)
        ui->txtInfo->setPlainText(report);
    showSummary(Windows1252::toUnicode(outcome.summary));
}

void TformMenuPrincipal::showPrompt()
{
    // The option's caption is the unit's name: "Introduzca los Kilobytes para calcular".
    if (const QAbstractButton *checked = unitGroup_->checkedButton()) {
        ui->lInfoTipoExt->setText(QStringLiteral("Introduzca los %1 para calcular").arg(checked->text()));
        fitToText(ui->lInfoTipoExt);
    }
}

void TformMenuPrincipal::opBytesClick()
{
    showPrompt();
    // The prompt is the entry's label, so the entry's accessible name changed with it.
    QAccessibleEvent renamed(ui->txtCatalogarTamano, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    txtCatalogarTamanoChange();
}

void TformMenuPrincipal::showSummary(const QString &text)
{
    // Screen readers pass over the unfocused summary, so what it shows also describes the entry:
    // they read that when the entry takes the focus and when the user asks where the focus is.
    ui->lInfoTamano->setText(text);
    ui->txtCatalogarTamano->setAccessibleDescription(text);
}

void TformMenuPrincipal::showScanProgress(const QString &progress)
{
    if (!scanShown_) {
        summaryBeforeScan_ = ui->lInfoTamano->text();
        scanShown_ = true;
    }
    showSummary(progress);
}

void TformMenuPrincipal::showMeasured(const QString &digits, const QString &note)
{
    // Through the window's own handlers, as if the user picked Bytes and typed the number. The
    // same text again would not count as a change, so the entry is emptied first silently.
    ui->opBytes->setChecked(true);
    if (ui->txtCatalogarTamano->text() == digits) {
        const QSignalBlocker silence(ui->txtCatalogarTamano);
        ui->txtCatalogarTamano->clear();
    }
    ui->txtCatalogarTamano->setText(digits);
    if (!note.isEmpty())
        showSummary(ui->lInfoTamano->text() + note);
}

void TformMenuPrincipal::bGuardarClick()
{
    saver_->save(ui->txtInfo);
}

void TformMenuPrincipal::bCerrarClick()
{
    close();
}

void TformMenuPrincipal::LWEBClick()
{
    // Opening is handed to the desktop and not waited for; a failure has nowhere to go.
    QDesktopServices::openUrl(QUrl(ui->LWEB->text()));
}

void TformMenuPrincipal::measure(const std::vector<NativePath> &paths)
{
    if (!paths.empty())
        dropSize_->start(paths, true);
}

void TformMenuPrincipal::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyReadableColours();
    QWidget::changeEvent(event);
}

void TformMenuPrincipal::applyReadableColours()
{
    // The summary's sky blue and the link's pure blue are fixed, and so readable only on a light
    // desktop. Under a dark palette the summary's text (the palette's light window text) turns
    // black, and the link takes the palette's link colour, or else its window text colour:
    // whichever first keeps every text at a contrast of 4.5:1 or more. On a light palette both
    // keep the palette's window text and pure blue.
    const QColor skyBlue = ui->lInfoTamano->palette().color(QPalette::Window);
    const QColor pureBlue(0, 0, 255);
    QPalette summaryPalette = ui->lInfoTamano->palette();
    QPalette linkPalette = ui->LWEB->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QPalette &own = palette();
        summaryPalette.setColor(
            group, QPalette::WindowText,
            TextContrast::firstReadable(skyBlue, {own.color(group, QPalette::WindowText), Qt::black}));
        linkPalette.setColor(group, QPalette::WindowText,
                             TextContrast::firstReadable(own.color(group, QPalette::Window),
                                                         {pureBlue, own.color(group, QPalette::Link),
                                                          own.color(group, QPalette::WindowText)}));
    }
    ui->lInfoTamano->setPalette(summaryPalette);
    ui->LWEB->setPalette(linkPalette);
}

void TformMenuPrincipal::setVisible(bool visible)
{
    // Placed before the window is first made on the screen: a position given then is the
    // frame's outer corner, and the window manager puts the frame there, whatever its size.
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            if (const std::optional<QPoint> corner = WindowPlacement::centred(screen->geometry(),
                                                                              referenceOuterSize_))
                move(*corner);
        }
        // The labels that fit their text are fitted when the window is first exposed, after it
        // is mapped and before anything in it is painted: measuring the first text in the
        // window's font sets up the font's hinting, a good part of the work up to the map
        // (bench/startup.py --instructions). The window's native window is made here, as
        // showing it would, so that the filter is in place before the platform can expose it.
        create();
        if (QWindow *window = windowHandle())
            window->installEventFilter(this);
        else
            fitLabels();
    }
    QWidget::setVisible(visible);
}

bool TformMenuPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        fitLabels();
    }
    return QWidget::eventFilter(watched, event);
}

void TformMenuPrincipal::fitLabels()
{
    labelsFitted_ = true;
    fitToText(ui->LWEB);
    fitToText(ui->lInfoTipoExt);
}

void TformMenuPrincipal::fitToText(QLabel *label)
{
    if (!labelsFitted_)
        return; // fitLabels() fits it, with whatever text it has then
    // A right-justified label grows and shrinks to the left: its right edge stays put.
    const QRect old = label->geometry();
    const QFontMetrics metrics = label->fontMetrics();
    const int width = metrics.horizontalAdvance(label->text());
    const QRect fitted(old.x() + old.width() - width, old.y(), width,
                       std::max(old.height(), metrics.height()));
    if (fitted == old)
        return;
    label->setGeometry(fitted);
    // The layout's minimum size counts the label's right and bottom edges, and the right one
    // stays put.
    if (anchorLayout_ && fitted.bottom() != old.bottom())
        anchorLayout_->invalidate();
}

} // namespace tarvenix
