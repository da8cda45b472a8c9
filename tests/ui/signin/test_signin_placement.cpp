// Where a full-size window's frame stands when it is centred: within the screen's work area, made
// smaller where the area is smaller (never below the window's minimum), its title bar within reach
// when even its minimum does not fit. The sign-in window: 800x560, minimum 756x375.

#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QtTest>

class TestSignInPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placedFrame_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("decorations");
        QTest::addColumn<QPoint>("centre");
        QTest::addColumn<QRect>("frame");
        const QMargins framed(1, 20, 1, 1);

        // 2560x1440: centred, its own size.
        QTest::newRow("large screen")
            << QRect(0, 0, 2560, 1440) << framed << QPoint(1280, 720) << QRect(880, 430, 802, 581);
        // 1600x1000 at scale 2 with a 20-point strip along the top: the whole work area.
        QTest::newRow("scale 2, strip on top")
            << QRect(0, 20, 800, 480) << framed << QPoint(400, 260) << QRect(0, 20, 800, 480);
        // The same before the window manager has framed it (no decorations known yet).
        QTest::newRow("scale 2, not framed yet")
            << QRect(0, 20, 800, 480) << QMargins() << QPoint(400, 260) << QRect(0, 20, 800, 480);
        // Only the height is short: the width stays.
        QTest::newRow("short screen")
            << QRect(0, 0, 1366, 500) << framed << QPoint(683, 250) << QRect(283, 0, 802, 500);
        // A strip along the left edge, the area's origin off the screen's.
        QTest::newRow("scale 2, strip on the left")
            << QRect(14, 0, 786, 500) << framed << QPoint(407, 250) << QRect(14, 0, 786, 500);
        // Smaller than the minimum: the minimum, its title bar at the area's top-left.
        QTest::newRow("smaller than the minimum")
            << QRect(0, 20, 700, 300) << framed << QPoint(350, 170) << QRect(0, 20, 758, 396);
        // Where another window stood near the bottom-right corner of a small screen: moved in.
        QTest::newRow("other window's place at the corner")
            << QRect(0, 20, 800, 480) << framed << QPoint(798, 498) << QRect(0, 20, 800, 480);
        QTest::newRow("other window's place, room enough")
            << QRect(0, 0, 1600, 1000) << framed << QPoint(1500, 900) << QRect(798, 419, 802, 581);
    }

    void placedFrame()
    {
        QFETCH(QRect, area);
        QFETCH(QMargins, decorations);
        QFETCH(QPoint, centre);
        QFETCH(QRect, frame);
        const QRect placed = appnav::FullUIBaseWindowController::placedFrame(
            area, QSize(800, 560), decorations, QSize(756, 375), centre);
        QCOMPARE(placed, frame);
    }
};

QTEST_MAIN(TestSignInPlacement)
#include "test_signin_placement.moc"
