/*
 * Checks the rule that decides which outside changes to a status item window's frame are taken,
 * first as plain functions fed from data tables, then once through a real StatusItemMenuWindow. A
 * row gives the intended rectangle so far, whether the change is internal, and the request; the
 * result holds one rectangle to apply and one to remember, and both are compared. The window test
 * makes its changes in sequence on a single window, so each step starts from what the step before
 * left behind.
 */
#include "support/TestEnvironment.h"
#include "ui/quickaccess/StatusItemMenuFrameRule.h"
#include "ui/quickaccess/StatusItemMenuWindow.h"

#include <QKeyEvent>
#include <QtTest>

using OptionalRect = std::optional<QRectF>;
Q_DECLARE_METATYPE(OptionalRect)

class TestFrameRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setFrame_data()
    {
        QTest::addColumn<OptionalRect>("intended");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("applied");
        QTest::addColumn<QRectF>("kept");
        const QRectF i(100, 50, 300, 400);
        QTest::newRow("first frame") << OptionalRect() << false << i << i << i;
        QTest::newRow("internal") << OptionalRect(i) << true << QRectF(5, 5, 10, 10) << QRectF(5, 5, 10, 10)
                                  << QRectF(5, 5, 10, 10);
        // With the size unchanged, an outside setFrame cannot move the window, not even by half a
        // point.
        QTest::newRow("moved 0.5, same size: snaps back")
            << OptionalRect(i) << false << QRectF(100.5, 50.5, 300, 400) << i << i;
        // The request keeps the bottom edge at 450 (30 + 420) and lifts the top to 30. Only the
        // height is taken from it: x stays 100, the top stays 50, and the bottom ends at 470.
        QTest::newRow("20 taller: top edge kept") << OptionalRect(i) << false << QRectF(140, 30, 300, 420)
                                                  << QRectF(100, 50, 300, 420) << QRectF(100, 50, 300, 420);
        QTest::newRow("20 shorter") << OptionalRect(i) << false << QRectF(100, 70, 300, 380)
                                    << QRectF(100, 50, 300, 380) << QRectF(100, 50, 300, 380);
        QTest::newRow("5 wider: refused") << OptionalRect(i) << false << QRectF(100, 50, 305, 400) << i << i;
        // A difference of 1 in either dimension is dropped along with the shifted origin, while
        // the next row's 1.5 in height is taken.
        QTest::newRow("1 wider, 1 taller: noise")
            << OptionalRect(i) << false << QRectF(300, 300, 301, 401) << i << i;
        QTest::newRow("1.5 taller: taken") << OptionalRect(i) << false << QRectF(100, 50, 300, 401.5)
                                           << QRectF(100, 50, 300, 401.5) << QRectF(100, 50, 300, 401.5);
    }

    void setFrame()
    {
        QFETCH(OptionalRect, intended);
        QFETCH(bool, internal);
        QFETCH(QRectF, frame);
        QFETCH(QRectF, applied);
        QFETCH(QRectF, kept);
        const auto result = statusitemmenuframe::setFrame(intended, internal, frame);
        QCOMPARE(result.applied, applied);
        QCOMPARE(result.intended, kept);
    }

    void setFrameOrigin_data()
    {
        QTest::addColumn<OptionalRect>("intended");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<QRectF>("applied");
        QTest::addColumn<QRectF>("kept");
        const QRectF i(100, 50, 300, 400);
        const QSizeF size(300, 400);
        QTest::newRow("first origin") << OptionalRect() << false << QPointF(7, 8)
                                      << QRectF(QPointF(7, 8), size) << QRectF(QPointF(7, 8), size);
        QTest::newRow("internal far move") << OptionalRect(i) << true << QPointF(700, 8)
                                           << QRectF(QPointF(700, 8), size) << QRectF(QPointF(700, 8), size);
        // Both axes differ by exactly 1, which is still accepted, and the new origin becomes the
        // remembered one. The next row shows that 1.5 on one axis is enough for a refusal.
        QTest::newRow("1 point: accepted")
            << OptionalRect(i) << false << QPointF(101, 49) << QRectF(QPointF(101, 49), size)
            << QRectF(QPointF(101, 49), size);
        QTest::newRow("1.5 points: refused") << OptionalRect(i) << false << QPointF(101.5, 50) << i << i;
        QTest::newRow("far: refused") << OptionalRect(i) << false << QPointF(0, 0) << i << i;
    }

    void setFrameOrigin()
    {
        QFETCH(OptionalRect, intended);
        QFETCH(bool, internal);
        QFETCH(QPointF, origin);
        QFETCH(QRectF, applied);
        QFETCH(QRectF, kept);
        const auto result = statusitemmenuframe::setFrameOrigin(intended, internal, origin, QSizeF(300, 400));
        QCOMPARE(result.applied, applied);
        QCOMPARE(result.intended, kept);
    }

    // The window keeps its own frame against a move from elsewhere; Esc asks to close.
    void windowKeepsItsFrame()
    {
        TestEnvironment env;
        StatusItemMenuWindow window;
        int cancelled = 0;
        window.cancelOperation = [&cancelled] { ++cancelled; };
        window.setFrameInternally(QRect(100, 50, 300, 400));
        QCOMPARE(*window.intendedFrame(), QRect(100, 50, 300, 400));
        // The move is 300 and 350 points away from the intended origin, so it is refused.
        window.setFrameOrigin(QPoint(400, 400));
        QCOMPARE(window.geometry(), QRect(100, 50, 300, 400));
        window.setFrame(QRect(100, 50, 300, 440));
        QCOMPARE(window.geometry(), QRect(100, 50, 300, 440));
        // The height stays at the accepted 440, not the original 400.
        window.setFrameOriginInternally(QPoint(10, 20));
        QCOMPARE(window.geometry(), QRect(10, 20, 300, 440));
        // The mark for an internal change must be down again afterwards, or later outside moves
        // would pass as internal.
        QVERIFY(!window.isInternalFrameChange());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &esc);
        QCOMPARE(cancelled, 1);
    }
};

QTEST_MAIN(TestFrameRule)
#include "test_frame_rule.moc"
