#pragma once

#include "scan/SizeScanner.h"
#include "ui/RegionalSettingsSource.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;

namespace Ui {
class TformMenuPrincipal;
}

namespace tarvenix {

class AnchorLayout;
class ReportSaver;
class DropSizeController;

// The program's one window: the entry box, the five unit options, the report area, the
// summary field, the explanation switch, Save, Close and the maker's web link. The controls come
// from resources/UnidadMenuPrincipal.ui and keep their names as objects
// (findChild<QLineEdit *>("txtCatalogarTamano")). When first shown, the frame is centred on the
// primary screen as if the window were 475 x 402 outside. What its parts do is in their own
// headers: AnchorLayout (resizing), UnitOptionButton, FullRectButton, SingleLineValidator
// (pasting), DropSizeController (drops; none where the folder scan is not built, as on
// Windows), LongEntryTuning, AccessibleFactory, TextContrast (the summary's and the link's
// colours under dark palettes) and WindowPlacement.
//
// Handlers:
//   txtCatalogarTamanoChange  every change of the entry's text: recomputes the report and the
//                             summary, or shows the conversion's invalid summary ("Introduzca
//                             un número válido") and empties the report. Never throws.
//   opBytesClick              a unit option became checked: sets the prompt, then recomputes.
//   bGuardarClick             Save: ReportSaver; a failed save is shown by `showFailure` once over.
//   bCerrarClick              Close: closes the window, asking nothing.
//   LWEBClick                 the web link: handed to the desktop's opener, not waited for.
//
// The report area holds the report as plain text, every line followed by "\n". Example, with
// the separators "," and ".": typing "1024" with Bytes checked and the explanation off leaves
//   "1.024 Bytes son:\n\n1,000 Kilobytes (KB)\n0,000977 Megabytes (MB)\n"
//   "0,000000954 Gigabytes (GB)\n0,000000000931 Terabytes (TB)\n"
// in the report area and "1,00 KB" in the summary.
//
// Keys beyond Qt's defaults: Escape (no Shift, Ctrl or Alt) clicks Close except in the report
// area; Enter clicks a focused push button; Alt+G and Alt+C (Shift or not) click Save and Close,
// and so do the plain G and C outside the two editors; in the entry, Up moves the caret as Left
// does and Down as Right does.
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

    // The files and folders at `paths` give their exact size as a drop of them would, except
    // that a path that names nothing is left out; when nothing is left, nothing changes. The
    // program's start-up hands it what its command line names. Returns at once: the paths are
    // looked at by the scan's own process.
    void measure(const std::vector<NativePath> &paths);

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void setUpClientArea();
    void setUpControls();
    void setUpKeys();
    void connectHandlers();
    void setUpDrops();
    void applyReadableColours();
    void fitToText(QLabel *label);
    void showPrompt();
    void showSummary(const QString &text);
    void showScanProgress(const QString &progress);
    void showMeasured(const QString &digits, const QString &unreadableNote);

    std::unique_ptr<Ui::TformMenuPrincipal> ui;
    RegionalSettingsSource regionalSettings_;
    FailureDisplay showFailure_;
    AnchorLayout *anchorLayout_ = nullptr;
    QButtonGroup *unitGroup_ = nullptr;
    DropSizeController *dropSize_ = nullptr;
    std::unique_ptr<ReportSaver> saver_;
    QSize referenceOuterSize_; // the outer size the centring rule counts
    bool shownOnce_ = false;
    bool scanShown_ = false; // the summary shows a scan's progress
    QString summaryBeforeScan_; // shown again should the scan fail
};

} // namespace tarvenix
