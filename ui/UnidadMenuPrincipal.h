#pragma once

#include "conversion/SizeConversion.h"
#include "ui_UnidadMenuPrincipal.h"

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QFileDialog;
class QKeyEvent;

namespace tarvenix {

class AnchorLayout;

// The program's one window: the entry box, the five unit options, the report area, the
// summary field, the explanation switch, Save, Close and the maker's web link.
//
// The controls come from the stored definition resources/UnidadMenuPrincipal.ui, laid out in
// device-independent pixels for a client area of 467 x 368; each carries its anchors as the
// dynamic property "anchors" ("left,top,right" and the like), which an AnchorLayout applies on
// every change of the client size. The controls sit on a scrolled client area ("clientArea"):
// while the visible client is narrower than 462 or lower than 357, scroll bars appear and the
// whole contents scroll. The window is centred on the primary screen when first shown. The
// controls keep their names as objects (findChild<QLineEdit *>("txtCatalogarTamano")); the
// save dialog "dlGuardar" is made, as a child of the window, the first time it is needed.
//
// Handlers:
//   txtCatalogarTamanoChange  every change of the entry's text: recomputes the report and the
//                             summary, or shows the conversion's invalid summary ("Introduzca
//                             un número válido") and empties the report. Never throws.
//   opBytesClick              a unit option became checked: sets the prompt, then recomputes.
//   bGuardarClick             Save was clicked: hands over to ReportSaver.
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
// Assistive technologies (AccessibleFactory): the window is a frame, the entry is named by its
// prompt (its buddy) and described by the current summary, the report area is named "Resultado
// de la conversión", and the web link is a link with a press action.
//
// Keys beyond Qt's defaults: Escape (no Shift, Ctrl or Alt) clicks Close except in the report
// area, where it does nothing; Enter clicks a focused push button; Alt+G and Alt+C (Shift or
// not) click Save and Close, and so do the plain G and C on an option, a push button or the
// check box; the arrow keys on an option move round the group and check (UnitOptionButton).
//
// Local files and folders dropped anywhere on the window give their exact size in bytes, as if
// typed with Bytes picked; anything else dropped is refused (DropSizeController). Where the
// folder scan is not built (Windows), the window takes no drops.
//
// The entry has no length limit; LongEntryTuning keeps it responsive with millions of
// characters (a font without shaping, a steady caret beyond 10,000 characters).
//
// The regional separators are not read here: the window asks `regionalSettings` for the
// current ones at the start of every recomputation, so a settings change reaches the next
// recomputation and never one in progress.
class TformMenuPrincipal : public QWidget, private Ui::TformMenuPrincipal
{
    Q_OBJECT

public:
    using RegionalSettingsSource = std::function<RegionalSettings()>;

    explicit TformMenuPrincipal(RegionalSettingsSource regionalSettings, QWidget *parent = nullptr);
    ~TformMenuPrincipal() override;

    void txtCatalogarTamanoChange();
    void opBytesClick();
    void bGuardarClick();
    void bCerrarClick();
    void LWEBClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct UnitOption
    {
        QRadioButton *option;
        Unit unit;
        const char16_t *prompt;
    };

    std::array<UnitOption, 5> unitOptions() const;
    bool handleKey(QObject *watched, const QKeyEvent *event);
    void fitToText(QLabel *label);
    QFileDialog *saveDialog();

    RegionalSettingsSource regionalSettings_;
    AnchorLayout *anchorLayout_ = nullptr;
    QButtonGroup *unitGroup_ = nullptr;
    QFileDialog *dlGuardar = nullptr;
    bool shownOnce_ = false;
};

} // namespace tarvenix
