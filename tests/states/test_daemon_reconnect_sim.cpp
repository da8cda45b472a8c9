// A daemon that starts again after an outage long enough for the link's retries to reach their
// longest interval is followed within about a second, under the tray's real composition.

#include "SimTray.h"

#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/DaemonModel.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

class TestDaemonReconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsARestartedDaemon()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        std::atomic<int> retries{0};
        const auto token = NotificationCenter::defaultCenter().addObserver(
            QString(daemonConnectionRetrying), nullptr, [&retries](const QVariantMap &) { ++retries; });

        tray.sim().stop();
        QVERIFY(tray.waitFor([&] { return !tray.model().isDaemonReachable(); }));
        // Five retries scheduled: every later one waits the longest interval.
        QVERIFY(tray.waitFor([&] { return retries.load() >= 5; }, 60000));
        QVERIFY2(tray.sim().start(), tray.sim().log().constData());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(tray.waitFor([&] { return tray.model().isDaemonReachable(); }));
        const qint64 elapsed = clock.elapsed();
        NotificationCenter::defaultCenter().removeObserver(token);
        qInfo("back %lld ms after the daemon listened again", elapsed);
        QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
    }
};

QTEST_MAIN(TestDaemonReconnect)
#include "test_daemon_reconnect_sim.moc"
