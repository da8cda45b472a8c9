// The tray with its main window open under a flood of daemon state changes, one location with a
// very long name among them: the log grows by a bounded amount per second, not by lines per
// change, so that the history of the hours before survives.

#include "SimTray.h"

#include "platform/logging/LoggingBootstrap.h"
#include "platform/logging/LogSink.h"
#include "states/DaemonModel.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>
#include <QWindow>

#include <algorithm>

class TestSimLogFlood : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateFloodAddsBoundedBytes()
    {
        TestEnvironment logs;
        LogCapture capture(logs.path(QStringLiteral("logs")), QStringLiteral("ui"));
        logweave::LogSink::instance()->setRepeatsPerSecond(logweave::LogSink::kRepeatsPerSecond);
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(tray.signIn());
        appnav::AppNavigatorUI &nav = tray.navigator();
        nav.openMainWindow();
        nav.changeAppMode(AppMode::fullApplication);
        QVERIFY(tray.waitFor([&nav] {
            appnav::FullUIBaseWindowController *controller = nav.generalWindowController();
            QWidget *window = controller ? controller->window() : nullptr;
            return window && window->isVisible();
        }));
        QVERIFY(tray.settled());

        const QJsonObject location{{QStringLiteral("id"), QStringLiteral("long")},
                                   {QStringLiteral("name"), QString(100000, u'N')},
                                   {QStringLiteral("vpnConfig"),
                                    QJsonObject{{QStringLiteral("identifier"), QStringLiteral("long")}}}};
        QVERIFY(tray.setState({{QStringLiteral("currentNetwork"), location}}));
        const QString path = logweave::LoggingBootstrap::logFilePath();
        logweave::LoggingBootstrap::flush();
        const qint64 before = QFileInfo(path).size();
        QElapsedTimer clock;
        clock.start();
        constexpr int kChanges = 3000;
        for (int i = 1; i <= kChanges; ++i)
            QVERIFY(tray.setState({{QStringLiteral("connectionState"), i % 3}}));
        QVERIFY(tray.setState({{QStringLiteral("connectionState"), 1}}));
        QVERIFY(tray.waitFor(
            [&tray] { return tray.model().connectionState() == XQVPNConnectionState::connecting; }));
        QVERIFY(tray.settled());
        logweave::LoggingBootstrap::flush();
        const qint64 added = QFileInfo(path).size() - before;
        const double seconds = double(clock.elapsed()) / 1000.0;
        qInfo("%d state changes in %.1f s added %lld bytes (%.0f per change, %.0f per second)", kChanges,
              seconds, added, double(added) / kChanges, double(added) / seconds);
        // Unbounded, each change added over a kilobyte (lines of the tray icon, the home tab and
        // the location views, the long name whole in some): over 1 MB a second in a plain build,
        // about 190 kB a second in a sanitizer build, which makes fewer changes a second. Bounded,
        // what a second adds depends on the lines that repeat, not on how many changes came.
        constexpr double kBytesPerSecond = 64 * 1024;
        QVERIFY2(double(added) < kBytesPerSecond * std::max(seconds, 1.0),
                 qPrintable(QString::number(added)));
        QVERIFY(capture.containsText(QStringLiteral("more times within a second, not logged]")));
    }
};

QTEST_MAIN(TestSimLogFlood)
#include "test_sim_log_flood.moc"
