// Where the window first opens: centred on the screen's geometry, and left to the system when
// that geometry is nonsense (an empty screen, or one a broken scale setting stretched across the
// whole int range).

#include "ui/WindowPlacement.h"

#include <QTest>

#include <climits>
#include <optional>

using tarvenix::WindowPlacement::centred;

Q_DECLARE_METATYPE(std::optional<QPoint>)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void centredOnTheArea_data();
    void centredOnTheArea();
    void aThirdOfTheFreeHeightAbove();
};

void TestWindowPlacement::centredOnTheArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<std::optional<QPoint>>("position");

    using P = std::optional<QPoint>;
    const QPoint lowest(INT_MIN, INT_MIN), highest(INT_MAX, INT_MAX);
    //                                                area                                  position
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << P(QPoint(274, 183));
    QTest::newRow("screen on the right") << QRect(1024, 0, 1280, 1024) << P(QPoint(1426, 311));
    QTest::newRow("screen up and left") << QRect(-1280, -100, 1280, 1024) << P(QPoint(-878, 211));
    QTest::newRow("smaller than window") << QRect(1024, 0, 300, 200) << P(QPoint(1024, 0));
    QTest::newRow("widest accepted") << QRect(0, 0, 16'777'216, 402) << P(QPoint(8'388'370, 0));
    QTest::newRow("one wider") << QRect(0, 0, 16'777'217, 402) << P();
    QTest::newRow("null") << QRect() << P();
    QTest::newRow("no height") << QRect(0, 0, 1024, 0) << P();
    QTest::newRow("inverted") << QRect(QPoint(100, 100), QPoint(0, 0)) << P();
    QTest::newRow("the whole int range") << QRect(lowest, highest) << P();
    QTest::newRow("up to INT_MAX") << QRect(QPoint(0, 0), highest) << P();
}

void TestWindowPlacement::centredOnTheArea()
{
    QFETCH(QRect, area);
    QFETCH(std::optional<QPoint>, position);
    QCOMPARE(centred(area, QSize(475, 402)), position);
}

// The save dialog's rule: centred across, a third of the free height above.
void TestWindowPlacement::aThirdOfTheFreeHeightAbove()
{
    QCOMPARE(centred(QRect(0, 0, 1024, 768), QSize(475, 402), 3), std::optional(QPoint(274, 122)));
    QCOMPARE(centred(QRect(-1280, -100, 1280, 1024), QSize(475, 402), 3), std::optional(QPoint(-878, 107)));
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
