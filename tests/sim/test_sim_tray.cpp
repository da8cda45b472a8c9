// The in-process tray against the stand-in daemon: it comes up, signs in and settles (a main
// window opened right after the sign-in stays open: the panel the sign-in opens a moment later
// has opened already), and hears the daemon's connection events after the state that announces
// them.

#include "SimTray.h"

#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QtTest>
#include <QWindow>

class TestSimTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsSignsInAndHearsEvents()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(tray.settled());
        QVERIFY(!tray.model().isLoggedIn());
        QVERIFY(tray.signIn());
        QVERIFY(tray.settled());

        appnav::AppNavigatorUI &nav = tray.navigator();
        nav.openMainWindow();
        nav.changeAppMode(AppMode::fullApplication);
        const auto mainShown = [&nav] {
            appnav::FullUIBaseWindowController *controller = nav.generalWindowController();
            QWidget *window = controller ? controller->window() : nullptr;
            return window && window->isVisible() && window->windowHandle() &&
                   window->windowHandle()->isExposed();
        };
        QVERIFY(tray.waitFor(mainShown));
        QVERIFY(tray.settled());
        QCoreApplication::processEvents();
        QVERIFY(mainShown());

        QStringList heard;
        QObject::connect(
            &tray.model(), &DaemonModel::connectionStateChanged, &tray.model(),
            [&heard](XQVPNConnectionState state) { heard << QStringLiteral("state %1").arg(int(state)); });
        QObject::connect(
            &tray.events(), &ConnectionEvents::connectionUnreachable, &tray.events(), [&heard, &tray] {
                heard << QStringLiteral("offline, state %1").arg(int(tray.model().connectionState()));
            });
        QVERIFY(tray.sendEvent(QStringLiteral("connectivity"), QStringLiteral("onConnectionUnReachable"), {},
                               {{QStringLiteral("connectionState"), 1}}));
        QVERIFY(tray.waitFor([&] { return heard.size() == 2; }));
        QCOMPARE(heard, (QStringList{QStringLiteral("state 1"), QStringLiteral("offline, state 1")}));
    }
};

QTEST_MAIN(TestSimTray)
#include "test_sim_tray.moc"
