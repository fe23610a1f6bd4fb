// The main window as first shown: its controls, their places, looks and focus order, and what
// resizing does to them.

#include "tests/support/InProcessSaveDialog.h"
#include "tests/support/ModalDriver.h"
#include "tests/ui/WindowUnderTest.h"
#include "tarvenix/Config.h"
#include "ui/ReportSaver.h"
#include "ui/TextContrast.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QScopeGuard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <climits>

namespace {

// Gives the text a control shows, or an empty string for a kind not listed. The casts go by base
// class, so QAbstractButton covers the push buttons, the options and the check box. A button's
// text keeps its & mark, which is why controls_data() expects "&Guardar".
QString textOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *entry = qobject_cast<const QLineEdit *>(control))
        return entry->text();
    if (const auto *area = qobject_cast<const QPlainTextEdit *>(control))
        return area->toPlainText();
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    return {};
}

// Gives 1 or 0 for a checkable button and -1 otherwise. The push buttons are QAbstractButtons too
// but are not checkable, so they give -1 like the labels; the && keeps a control that is no button
// from being dereferenced.
int checkStateOf(const QWidget *control)
{
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    return button && button->isCheckable() ? int(button->isChecked()) : -1;
}

// Tests the one bit and not a whole policy, because StrongFocus and WheelFocus contain TabFocus
// together with other bits, while ClickFocus does not contain it.
bool isTabStop(const QWidget *control)
{
    return (control->focusPolicy() & Qt::TabFocus) != 0;
}

// The placeholder avoids dereferencing null when nothing has the focus, and shows up readably in a
// failed comparison.
QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)");
}

} // namespace

// Compares the window with fixed reference values: a client area of 467 x 368 and the places its
// controls have there. A new window is made for each test function and data row, so resizing or
// clicking in one leaves no trace in the next. What is set on the application itself, such as the
// palette or the layout direction, does outlive the window, so the tests that change it put it
// back through a scope guard.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void membersAreTheNamedControls();
    void saveDialogIsMadeOnFirstUse();
    void controls_data();
    void controls();
    void firstShownState();
    void centredOnThePrimaryScreen();
    void colours();
    void readableUnderEveryPalette_data();
    void readableUnderEveryPalette();
    void fonts();
    void captionsFitTheirBoxes();
    void tooltipsOnlyOnTheButtons();
    void controlKinds();
    void stackingOrder();

    void resizing_data();
    void resizing();
    void widenedSummaryRunsBeneathTheCheckBox();
    void scrollBars_data();
    void scrollBars();
    void keysDoNotScrollTheClientArea();
    void longerPromptGrowsToTheLeft();
    void labelsAreFittedBeforeTheirFirstPaint();

    void tabRing_data();
    void tabRing();
    void tabRingFollowsTheCheckedOption();
    void tabRingWithScrollBarsShown();
    void entrySelectsAllOnlyWhenTabbedInto();

    void leftToRightInARightToLeftLanguage();

private:
    std::unique_ptr<WindowUnderTest> w;
};

void TestWindowLayout::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // The save dialog in this process, where the test finds it.
    tarvenix::ReportSaver::setPromptMaker(tarvenix::testing::InProcessSaveDialog::maker());
}

void TestWindowLayout::init()
{
    w = std::make_unique<WindowUnderTest>();
    QVERIFY(w->ready());
}

void TestWindowLayout::cleanup()
{
    // Runs after a failed test as well. Without it the old window would overlap with the next,
    // since the assignment in init() builds the new one before it deletes the old.
    w.reset();
}

void TestWindowLayout::membersAreTheNamedControls()
{
    const std::pair<QObject *, const char *> members[] = {
        {w->txtInfo, "txtInfo"},
        {w->GroupBox1, "GroupBox1"},
        {w->opBytes, "opBytes"},
        {w->opKB, "opKB"},
        {w->opMB, "opMB"},
        {w->opGB, "opGB"},
        {w->opTB, "opTB"},
        {w->txtCatalogarTamano, "txtCatalogarTamano"},
        {w->lInfoTipoExt, "lInfoTipoExt"},
        {w->lInfoTamano, "lInfoTamano"},
        {w->bGuardar, "bGuardar"},
        {w->bCerrar, "bCerrar"},
        {w->LWEB, "LWEB"},
        {w->opInfoConversion, "opInfoConversion"},
    };
    for (const auto &[member, name] : members) {
        QVERIFY2(member, name);
        QCOMPARE(member->objectName(), QString::fromLatin1(name));
        QVERIFY2(w->window->isAncestorOf(qobject_cast<QWidget *>(member)), name);
    }
    QCOMPARE((*w)->windowTitle(), QStringLiteral("Tarvenix"));
}

void TestWindowLayout::saveDialogIsMadeOnFirstUse()
{
    QVERIFY(!w->dlGuardar());
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    // Has to be set up before the click, because it is what answers the dialog. QTRY_VERIFY below
    // runs the event loop until that has happened; the dialog pointer is read only afterwards, as
    // it is null before the first save.
    tarvenix::testing::ModalDriver<QFileDialog> cancel([](QFileDialog *dialog) { dialog->reject(); });
    QTest::mouseClick(w->bGuardar, Qt::LeftButton);
    // The dialog opens once the click has returned.
    QTRY_VERIFY(cancel.ran());
    QFileDialog *dialog = w->dlGuardar();
    QVERIFY(dialog);
    QCOMPARE(dialog->parent(), w->window.get());
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
    // Rejecting hides the dialog without destroying it; the window, as its parent, keeps it.
    QVERIFY(!dialog->isVisible());
}

// The row name is the control's object name, by which controls() finds it. Geometry is relative to
// the parent named in the row: opBytes at (13, 25) in GroupBox1, which stands at (8, 2), lies at
// (21, 27) in the client area.
void TestWindowLayout::controls_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("tabStop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("checked"); // -1: not checkable
    // If true, the width in geometry is not compared, because it depends on the font; its right
    // edge, top and height still are. For lInfoTipoExt that edge is 42 + 159 = 201.
    QTest::addColumn<bool>("sizesToText");

    const QString client = QStringLiteral("clientArea");
    const QString group = QStringLiteral("GroupBox1");
    // clang-format off
    //                                   parent    geometry                    tab    text                                          checked  sizes
    QTest::newRow("lInfoTipoExt")       << client << QRect(42, 60, 159, 13)   << false << "Introduzca los Bytes para calcular"       << -1 << true;
    QTest::newRow("LWEB")               << client << QRect(166, 344, 118, 13) << false << TARVENIX_WEB_ADDRESS                        << -1 << true;
    QTest::newRow("txtInfo")            << client << QRect(8, 104, 450, 227)  << true  << ""                                          << -1 << false;
    QTest::newRow("GroupBox1")          << client << QRect(8, 2, 453, 47)     << false << "Unidad "                                   << -1 << false;
    QTest::newRow("opBytes")            << group  << QRect(13, 25, 49, 17)    << true  << "Bytes"                                     <<  1 << false;
    // The five options form one tab stop, held by the checked one; the other four are reached with
    // the arrow keys, so they are no tab stops here.
    QTest::newRow("opKB")               << group  << QRect(83, 25, 64, 17)    << false << "Kilobytes"                                 <<  0 << false;
    QTest::newRow("opMB")               << group  << QRect(165, 25, 73, 17)   << false << "Megabytes"                                 <<  0 << false;
    QTest::newRow("opGB")               << group  << QRect(260, 25, 73, 17)   << false << "Gigabytes"                                 <<  0 << false;
    QTest::newRow("opTB")               << group  << QRect(359, 25, 73, 17)   << false << "Terabytes"                                 <<  0 << false;
    QTest::newRow("txtCatalogarTamano") << client << QRect(203, 58, 256, 21)  << true  << ""                                          << -1 << false;
    QTest::newRow("lInfoTamano")        << client << QRect(9, 84, 277, 18)    << false << ""                                          << -1 << false;
    QTest::newRow("bGuardar")           << client << QRect(384, 336, 75, 25)  << true  << "&Guardar"                                  << -1 << false;
    QTest::newRow("bCerrar")            << client << QRect(8, 336, 75, 25)    << true  << "&Cerrar"                                   << -1 << false;
    QTest::newRow("opInfoConversion")   << client << QRect(292, 85, 170, 17)  << true  << QStringLiteral(u"Mostrar informaci\u00F3n conversi\u00F3n") <<  1 << false;
    // clang-format on
}

void TestWindowLayout::controls()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(bool, tabStop);
    QFETCH(QString, text);
    QFETCH(int, checked);
    QFETCH(bool, sizesToText);

    const auto *control = w->window->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(isTabStop(control), tabStop);
    QCOMPARE(textOf(control), text);
    QCOMPARE(checkStateOf(control), checked);
    QVERIFY(control->isVisible());
    if (sizesToText) {
        // Right-justified and sized to its text in its own font, right edge where it was laid out.
        const QFontMetrics metrics(control->font());
        const QRect actual = control->geometry();
        QCOMPARE(actual.x() + actual.width(), geometry.x() + geometry.width());
        QCOMPARE(actual.width(), metrics.horizontalAdvance(text));
        QCOMPARE(actual.y(), geometry.y());
        QCOMPARE(actual.height(), geometry.height());
        QCOMPARE(qobject_cast<const QLabel *>(control)->alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
}

void TestWindowLayout::firstShownState()
{
    QCOMPARE((*w)->size(), QSize(467, 368));
    QCOMPARE(w->clientArea()->size(), QSize(467, 368));
    QVERIFY(!w->scrollArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!w->scrollArea()->verticalScrollBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), w->txtCatalogarTamano);
    QCOMPARE(w->txtCatalogarTamano->text(), QString());
    QCOMPARE(w->txtInfo->toPlainText(), QString());
    QCOMPARE(w->lInfoTamano->text(), QString()); // not "Introduzca un número válido": nothing ran
    QCOMPARE(w->recomputations, 0);
    QVERIFY(!(*w)->isMinimized());
    QVERIFY(!(*w)->isMaximized());
    QCOMPARE((*w)->minimumSize(), QSize(0, 0));
}

void TestWindowLayout::centredOnThePrimaryScreen()
{
    // The rule counts the outer size 475 x 402 whatever frame the desktop draws.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Half the space left over. On a screen of 1920 x 1080 that is (1920 - 475) / 2 = 722, with
    // the fraction dropped, and (1080 - 402) / 2 = 339. On a screen smaller than the window the
    // difference is negative, and max() keeps the top left corner on the screen.
    const QPoint expected(screen.x() + std::max(0, (screen.width() - 475) / 2),
                          screen.y() + std::max(0, (screen.height() - 402) / 2));
    QCOMPARE((*w)->pos(), expected);

    // Only when first shown: afterwards the window stays where it is put.
    (*w)->move(10, 20);
    (*w)->hide();
    (*w)->show();
    QCOMPARE((*w)->pos(), QPoint(10, 20));
}

void TestWindowLayout::colours()
{
    const QPalette system = QApplication::palette();
    QCOMPARE((*w)->palette().color(QPalette::Window), system.color(QPalette::Window));
    QCOMPARE(w->txtCatalogarTamano->palette().color(QPalette::Active, QPalette::Base),
             system.color(QPalette::Base));
    QCOMPARE(w->txtInfo->palette().color(QPalette::Base), system.color(QPalette::Base));

    const QLabel *summary = w->lInfoTamano;
    // A fixed colour, not one of the palette's. The label has to fill its own background for it to
    // show, because a QLabel is transparent by default.
    QCOMPARE(summary->palette().color(QPalette::Window), QColor(166, 202, 240));
    QVERIFY(summary->autoFillBackground());
    QCOMPARE(summary->frameShape(), QFrame::Box);
    QCOMPARE(summary->frameShadow(), QFrame::Plain);
    QCOMPARE(summary->lineWidth(), 1);
    QCOMPARE(summary->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(summary->palette().color(QPalette::WindowText), system.color(QPalette::WindowText));
    QCOMPARE(summary->focusPolicy(), Qt::NoFocus);

    const QLabel *link = w->LWEB;
    for (auto group : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(link->palette().color(group, QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!link->autoFillBackground());
    QVERIFY(!w->lInfoTipoExt->autoFillBackground());
}

void TestWindowLayout::readableUnderEveryPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    // The colours have to be right both when the window is built under the palette and when the
    // palette changes under a window already shown; the rows marked "later" take the second way.
    QTest::addColumn<bool>("beforeTheWindow"); // else applied while the window is shown
    QTest::addColumn<QColor>("summaryText");
    QTest::addColumn<QColor>("link");

    // A dark scheme as a desktop's Qt settings give it (qt6ct's "darker"): light text on near
    // black, a link colour of only 4.2:1 there.
    QPalette darker(QColor(0xff, 0xff, 0xff), QColor(0x42, 0x42, 0x45), QColor(0x97, 0x97, 0x97),
                    QColor(0x30, 0x2f, 0x2e), QColor(0x4a, 0x49, 0x47), QColor(0xff, 0xff, 0xff),
                    QColor(0xff, 0xff, 0xff), QColor(0x3d, 0x3d, 0x3d), QColor(0x22, 0x20, 0x20));
    darker.setColor(QPalette::Link, QColor(0x09, 0x86, 0xd3));
    // A dark scheme whose link colour is readable.
    QPalette readableLink = darker;
    // Differs from the palette above in the link colour alone, and the expected link is this very
    // colour: a readable one is taken over, not replaced.
    readableLink.setColor(QPalette::Link, QColor(0x5c, 0xb8, 0xff));
    QPalette light = QApplication::palette();
    // Pinned, so that a dark desktop on which the tests run cannot turn the light rows dark.
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, QColor(0, 0, 0));

    // clang-format off
    //                                    palette         before  summary text          link
    QTest::newRow("dark")             << darker        << true  << QColor(Qt::black) << QColor(Qt::white);
    // The summary text is black even here, where the palette's own text is white, because the
    // summary keeps its light blue background. The link, which stands on the near-black window,
    // becomes white.
    QTest::newRow("dark, later")      << darker        << false << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("dark, good link")  << readableLink  << true  << QColor(Qt::black) << QColor(0x5c, 0xb8, 0xff);
    QTest::newRow("light")            << light         << true  << QColor(Qt::black) << QColor(0, 0, 255);
    QTest::newRow("light, later")     << light         << false << QColor(Qt::black) << QColor(0, 0, 255);
    // clang-format on
}

// The text colour drawn: of the pixels inside `area`, the one furthest in contrast from the
// background, which is the most common colour there.
std::pair<QColor, QColor> drawnColours(const QImage &image, const QRect &area)
{
    // Counts how many pixels have each colour. The area must be non-empty and lie inside the
    // image, since the first entry of the table is read below without a check.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    // Starts as the background itself, so a differing colour beats it. If nothing was drawn, the
    // two colours returned are equal and the caller's contrast check fails. Taking the furthest
    // colour passes over the paler pixels that smoothing puts at the edges of letters.
    QColor text = QColor(background);
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (tarvenix::TextContrast::ratio(QColor(it.key()), QColor(background)) >
            tarvenix::TextContrast::ratio(text, QColor(background)))
            text = QColor(it.key());
    return {QColor(background), text};
}

void TestWindowLayout::readableUnderEveryPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, beforeTheWindow);
    QFETCH(QColor, summaryText);
    QFETCH(QColor, link);

    const QPalette original = QApplication::palette();
    // The palette belongs to the application, not to the window. A failing check returns from the
    // function at once, so restoring it by hand at the end would be skipped; the guard runs on
    // that way out too.
    const auto restore = qScopeGuard([original] { QApplication::setPalette(original); });
    if (beforeTheWindow) {
        w.reset();
        QApplication::setPalette(palette);
        w = std::make_unique<WindowUnderTest>();
        QVERIFY(w->ready());
    } else {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents(); // the change reaches the widgets as posted events
    }
    // The summary is blank until something is calculated, and a blank box has no text colour to
    // measure.
    QTest::keyClicks(w->txtCatalogarTamano, QStringLiteral("1024"));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1,00 KB"));

    QCOMPARE(w->lInfoTamano->palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(w->lInfoTamano->palette().color(QPalette::WindowText), summaryText);
    QCOMPARE(w->LWEB->palette().color(QPalette::WindowText), link);

    // Measured from what is drawn: inside the summary's frame, and the link on the window.
    const QImage summary = w->lInfoTamano->grab().toImage();
    // Cut by one pixel on each side to leave out the frame, whose line could otherwise be taken
    // for the furthest colour.
    const auto [summaryBack, summaryFore] = drawnColours(summary, summary.rect().adjusted(1, 1, -1, -1));
    QCOMPARE(summaryBack, QColor(166, 202, 240));
    // 4.5:1 is the least contrast that WCAG level AA asks of text of normal size.
    QVERIFY2(tarvenix::TextContrast::ratio(summaryFore, summaryBack) >= 4.5, qPrintable(summaryFore.name()));
    // Grabbed from the client area and not from the label: the label does not fill its background,
    // so what lies behind the text is the client area's.
    const QImage linkImage = w->clientArea()->grab(w->LWEB->geometry()).toImage();
    const auto [linkBack, linkFore] = drawnColours(linkImage, linkImage.rect());
    QCOMPARE(linkBack, palette.color(QPalette::Window));
    QVERIFY2(tarvenix::TextContrast::ratio(linkFore, linkBack) >= 4.5, qPrintable(linkFore.name()));
}

void TestWindowLayout::fonts()
{
    const QFont font = (*w)->font();
    // Set in pixels, so the size does not follow the screen's dots per inch and the captions keep
    // fitting their fixed boxes.
    QCOMPARE(font.pixelSize(), 11);
    // "MS Sans Serif" where it is installed, else the first narrow face installed; drawn
    // without kerning.
    const QStringList installed = QFontDatabase::families();
    const QString original = QStringLiteral("MS Sans Serif");
    QCOMPARE(font.families(), QStringList{installed.contains(original, Qt::CaseInsensitive)
                                              ? original
                                              : QStringLiteral("Liberation Sans Narrow")});
    // families() is only what was asked for; QFontInfo tells the face that was found. If neither
    // face is installed, this is the check that notices it.
    QCOMPARE(QFontInfo(font).family(), font.families().first());
    QVERIFY(font.styleStrategy() & QFont::PreferNoShaping);
    QVERIFY(!font.bold() && !font.italic() && !font.underline());
    for (const QWidget *control :
         {static_cast<QWidget *>(w->txtInfo), static_cast<QWidget *>(w->opKB),
          static_cast<QWidget *>(w->bCerrar), static_cast<QWidget *>(w->lInfoTamano)})
        QCOMPARE(control->font(), font);

    // The link's font is its own, with the same values, not underlined.
    const QFont link = w->LWEB->font();
    QVERIFY(link.resolveMask() != 0);
    QCOMPARE(link.pixelSize(), 11);
    QVERIFY(!link.underline() && !link.bold());
    QCOMPARE(QFontInfo(link).family(), QFontInfo(font).family());
}

void TestWindowLayout::captionsFitTheirBoxes()
{
    // A button with the part of it in which the style draws the caption. For the options and the
    // check box that part leaves out the indicator, so the room is smaller than the control.
    struct Caption {
        QAbstractButton *button;
        QStyle::SubElement contents;
    };
    const Caption captions[] = {
        {w->opBytes, QStyle::SE_RadioButtonContents}, {w->opKB, QStyle::SE_RadioButtonContents},
        {w->opMB, QStyle::SE_RadioButtonContents},    {w->opGB, QStyle::SE_RadioButtonContents},
        {w->opTB, QStyle::SE_RadioButtonContents},    {w->opInfoConversion, QStyle::SE_CheckBoxContents},
        {w->bGuardar, QStyle::SE_PushButtonContents}, {w->bCerrar, QStyle::SE_PushButtonContents},
    };
    for (const Caption &caption : captions) {
        QStyleOptionButton option;
        option.initFrom(caption.button);
        option.text = caption.button->text();
        const QRect room = caption.button->style()->subElementRect(caption.contents, &option, caption.button);
        // The & marks the letter for Alt and is not drawn, so "&Guardar" needs the room of
        // "Guardar". A failure prints a message such as "opKB: 52 > 46", the width needed against
        // the width there is.
        const int needed = caption.button->fontMetrics().horizontalAdvance(
            QString(option.text).remove(QLatin1Char('&')));
        QVERIFY2(needed <= room.width(),
                 qPrintable(caption.button->objectName() + QStringLiteral(": ") + QString::number(needed) +
                            QStringLiteral(" > ") + QString::number(room.width())));
    }
}

void TestWindowLayout::tooltipsOnlyOnTheButtons()
{
    QCOMPARE(w->bGuardar->toolTip(), QStringLiteral("Guarda el resultado en un fichero de texto"));
    QCOMPARE(w->bCerrar->toolTip(), QStringLiteral(u"Cierra esta aplicaci\u00F3n"));
    QCOMPARE(w->bGuardar->toolTipDuration(), 2500);
    QCOMPARE(w->bCerrar->toolTipDuration(), 2500);
    QVERIFY((*w)->toolTip().isEmpty());
    for (const QWidget *control : w->window->findChildren<QWidget *>()) {
        // findChildren() also descends into windows of their own that have the main window as
        // parent, such as dialogs; comparing window() leaves those out.
        if (control->window() == w->window.get() && control != w->bGuardar && control != w->bCerrar)
            QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->objectName()));
    }
}

void TestWindowLayout::controlKinds()
{
    const QLineEdit *entry = w->txtCatalogarTamano;
    QCOMPARE(entry->maxLength(), INT_MAX);
    QCOMPARE(entry->echoMode(), QLineEdit::Normal);
    QVERIFY(!entry->isReadOnly());

    const QPlainTextEdit *report = w->txtInfo;
    QVERIFY(!report->isReadOnly());
    QVERIFY(report->tabChangesFocus());
    QCOMPARE(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(report->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(report->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(report->wordWrapMode(), QTextOption::WordWrap);

    for (const QPushButton *button : {w->bGuardar, w->bCerrar}) {
        // A default button would take an Enter pressed in another control. Without it, Enter
        // presses the button that has the focus and no other.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
    for (const QLabel *label : {w->lInfoTipoExt, w->LWEB, w->lInfoTamano}) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(w->GroupBox1->focusPolicy(), Qt::NoFocus);
}

void TestWindowLayout::stackingOrder()
{
    // Bottom first: the labels under every other control, then the creation order.
    QStringList order;
    // children() lists widgets from the bottom of the stack to the top. The options are missing
    // because they are children of GroupBox1. What matters most is lInfoTamano before
    // opInfoConversion: in a widened window the two overlap.
    for (const QObject *child : w->clientArea()->children()) {
        if (child->isWidgetType())
            order << child->objectName();
    }
    QCOMPARE(order, QStringList({"lInfoTipoExt", "LWEB", "txtInfo", "GroupBox1", "txtCatalogarTamano",
                                 "lInfoTamano", "bGuardar", "bCerrar", "opInfoConversion"}));
}

// The wider size adds 100 and the higher one 50 to the reference of 467 x 368. A control then
// moves or grows by that amount or keeps its place: txtInfo grows from 450 to 550, bGuardar moves
// from 384 to 484, opInfoConversion stays at 292.
void TestWindowLayout::resizing_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");

    const QSize wider(567, 368);
    const QSize higher(467, 418);
    // clang-format off
    QTest::newRow("wider: txtInfo")            << wider  << "txtInfo"            << QRect(8, 104, 550, 227);
    QTest::newRow("wider: GroupBox1")          << wider  << "GroupBox1"          << QRect(8, 2, 553, 47);
    QTest::newRow("wider: txtCatalogarTamano") << wider  << "txtCatalogarTamano" << QRect(203, 58, 356, 21);
    QTest::newRow("wider: lInfoTamano")        << wider  << "lInfoTamano"        << QRect(9, 84, 377, 18);
    QTest::newRow("wider: bGuardar")           << wider  << "bGuardar"           << QRect(484, 336, 75, 25);
    QTest::newRow("wider: bCerrar")            << wider  << "bCerrar"            << QRect(8, 336, 75, 25);
    QTest::newRow("wider: opInfoConversion")   << wider  << "opInfoConversion"   << QRect(292, 85, 170, 17);
    QTest::newRow("wider: opTB")               << wider  << "opTB"               << QRect(359, 25, 73, 17);
    QTest::newRow("higher: txtInfo")           << higher << "txtInfo"            << QRect(8, 104, 450, 277);
    QTest::newRow("higher: bGuardar")          << higher << "bGuardar"           << QRect(384, 386, 75, 25);
    QTest::newRow("higher: bCerrar")           << higher << "bCerrar"            << QRect(8, 386, 75, 25);
    QTest::newRow("higher: GroupBox1")         << higher << "GroupBox1"          << QRect(8, 2, 453, 47);
    QTest::newRow("higher: txtCatalogarTamano")<< higher << "txtCatalogarTamano" << QRect(203, 58, 256, 21);
    QTest::newRow("both: txtInfo")             << QSize(567, 418) << "txtInfo"   << QRect(8, 104, 550, 277);
    QTest::newRow("both: bGuardar")            << QSize(567, 418) << "bGuardar"  << QRect(484, 386, 75, 25);
    QTest::newRow("back: txtInfo")             << QSize(467, 368) << "txtInfo"   << QRect(8, 104, 450, 227);
    // clang-format on
}

void TestWindowLayout::resizing()
{
    QFETCH(QSize, client);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);

    const QRect prompt = w->lInfoTipoExt->geometry();
    const QRect link = w->LWEB->geometry();
    w->resizeClient(QSize(700, 500)); // the placement depends on the final size only
    w->resizeClient(client);
    QCOMPARE(w->window->findChild<QWidget *>(control)->geometry(), geometry);
    QCOMPARE(w->lInfoTipoExt->geometry(), prompt);
    QCOMPARE(w->LWEB->geometry(), link);
}

void TestWindowLayout::widenedSummaryRunsBeneathTheCheckBox()
{
    w->resizeClient(QSize(567, 368));
    // The widened summary reaches from 9 to 386 and the check box begins at 292, so x = 350 lies
    // in both; at the reference width the summary ends at 286 and they do not meet. A click there
    // has to reach the check box.
    const QPoint overlap(350, 93);
    QVERIFY(w->lInfoTamano->geometry().contains(overlap));
    QVERIFY(w->opInfoConversion->geometry().contains(overlap));
    QCOMPARE(w->clientArea()->childAt(overlap), w->opInfoConversion);
}

void TestWindowLayout::scrollBars_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    QTest::newRow("reference") << QSize(467, 368) << false << false;
    // The range is 462 x 357: the right edge of opInfoConversion, 292 + 170, and the bottom of
    // LWEB, 344 + 13. The buttons reach down to 361 at the reference size, but they move up with
    // the bottom edge and so do not extend the range.
    QTest::newRow("exactly the range") << QSize(462, 357) << false << false;
    // One pixel below the range in one direction and ample in the other, so the bar that appears
    // cannot take away enough room to call up the second.
    QTest::newRow("one narrower") << QSize(461, 500) << true << false;
    QTest::newRow("one lower") << QSize(600, 356) << false << true;
    QTest::newRow("both") << QSize(300, 200) << true << true;
}

void TestWindowLayout::scrollBars()
{
    QFETCH(QSize, client);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);

    w->resizeClient(client);
    QScrollArea *area = w->scrollArea();
    QCOMPARE(area->horizontalScrollBar()->isVisible(), horizontal);
    QCOMPARE(area->verticalScrollBar()->isVisible(), vertical);
    // The viewport is what remains beside the bars, so the distance to scroll is the range less
    // that width: for a client width of 461 it is 462 - 461 = 1.
    if (horizontal)
        QCOMPARE(area->horizontalScrollBar()->maximum(), 462 - area->viewport()->width());
    if (vertical)
        QCOMPARE(area->verticalScrollBar()->maximum(), 357 - area->viewport()->height());

    // Anchoring follows the visible client area, not the scrolled range.
    const int dx = area->viewport()->width() - 467;
    // In the row "one narrower" dx is 461 - 467 = -6, which puts bGuardar at 378 and makes txtInfo
    // 444 wide. When the vertical bar is shown, its width is part of dx as well. max() is there
    // because a width cannot fall below zero.
    QCOMPARE(w->bGuardar->x(), 384 + dx);
    QCOMPARE(w->txtInfo->width(), std::max(0, 450 + dx));

    // Scrolling moves the whole contents.
    if (horizontal) {
        const QPoint before = w->opInfoConversion->mapTo(w->window.get(), QPoint());
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        const QPoint after = w->opInfoConversion->mapTo(w->window.get(), QPoint());
        QCOMPARE(after.x(), before.x() - area->horizontalScrollBar()->maximum());
    }
}

void TestWindowLayout::keysDoNotScrollTheClientArea()
{
    // Keys that the entry box and the buttons leave alone do not reach the scrolled area.
    w->resizeClient(QSize(300, 200));
    // At 300 x 200 both bars have room to move, so a key that got through could change one of the
    // values checked at the end.
    QScrollArea *area = w->scrollArea();
    w->txtCatalogarTamano->setFocus(Qt::OtherFocusReason);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_PageUp})
        QTest::keyClick(w->txtCatalogarTamano, key);
    w->bCerrar->setFocus(Qt::OtherFocusReason);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(w->bCerrar, key);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
}

void TestWindowLayout::longerPromptGrowsToTheLeft()
{
    const QRect bytes = w->lInfoTipoExt->geometry();
    QTest::mouseClick(w->opTB, Qt::LeftButton);
    QCOMPARE(w->lInfoTipoExt->text(), QStringLiteral("Introduzca los Terabytes para calcular"));
    const QRect terabytes = w->lInfoTipoExt->geometry();
    // 201 is 42 + 159, the right edge from controls_data(). It stays fixed, so the longer word
    // takes its room on the left.
    QCOMPARE(terabytes.x() + terabytes.width(), 201);
    QCOMPARE(terabytes.width(), w->lInfoTipoExt->fontMetrics().horizontalAdvance(w->lInfoTipoExt->text()));
    QVERIFY(terabytes.x() < bytes.x());
    QCOMPARE(terabytes.y(), bytes.y());
    QCOMPARE(terabytes.height(), bytes.height());

    QTest::mouseClick(w->opBytes, Qt::LeftButton);
    QCOMPARE(w->lInfoTipoExt->geometry(), bytes);
}

// The labels that fit their text are fitted when the window is first exposed, not when it is
// made; a prompt changed before the window is shown is painted at its fitted place all the same.
void TestWindowLayout::labelsAreFittedBeforeTheirFirstPaint()
{
    // An event filter that notes where a widget stands at its first paint. Looking at the geometry
    // after the window is shown would come too late: a label painted in the wrong place and moved
    // afterwards would pass.
    class FirstPaint : public QObject
    {
    public:
        QHash<QObject *, QRect> geometries;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Later paints are ignored through contains(). The cast needs no check because the
            // filter is installed on labels and nothing else.
            if (event->type() == QEvent::Paint && !geometries.contains(watched))
                geometries.insert(watched, static_cast<QWidget *>(watched)->geometry());
            return false;
        }
    };

    // Built by hand, not through WindowUnderTest, because init() hands over a window that is
    // already up and this one has to be changed before it is shown. The second callback does
    // nothing, as no save takes place.
    tarvenix::TformMenuPrincipal window(
        [] {
            return tarvenix::RegionalSettings{',', '.'};
        },
        [](const QString &, QWidget *) {});
    const tarvenix::testing::WindowControls controls(&window);
    controls.opTB->setChecked(true);
    QCOMPARE(controls.lInfoTipoExt->text(), QStringLiteral("Introduzca los Terabytes para calcular"));
    FirstPaint firstPaint;
    // Noted before the window is shown. The right edges must survive the fitting, while the widths
    // may change.
    const QRect stored[] = {controls.lInfoTipoExt->geometry(), controls.LWEB->geometry()};
    for (QLabel *label : {controls.lInfoTipoExt, controls.LWEB})
        label->installEventFilter(&firstPaint);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An exposed window may still have its paint events waiting, so this runs the event loop until
    // both labels have been painted.
    QTRY_COMPARE(firstPaint.geometries.size(), 2);
    int i = 0;
    for (QLabel *label : {controls.lInfoTipoExt, controls.LWEB}) {
        const QRect painted = firstPaint.geometries.value(label);
        QCOMPARE(painted, label->geometry());
        QCOMPARE(painted.x() + painted.width(), stored[i].x() + stored[i].width());
        QCOMPARE(painted.width(), label->fontMetrics().horizontalAdvance(label->text()));
        ++i;
    }
    QVERIFY(firstPaint.geometries.value(controls.lInfoTipoExt) != stored[0]); // "Terabytes" is not "Bytes"
}

// Both rings start after the entry, which has the focus at first, and end in it again. The second
// is the first read backwards. opBytes stands for the whole group of options, being the checked
// one.
void TestWindowLayout::tabRing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("ring");

    QTest::newRow("Tab") << int(Qt::Key_Tab)
                         << QStringList{"txtInfo",          "bGuardar", "bCerrar",
                                        "opInfoConversion", "opBytes",  "txtCatalogarTamano"};
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab)
                               << QStringList{"opBytes",  "opInfoConversion", "bCerrar",
                                              "bGuardar", "txtInfo",          "txtCatalogarTamano"};
}

void TestWindowLayout::tabRing()
{
    QFETCH(int, key);
    QFETCH(QStringList, ring);

    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    QCOMPARE(focusName(), QStringLiteral("txtCatalogarTamano"));
    // The second round shows that the ring closes: from the entry it goes on as it did the first
    // time.
    for (int round = 0; round < 2; ++round) {
        QStringList visited;
        for (qsizetype i = 0; i < ring.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
            visited << focusName();
        }
        QCOMPARE(visited, ring);
    }
    QCOMPARE(w->txtInfo->toPlainText(), QString()); // no tab typed into the report area
}

void TestWindowLayout::tabRingFollowsTheCheckedOption()
{
    // Focusing an unchecked option with the mouse (pressed, released elsewhere) checks nothing
    // and leaves the tab stop with the checked one.
    QTest::mousePress(w->opMB, Qt::LeftButton);
    QTest::mouseRelease(w->opMB, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(focusName(), QStringLiteral("opMB"));
    QVERIFY(w->opBytes->isChecked());
    // The focus and the tab stop part here: opMB has the focus, opBytes keeps the stop because it
    // is still checked.
    QVERIFY(isTabStop(w->opBytes));
    QVERIFY(!isTabStop(w->opMB));

    QTest::mouseClick(w->opGB, Qt::LeftButton);
    QVERIFY(w->opGB->isChecked());
    for (const QRadioButton *option : {w->opBytes, w->opKB, w->opMB, w->opGB, w->opTB})
        QCOMPARE(isTabStop(option), option == w->opGB);

    w->txtCatalogarTamano->setFocus(Qt::OtherFocusReason);
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        visited << focusName();
    }
    QCOMPARE(visited, QStringList({"opGB", "opInfoConversion", "bCerrar", "bGuardar", "txtInfo",
                                   "txtCatalogarTamano"}));
}

void TestWindowLayout::tabRingWithScrollBarsShown()
{
    // Small enough for scroll bars. The stops and their order are those of tabRing_data(), so
    // neither the bars nor the scrolled area takes the focus.
    w->resizeClient(QSize(200, 150));
    QVERIFY(w->scrollArea()->horizontalScrollBar()->isVisible());
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << focusName();
    }
    QCOMPARE(visited, QStringList({"txtInfo", "bGuardar", "bCerrar", "opInfoConversion", "opBytes",
                                   "txtCatalogarTamano"}));
}

void TestWindowLayout::entrySelectsAllOnlyWhenTabbedInto()
{
    QLineEdit *entry = w->txtCatalogarTamano;
    QTest::keyClicks(entry, QStringLiteral("123"));
    // The entry is left and entered from both sides, since the selection has to come with Tab as
    // well as with Shift+Tab. Typing has left the caret at the end with nothing selected, so a
    // selection found afterwards is due to the focus.
    QTest::keyClick(entry, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(entry->selectedText(), QStringLiteral("123"));

    QTest::keyClick(entry, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(entry->selectedText(), QStringLiteral("123"));

    QTest::keyClick(entry, Qt::Key_Tab);
    // A click places the caret and so must not select the text, though the focus arrives all the
    // same.
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), entry);
    QVERIFY(!entry->hasSelectedText());
}

QTEST_MAIN(TestWindowLayout)
#include "TestWindowLayout.moc"

void TestWindowLayout::leftToRightInARightToLeftLanguage()
{
    w.reset();
    // The direction belongs to the application and would outlast this test; the guard restores it
    // even when a check fails and returns early.
    const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    w = std::make_unique<WindowUnderTest>();
    QVERIFY(w->ready());
    // Also after a change of language while the window is shown.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Setting the direction it already has would change nothing, so it goes to left-to-right and
    // back to make a real change, and processEvents() lets the window react to it.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();

    for (const QWidget *control : w->window->findChildren<QWidget *>())
        QVERIFY2(control->layoutDirection() == Qt::LeftToRight, qPrintable(control->objectName()));

    // A click at the Terabytes option's left end picks Terabytes.
    QTest::mouseClick(w->opTB, Qt::LeftButton, {}, QPoint(2, 8));
    QVERIFY(w->opTB->isChecked());
    QCOMPARE(w->lInfoTipoExt->text(), QStringLiteral("Introduzca los Terabytes para calcular"));
}
