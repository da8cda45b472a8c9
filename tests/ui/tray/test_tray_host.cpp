#include "SimHarness.h"
#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <optional>

// The tray application in a real tray host (trayer, an XEmbed tray) on Xvfb, against the
// stand-in daemon: after sign-in the icon follows the daemon's state, and the tray's context
// menu connects and disconnects. Run under xvfb-run (see CMakeLists.txt).
namespace {

enum class Look { none, connected, connecting, grey };

QString lookName(Look look)
{
    switch (look) {
    case Look::connected:
        return QStringLiteral("green");
    case Look::connecting:
        return QStringLiteral("blue");
    case Look::grey:
        return QStringLiteral("grey");
    case Look::none:
        break;
    }
    return QStringLiteral("none");
}

// The tray host sits in the bottom right corner, away from where the windows open.
QRect cornerRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect all = screen ? screen->geometry() : QRect();
    return QRect(all.right() - 119, all.bottom() - 39, 120, 40);
}

QImage trayCorner()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect corner = cornerRect();
    return screen ? screen->grabWindow(0, corner.x(), corner.y(), corner.width(), corner.height()).toImage()
                  : QImage();
}

// What the icon in the corner shows, by the colour most of its pixels have.
Look iconLook(const QImage &image, QPoint *centre = nullptr)
{
    int green = 0, blue = 0, grey = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            bool icon = true;
            if (g > 140 && r < 130 && b < 80)
                ++green;
            else if (b > 150 && r < 100 && g > 80 && g < 160)
                ++blue;
            else if (r > 100 && r < 160 && b > r && b - r < 40 && qAbs(r - g) < 20)
                ++grey;
            else
                icon = false;
            if (icon)
                box |= QRect(x, y, 1, 1);
        }
    }
    if (centre)
        *centre = box.center();
    const int most = std::max({green, blue, grey});
    if (most < 20)
        return Look::none;
    if (most == green)
        return Look::connected;
    if (most == blue)
        return Look::connecting;
    return Look::grey;
}

bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ran = tool.waitForFinished(10000) && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput();
    return ran;
}

// The frame of the visible quick-access window (titled "Quick access"), none while it is hidden.
std::optional<QRect> quickAccessFrame()
{
    QByteArray found;
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^Quick access")},
                 &found))
        return std::nullopt;
    const QByteArray id = found.split('\n').constFirst().trimmed();
    QByteArray shell;
    if (id.isEmpty() ||
        !xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(id)},
                 &shell))
        return std::nullopt;
    QMap<QByteArray, int> values;
    for (const QByteArray &line : shell.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// What a tray process needs to reach the test's X display.
QProcessEnvironment displayEnvironment()
{
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (qEnvironmentVariableIsSet("XAUTHORITY"))
        display.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("XAUTHORITY"));
    return display;
}

} // namespace

class TestTrayHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iconAndMenuFollowTheDaemon()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("trayer and xdotool are not installed");

        TestEnvironment env;
        QProcess host;
        host.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                    QStringLiteral("false"), QStringLiteral("--transparent"), QStringLiteral("false")});
        QVERIFY(host.waitForStarted());

        // A slow tunnel, so the connecting icon stays long enough to be seen.
        SimTrayRun tray([](QJsonObject &scenario) {
            QJsonObject connection = scenario.value(QLatin1String("connection")).toObject();
            connection.insert(QStringLiteral("connectDelayMs"), 3000);
            scenario.insert(QStringLiteral("connection"), connection);
        });
        QVERIFY(tray.started());
        RawClient &control = tray.control();

        const QProcessEnvironment display = displayEnvironment();
        TrayRun &run = tray.launch(env, true, display);

        // The tray's output and the daemon's log come from the fixture.
        bool failed = true;
        const auto dump = qScopeGuard([&] {
            if (!failed)
                return;
            if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    dir + QStringLiteral("/tray-host-failure.png"));
        });
        const auto waitFor = [](const std::function<bool()> &condition) {
            return QTest::qWaitFor(condition, kLimitMs);
        };
        const auto waitForLook = [&](Look look) {
            return waitFor([&] { return iconLook(trayCorner()) == look; });
        };

        // Signed out and disconnected: the grey shield sits in the tray.
        QVERIFY2(waitForLook(Look::grey), qPrintable(lookName(iconLook(trayCorner()))));
        QVERIFY(waitFor([&] {
            return run.output().contains(QStringLiteral("Configured statusItem with action and target"));
        }));

        // Browser sign-in through the sign-in window and the callback URL.
        QVERIFY(waitFor([&] { return !run.openedPages().isEmpty(); }));
        const QUrl callback = followSignInPage(QUrl(run.openedPages().constFirst()));
        QVERIFY(callback.isValid());
        QCOMPARE(run.handOver(callback.toString(QUrl::FullyEncoded)), 0);
        QVERIFY(waitFor([&] { return run.output().contains(QStringLiteral("setupMenuBarMenu()")); }));
        // A sign-in opens the quick-access window under the icon twice: with the main window, and
        // 0.3 s after the browser step. Once both have run, Esc closes it for good.
        QVERIFY(waitFor([&] {
            const QString output = run.output();
            const qsizetype browserStep = output.indexOf(QStringLiteral("Changing app mode, opening QAUI"));
            return browserStep >= 0 &&
                   output.mid(browserStep).count(QStringLiteral("Attempting to open status bar window")) >= 2;
        }));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));

        // The context menu's first item connects, then disconnects.
        int menusShown = 0;
        const auto chooseFirstItem = [&] {
            QPoint centre;
            if (!waitFor([&] { return iconLook(trayCorner(), &centre) != Look::none; })) {
                qWarning("no icon in the tray");
                return false;
            }
            centre += cornerRect().topLeft();
            QScreen *screen = QGuiApplication::primaryScreen();
            // The menu opens above and left of the icon: most of that area turns light.
            const auto menuShown = [&] {
                const QImage area =
                    screen->grabWindow(0, centre.x() - 100, centre.y() - 140, 60, 60).toImage();
                int light = 0;
                for (int y = 0; y < area.height(); ++y) {
                    for (int x = 0; x < area.width(); ++x)
                        light += qGray(area.pixel(x, y)) > 200;
                }
                return light > area.width() * area.height() / 2;
            };
            // A window that shows at that moment closes a fresh popup: try again.
            for (int attempt = 0; attempt < 3 && !menuShown(); ++attempt) {
                if (!xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                              QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("3")})) {
                    qWarning("xdotool could not click");
                    return false;
                }
                if (QTest::qWaitFor(menuShown, 5000))
                    break;
            }
            if (!menuShown()) {
                qWarning("the menu did not open");
                return false;
            }
            if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
                const QRect all = screen->geometry();
                screen->grabWindow(0, all.right() - 399, all.bottom() - 419, 400, 420)
                    .save(dir + QStringLiteral("/tray-host-menu-%1.png").arg(++menusShown));
            }
            return xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
        };
        QVERIFY(chooseFirstItem());
        QVERIFY(waitFor([&] { return control.requests(QStringLiteral("manualConnect")).size() == 1; }));
        QVERIFY2(waitForLook(Look::connecting), qPrintable(lookName(iconLook(trayCorner()))));
        QVERIFY2(waitForLook(Look::connected), qPrintable(lookName(iconLook(trayCorner()))));
        QVERIFY(waitFor(
            [&] { return run.output().contains(QStringLiteral("Resolved icon name: menuBarConnected")); }));

        QVERIFY(chooseFirstItem());
        QVERIFY(waitFor([&] { return control.requests(QStringLiteral("manualDisconnect")).size() == 1; }));
        QVERIFY2(waitForLook(Look::grey), qPrintable(lookName(iconLook(trayCorner()))));

        // A drop from the daemon's side shows too: reconnecting is blue, back again green.
        QVERIFY(chooseFirstItem());
        QVERIFY(waitForLook(Look::connected));
        control.call(QStringLiteral("control.reconnect"));
        QVERIFY(waitForLook(Look::connecting));
        QVERIFY(waitForLook(Look::connected));

        failed = false;
        run.tray().terminate();
        QVERIFY(run.tray().waitForFinished(kLimitMs));
        host.terminate();
        host.waitForFinished(5000);
    }

    // A strip that reserves no space, along the full width or height of the screen with the icon
    // in its corner, or as long as its one icon: a click on the icon opens the quick-access window
    // clear of the strip, 15 points below a top strip, above a bottom one, beside a left one.
    void panelOpensClearOfTheStrip_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QString>("align");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QRect>("strip");
        QTest::addColumn<QRect>("icon");
        // trayer sets its icon 1 point inside the strip, 22x26 on a horizontal one, 26x22 on a
        // vertical one.
        QTest::newRow("top strip, icon at its right end")
            << QStringLiteral("top") << QStringLiteral("right") << true << QRect(0, 0, 1600, 28)
            << QRect(1577, 1, 22, 26);
        QTest::newRow("bottom strip, icon at its right end")
            << QStringLiteral("bottom") << QStringLiteral("right") << true << QRect(0, 972, 1600, 28)
            << QRect(1577, 973, 22, 26);
        QTest::newRow("left strip, icon at its top") << QStringLiteral("left") << QStringLiteral("left")
                                                     << true << QRect(0, 0, 28, 1000) << QRect(1, 1, 26, 22);
        // A tray of one icon, 24x28 (28x24 at the left): taller than wide at the top.
        QTest::newRow("one icon, top right") << QStringLiteral("top") << QStringLiteral("right") << false
                                             << QRect(1576, 0, 24, 28) << QRect(1577, 1, 22, 26);
        QTest::newRow("one icon, top centre") << QStringLiteral("top") << QStringLiteral("center") << false
                                              << QRect(788, 0, 24, 28) << QRect(789, 1, 22, 26);
        QTest::newRow("one icon, bottom right")
            << QStringLiteral("bottom") << QStringLiteral("right") << false << QRect(1576, 972, 24, 28)
            << QRect(1577, 973, 22, 26);
        QTest::newRow("one icon, left middle") << QStringLiteral("left") << QStringLiteral("center") << false
                                               << QRect(0, 488, 28, 24) << QRect(1, 489, 26, 22);
    }

    void panelOpensClearOfTheStrip()
    {
        QFETCH(QString, edge);
        QFETCH(QString, align);
        QFETCH(bool, full);
        QFETCH(QRect, strip);
        QFETCH(QRect, icon);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("trayer and xdotool are not installed");
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));

        TestEnvironment env;
        QProcess host;
        const QStringList length =
            full ? QStringList{QStringLiteral("--widthtype"), QStringLiteral("percent"),
                               QStringLiteral("--width"), QStringLiteral("100")}
                 : QStringList{QStringLiteral("--widthtype"), QStringLiteral("request")};
        host.start(QStringLiteral("trayer"),
                   QStringList{QStringLiteral("--edge"), edge, QStringLiteral("--align"), align} + length +
                       QStringList{QStringLiteral("--height"), QStringLiteral("28"),
                                   QStringLiteral("--SetPartialStrut"), QStringLiteral("false"),
                                   QStringLiteral("--transparent"), QStringLiteral("false")});
        QVERIFY(host.waitForStarted());
        const auto endHost = qScopeGuard([&] {
            host.terminate();
            host.waitForFinished(5000);
        });
        SimProcess sim(true);
        QVERIFY2(sim.started(), sim.log().constData());
        const QProcessEnvironment display = displayEnvironment();
        TrayRun run(env, sim.socketPath(), false, display);
        bool failed = true;
        const auto dump = qScopeGuard([&] {
            if (failed)
                qWarning().noquote() << "--- tray ---\n" << run.output();
        });

        // The first start opens the welcome pages in the quick-access window; Esc closes it.
        QVERIFY2(QTest::qWaitFor([] { return quickAccessFrame().has_value(); }, kLimitMs),
                 "the quick-access window did not open");
        QVERIFY(QTest::qWaitFor(
            [&] {
                return run.output().contains(QStringLiteral("Configured statusItem with action and target"));
            },
            kLimitMs));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QVERIFY(QTest::qWaitFor([] { return !quickAccessFrame(); }, 10000));

        // The icon is drawn in the tray.
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return iconLook(screen->grabWindow(0, icon.x(), icon.y(), icon.width(), icon.height())
                                    .toImage()) != Look::none;
            },
            kLimitMs));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()),
                         QString::number(icon.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
        QVERIFY2(QTest::qWaitFor([] { return quickAccessFrame().has_value(); }, 10000),
                 "a click on the icon did not open the quick-access window");
        // Placed once, before it shows; it keeps that frame.
        QTest::qWait(300);
        const std::optional<QRect> frame = quickAccessFrame();
        QVERIFY(frame);
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                dir + QStringLiteral("/tray-host-strip-%1-%2%3.png")
                          .arg(edge, align, full ? QString() : QStringLiteral("-one-icon")));
        const QString where =
            QStringLiteral("panel at ") + rectText(*frame) + QStringLiteral(", strip at ") + rectText(strip);
        // Placed from the strip the desktop shows, not from a guess.
        const QString read = QStringLiteral("QAUI: tray strip at (%1, %2), size=(%3, %4)")
                                 .arg(strip.x())
                                 .arg(strip.y())
                                 .arg(strip.width())
                                 .arg(strip.height());
        QVERIFY2(run.output().contains(read), qPrintable(read));
        QVERIFY2(QRect(0, 0, 1600, 1000).contains(*frame), qPrintable(where));
        QVERIFY2(!frame->intersects(strip), qPrintable(where));
        if (edge == QLatin1String("top"))
            QVERIFY2(frame->y() == icon.y() + icon.height() + 15, qPrintable(where));
        else if (edge == QLatin1String("bottom"))
            QVERIFY2(frame->y() + frame->height() + 15 == icon.y(), qPrintable(where));
        else
            QVERIFY2(frame->x() == icon.x() + icon.width() + 15, qPrintable(where));
        failed = false;
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        run.tray().terminate();
        QVERIFY(run.tray().waitForFinished(kLimitMs));
    }

    // A tray at the top edge, the quick-access window open under its icon (the first start's
    // welcome pages): one right-click on the icon opens the menu.
    void rightClickWithThePanelOpenOpensTheMenu()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("trayer and xdotool are not installed");

        TestEnvironment env;
        QProcess host;
        host.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                    QStringLiteral("false"), QStringLiteral("--transparent"), QStringLiteral("false")});
        QVERIFY(host.waitForStarted());
        SimProcess sim(true);
        QVERIFY2(sim.started(), sim.log().constData());
        const QProcessEnvironment display = displayEnvironment();
        TrayRun run(env, sim.socketPath(), false, display);
        bool failed = true;
        const auto dump = qScopeGuard([&] {
            if (!failed)
                return;
            if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    dir + QStringLiteral("/tray-host-right-click-failure.png"));
            qWarning().noquote() << "--- tray ---\n" << run.output();
        });

        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect all = screen->geometry();
        const QRect corner(all.right() - 119, all.top(), 120, 40);
        QPoint centre;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return iconLook(screen->grabWindow(0, corner.x(), corner.y(), corner.width(), corner.height())
                                    .toImage(),
                                &centre) != Look::none;
            },
            kLimitMs));
        centre += corner.topLeft();
        // What covers most of an area left of and below the icon: the panel is dark, the menu
        // (signed out: two items) light.
        const auto share = [&](QRect area, const std::function<bool(QRgb)> &test) {
            const QImage image =
                screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
            int hits = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    hits += test(image.pixel(x, y)) ? 1 : 0;
            }
            return hits * 2 > image.width() * image.height();
        };
        const auto panelShown = [&] {
            return share(QRect(centre.x() - 90, centre.y() + 30, 40, 40),
                         [](QRgb p) { return qGray(p) < 60 && qGray(p) > 5; });
        };
        const auto menuShown = [&] {
            return share(QRect(centre.x() - 80, centre.y() + 12, 30, 20),
                         [](QRgb p) { return qGray(p) > 200; });
        };
        // The first start opens the welcome pages in the quick-access window under the icon.
        QVERIFY2(QTest::qWaitFor(panelShown, kLimitMs), "the quick-access window did not open");
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                         QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("3")}));
        const bool opened = QTest::qWaitFor(menuShown, 5000);
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty())
            screen->grabWindow(0).save(dir + QStringLiteral("/tray-host-right-click-over-panel.png"));
        QVERIFY2(opened, "a right-click with the quick-access window open did not open the menu");
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        failed = false;
        run.tray().terminate();
        QVERIFY(run.tray().waitForFinished(kLimitMs));
        host.terminate();
        host.waitForFinished(5000);
    }
};

QTEST_MAIN(TestTrayHost)
#include "test_tray_host.moc"
