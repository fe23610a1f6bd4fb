#pragma once

#include "conversion/SizeConversion.h"
#include "ui/RegionalSettingsSource.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QFileDialog;
class QLabel;
class QRadioButton;

namespace Ui {
class TformMenuPrincipal;
}

namespace tarvenix {

class AnchorLayout;
class ReportSaver;
class DropSizeController;

// The program's one window: the entry box, the five unit options, the report area, the
// summary field, the explanation switch, Save, Close and the maker's web link.
//
// The controls come from the stored definition resources/UnidadMenuPrincipal.ui, laid out in
// device-independent pixels for a client area of 467 x 368; each carries its anchors as the
// dynamic property "anchors" ("left,top,right" and the like), which an AnchorLayout applies on
// every change of the client size. The controls sit on a scrolled client area ("clientArea"):
// while the visible client is narrower than 462 or lower than 357, scroll bars appear and the
// whole contents scroll. When first shown, the window's frame is centred on the primary screen
// as if the window were 475 x 402 outside: on a 1280 x 1024 screen the frame's outer corner is
// at (402, 311), whatever frame the window manager draws. The window and every control in it
// stay left to right in every language. The controls keep their names as objects (findChild<QLineEdit *>("txtCatalogarTamano")); the
// save dialog "dlGuardar" is made, as a child of the window, the first time it is needed.
//
// Handlers:
//   txtCatalogarTamanoChange  every change of the entry's text: recomputes the report and the
//                             summary, or shows the conversion's invalid summary ("Introduzca
//                             un número válido") and empties the report. Never throws.
//   opBytesClick              a unit option became checked: sets the prompt, then recomputes.
//   bGuardarClick             Save was clicked: hands over to ReportSaver, and shows a save that
//                             failed through `showFailure`, the application's failure box.
//   bCerrarClick              Close was clicked: closes the window, asking nothing.
//   LWEBClick                 the web link was clicked: hands its text to the desktop's opener
//                             and does not wait; a failure is ignored.
//
// The report area holds the report as plain text, every line followed by "\n", the last one
// included. Example, with the decimal separator "," and the thousands separator ".": typing
// "1024" with Bytes checked and the explanation off recomputes four times and leaves
//   "1.024 Bytes son:\n\n1,000 Kilobytes (KB)\n0,000977 Megabytes (MB)\n"
//   "0,000000954 Gigabytes (GB)\n0,000000000931 Terabytes (TB)\n"
// in the report area and "1,00 KB" in the summary.
//
// Colours: the summary's background is sky blue (166, 202, 240) and the link is pure blue, with
// the palette's window text for the summary's text; under a dark palette, where these would be
// unreadable, the summary's text and the link take colours of a contrast of 4.5:1 or more
// (applyReadableColours), again at every change of the palette.
//
// Assistive technologies (AccessibleFactory): the window is a frame, the entry is named by its
// prompt (its buddy) and described by the current summary, the report area is named "Resultado
// de la conversión", and the web link is a link with a press action.
//
// Keys beyond Qt's defaults: Escape (no Shift, Ctrl or Alt) clicks Close except in the report
// area, where it does nothing; Enter clicks a focused push button; Alt+G and Alt+C (Shift or
// not) click Save and Close, and so do the plain G and C on an option, a push button or the
// check box; the arrow keys on an option move round the group and check (UnitOptionButton);
// in the entry, Up moves the caret as Left does and Down as Right does. A click anywhere in an
// option's or the check box's rectangle picks or flips it. Of a text pasted into the entry only
// the part before its first line break is kept (SingleLineValidator).
//
// Local files and folders dropped anywhere on the window give their exact size in bytes, as if
// typed with Bytes picked; anything else dropped is refused (DropSizeController).
//
// The entry has no length limit; LongEntryTuning keeps it responsive with millions of
// characters (a font without shaping, a steady caret beyond 10,000 characters).
//
// The regional separators are not read here: the window asks `regionalSettings` for the
// current ones at the start of every recomputation, so a settings change reaches the next
// recomputation and never one in progress.
class TformMenuPrincipal : public QWidget
{
    Q_OBJECT

public:
    // Shows a failure's message in the failure box; `origin` is the window it arose in.
    using FailureDisplay = std::function<void(const QString &message, QWidget *origin)>;

    TformMenuPrincipal(RegionalSettingsSource regionalSettings, FailureDisplay showFailure,
                       QWidget *parent = nullptr);
    ~TformMenuPrincipal() override;

    void txtCatalogarTamanoChange();
    void opBytesClick();
    void bGuardarClick();
    void bCerrarClick();
    void LWEBClick();

    // The files and folders at `paths` give their exact size as a drop of them would; an empty
    // list changes nothing. The program's start-up hands it what its command line names.
    void measure(std::vector<std::string> paths);

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct UnitOption
    {
        QRadioButton *option;
        Unit unit;
        const char16_t *prompt;
    };

    std::array<UnitOption, 5> unitOptions() const;
    void centreOnPrimaryScreen();
    void applyReadableColours();
    void fitToText(QLabel *label);
    void showPrompt();
    void showSummary(const QString &text);
    void showScanProgress(const QString &progress);
    void showMeasured(const QString &digits, const QString &unreadableNote);
    QFileDialog *saveDialog();

    std::unique_ptr<Ui::TformMenuPrincipal> ui;
    RegionalSettingsSource regionalSettings_;
    FailureDisplay showFailure_;
    AnchorLayout *anchorLayout_ = nullptr;
    QButtonGroup *unitGroup_ = nullptr;
    QFileDialog *dlGuardar = nullptr;
    DropSizeController *dropSize_ = nullptr;
    std::unique_ptr<ReportSaver> saver_;
    QSize referenceOuterSize_; // the outer size the centring rule counts
    bool shownOnce_ = false;
    bool scanShown_ = false;    // the summary shows a scan's progress
    QString summaryBeforeScan_; // shown again should the scan fail
};

} // namespace tarvenix
