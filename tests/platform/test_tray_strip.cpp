// Where the tray's strip lies, as the X server tells it: the conversion of the server's pixels into
// Qt's coordinates, and on a real X server (Xvfb) with trayer as the tray, the window that holds an
// embedded icon and the dock window under a point.

#include "platform/statusitem/TrayStrip.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

using Screens = QList<traystrip::NativeScreen>;
Q_DECLARE_METATYPE(Screens)

namespace {

// trayer along the left edge, 28 pixels wide, at the screen's full height.
QStringList leftStrip(bool dock)
{
    return {QStringLiteral("--edge"),
            QStringLiteral("left"),
            QStringLiteral("--align"),
            QStringLiteral("left"),
            QStringLiteral("--widthtype"),
            QStringLiteral("percent"),
            QStringLiteral("--width"),
            QStringLiteral("100"),
            QStringLiteral("--height"),
            QStringLiteral("28"),
            QStringLiteral("--SetPartialStrut"),
            QStringLiteral("false"),
            QStringLiteral("--SetDockType"),
            dock ? QStringLiteral("true") : QStringLiteral("false"),
            QStringLiteral("--transparent"),
            QStringLiteral("false")};
}

} // namespace

class TestTrayStrip : public QObject
{
    Q_OBJECT

    bool onX11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // The X server's pixels at the screen's scale (one screen, at the origin).
    static QRect inPoints(const QRect &native)
    {
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        return QRect(qRound(native.x() / ratio), qRound(native.y() / ratio), qRound(native.width() / ratio),
                     qRound(native.height() / ratio));
    }

    // trayer started; false (and the test skipped by the caller) where it cannot run.
    bool startTrayer(QProcess &trayer, bool dock)
    {
        trayer.start(QStringLiteral("trayer"), leftStrip(dock));
        return trayer.waitForStarted();
    }

private Q_SLOTS:
    void toDeviceIndependent_data()
    {
        QTest::addColumn<QRect>("native");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QRect>("rect");
        const Screens one{{QRect(0, 0, 1600, 1000), 1}};
        const Screens half{{QRect(0, 0, 800, 500), 2}};
        // Each screen keeps its corner in the server's pixels.
        const Screens twoHalf{{QRect(0, 0, 800, 500), 2}, {QRect(1600, 0, 800, 500), 2}};
        QTest::newRow("scale 1") << QRect(0, 0, 28, 1000) << one << QRect(0, 0, 28, 1000);
        QTest::newRow("scale 2") << QRect(0, 0, 1600, 28) << half << QRect(0, 0, 800, 14);
        QTest::newRow("scale 2, bottom strip") << QRect(0, 972, 1600, 28) << half << QRect(0, 486, 800, 14);
        QTest::newRow("scale 2, second monitor's right strip")
            << QRect(3172, 0, 28, 1000) << twoHalf << QRect(2386, 0, 14, 500);
        QTest::newRow("on no screen: the first one's scale")
            << QRect(5000, 0, 28, 1000) << half << QRect(2500, 0, 14, 500);
        QTest::newRow("no screens: unchanged") << QRect(0, 0, 28, 1000) << Screens{} << QRect(0, 0, 28, 1000);
    }
    void toDeviceIndependent()
    {
        QFETCH(QRect, native);
        QFETCH(Screens, screens);
        QFETCH(QRect, rect);
        QCOMPARE(traystrip::toDeviceIndependent(native, screens), rect);
    }

    // Without an X server nothing tells.
    void nothingWithoutX11()
    {
        if (onX11())
            QSKIP("on an X display");
        QCOMPARE(traystrip::stripFor(QRect(1, 1, 26, 22), QPoint(14, 12)), std::nullopt);
        QCOMPARE(traystrip::stripFor(QRect(), QPoint(14, 12)), std::nullopt);
    }

    // An XEmbed tray that is no dock window: the window that holds the icon.
    void theWindowThatHoldsTheIcon()
    {
        if (!onX11())
            QSKIP("needs an X display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("trayer is not installed");
        QProcess trayer;
        QVERIFY(startTrayer(trayer, false));
        QVERIFY(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000));
        QPixmap image(22, 22);
        image.fill(Qt::green);
        QSystemTrayIcon icon{QIcon(image)};
        icon.show();
        // Once the tray has taken the icon in.
        const QRect strip = inPoints(QRect(0, 0, 28, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(traystrip::stripFor(icon.geometry(), icon.geometry().center()),
                                  std::optional(strip), 10000);
        // No dock window under a point outside the tray.
        QCOMPARE(traystrip::stripFor(QRect(), inPoints(QRect(800, 500, 1, 1)).topLeft()), std::nullopt);
        icon.hide();
        trayer.terminate();
        trayer.waitForFinished(5000);
    }

    // A panel that holds no icon of ours (a StatusNotifier host): the dock window under the click.
    void theDockWindowUnderTheClick()
    {
        if (!onX11())
            QSKIP("needs an X display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("trayer is not installed");
        QProcess trayer;
        QVERIFY(startTrayer(trayer, true));
        const QRect strip = inPoints(QRect(0, 0, 28, 1000));
        QTRY_COMPARE_WITH_TIMEOUT(traystrip::stripFor(QRect(), strip.center()), std::optional(strip), 10000);
        QCOMPARE(traystrip::stripFor(QRect(), inPoints(QRect(14, 10, 1, 1)).topLeft()), strip);
        QCOMPARE(traystrip::stripFor(QRect(), inPoints(QRect(800, 500, 1, 1)).topLeft()), std::nullopt);
        trayer.terminate();
        trayer.waitForFinished(5000);
    }
};

QTEST_MAIN(TestTrayStrip)
#include "test_tray_strip.moc"
