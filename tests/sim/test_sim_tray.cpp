// The in-process tray against the stand-in daemon: it comes up, signs in and hears the daemon's
// connection events after the state that announces them.

#include "SimTray.h"

#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"

#include <QtTest>

class TestSimTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsSignsInAndHearsEvents()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(!tray.model().isLoggedIn());
        QVERIFY(tray.signIn());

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
