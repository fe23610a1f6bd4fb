#pragma once

#include "path/NativePath.h"
#include "ui/RegionalSettingsSource.h"

#include <QWidget>

#include <functional>
#include <memory>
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

// The program's one window, made from resources/UnidadMenuPrincipal.ui; its controls keep
// their names as objects (findChild<QLineEdit *>("txtCatalogarTamano")). First shown, it is
// centred on the primary screen as a window 475 x 402 outside would be. Its parts are the
// other classes of ui/, each saying what it does in its own header.
//
// Handlers: txtCatalogarTamanoChange recomputes the report and the summary on every change of
// the entry (an invalid entry shows "Introduzca un número válido" and empties the report);
// opBytesClick sets the prompt, then recomputes; bGuardarClick saves (ReportSaver); bCerrarClick
// closes, asking nothing; LWEBClick hands the web address to the desktop.
//
// Example, separators "," and ".": "1024" typed with Bytes checked leaves the report area
//   "1.024 Bytes son:\n\n1,000 Kilobytes (KB)\n0,000977 Megabytes (MB)\n"
//   "0,000000954 Gigabytes (GB)\n0,000000000931 Terabytes (TB)\n"
// and "1,00 KB" in the summary.
//
// Keys beyond Qt's: Escape clicks Close except in the report area; Enter clicks a focused
// button; Alt+G and Alt+C (Shift or not), and plain G and C outside the editors, click Save and
// Close; in the entry, Up and Down move the caret as Left and Right do.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpClientArea();
    void setUpControls();
    void setUpKeys();
    void connectHandlers();
    void setUpDrops();
    void applyReadableColours();
    void fitToText(QLabel *label);
    void fitLabels();
    void showPrompt();
    void showSummary(const QString &text);
    void showScanProgress(const QString &progress);
    void showMeasured(const QString &digits, const QString &note);

    std::unique_ptr<Ui::TformMenuPrincipal> ui;
    RegionalSettingsSource regionalSettings_;
    FailureDisplay showFailure_;
    AnchorLayout *anchorLayout_ = nullptr;
    QButtonGroup *unitGroup_ = nullptr;
    DropSizeController *dropSize_ = nullptr;
    std::unique_ptr<ReportSaver> saver_;
    QSize referenceOuterSize_; // the outer size the centring rule counts
    bool shownOnce_ = false;
    bool labelsFitted_ = false; // the labels that fit their text have been fitted once
    bool scanShown_ = false; // the summary shows a scan's progress
    QString summaryBeforeScan_; // shown again should the scan fail
};

} // namespace tarvenix
