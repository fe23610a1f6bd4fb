/*
 * Builds a Qt Test program around one QObject test class.
 */
#include <QTest>
class TestWindowBehaviour : public QObject { Q_OBJECT };
QTEST_MAIN(TestWindowBehaviour)
#include "TestWindowBehaviour.moc"
