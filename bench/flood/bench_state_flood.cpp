// The tray's real composition, signed in with the main window on Home and a current location of
// 100,000 characters, under a flood of connection-state reports from the stand-in daemon
// (control.flood: connecting and connected in turns, each in a frame of its own). Reports:
//   longest_stall_ms  the longest gap of a 10 ms timer on the GUI thread, from the flood's start
//                     until the GUI shows the report sent after it
//   recovery_ms       from the flood's end until the GUI shows that report
//   rss_growth_MB     Rss at that moment less Rss before the flood; rss_peak_growth_MB the most
//                     it grew meanwhile
// Goal: no stall over 100 ms and under 10 MB of growth at 1,000 reports a second.
//
//   bench_state_flood                       5 s at 1,000 a second
//   FLOOD_SECONDS=60 FLOOD_RATE=1000 bench_state_flood
// FLOOD_WAIT (default 120) caps the wait for recovery, in seconds. The platform is Qt's default
// (QT_QPA_PLATFORM; tests/support/with-window-manager for a window manager under Xvfb).

#include "sim/SimTray.h"

#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {

double envNumber(const char *name, double fallback)
{
    bool ok = false;
    const double value = qEnvironmentVariable(name).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

// The process's resident memory in kB (VmRSS).
qint64 rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void signedIn(QJsonObject &scenario)
{
    QJsonObject state = scenario.value(QLatin1String("state")).toObject();
    state.insert(QStringLiteral("isLoggedIn"), true);
    scenario.insert(QStringLiteral("state"), state);
}

void BM_StateFlood(benchmark::State &state)
{
    const double seconds = envNumber("FLOOD_SECONDS", 5);
    const double rate = envNumber("FLOOD_RATE", 1000);
    const int waitMs = int(envNumber("FLOOD_WAIT", 120) * 1000);
    for (auto _ : state) {
        SimTray tray(signedIn);
        if (!tray.start()) {
            state.SkipWithError(qPrintable(tray.error()));
            return;
        }
        appnav::AppNavigatorUI &nav = tray.navigator();
        nav.openMainWindow();
        nav.changeAppMode(AppMode::fullApplication);
        const QJsonObject location{{QStringLiteral("id"), QStringLiteral("long")},
                                   {QStringLiteral("name"), QString(100000, u'N')},
                                   {QStringLiteral("vpnConfig"),
                                    QJsonObject{{QStringLiteral("identifier"), QStringLiteral("long")}}}};
        DaemonModel &model = tray.model();
        using State = XQVPNConnectionState;
        if (!tray.setState(
                {{QStringLiteral("currentNetwork"), location}, {QStringLiteral("connectionState"), 2}}) ||
            !tray.waitFor([&] {
                appnav::FullUIBaseWindowController *controller = nav.generalWindowController();
                QWidget *window = controller ? controller->window() : nullptr;
                return window && window->isVisible() && model.connectionState() == State::connected &&
                       model.currentLocation() && model.currentLocation()->id == QLatin1String("long");
            }) ||
            !tray.settled()) {
            state.SkipWithError("the main window did not show the connected long location");
            return;
        }
        QTest::qWait(1000);

        // The GUI thread's heartbeat.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        const qint64 rssBefore = rssKb();
        qint64 rssPeak = rssBefore;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(10);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            rssPeak = std::max(rssPeak, rssKb());
        });
        heartbeat.start();

        const qint64 count = qint64(seconds * rate);
        const QJsonArray changes{QJsonObject{{QStringLiteral("connectionState"), 1}},
                                 QJsonObject{{QStringLiteral("connectionState"), 2}}};
        if (!tray.call(QStringLiteral("control.flood"), {{QStringLiteral("changes"), changes},
                                                         {QStringLiteral("count"), count},
                                                         {QStringLiteral("rate"), rate}})) {
            state.SkipWithError("control.flood was refused");
            return;
        }
        QTest::qWait(int(seconds * 1000) + 50);
        // The report after the flood: how soon the GUI shows it.
        const qint64 floodEnd = clock.elapsed();
        tray.setState({{QStringLiteral("connectionState"), 0}});
        const bool recovered =
            QTest::qWaitFor([&] { return model.connectionState() == State::disconnected; }, waitMs);
        const qint64 recovery = clock.elapsed() - floodEnd;
        heartbeat.stop();
        longest = std::max(longest, clock.elapsed() - last);
        const qint64 rssAfter = rssKb();
        if (!recovered)
            state.SkipWithError("the GUI did not show the report after the flood in time");
        state.counters["reports"] = double(count);
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["recovery_ms"] = double(recovery);
        state.counters["rss_growth_MB"] = double(rssAfter - rssBefore) / 1024.0;
        state.counters["rss_peak_growth_MB"] = double(std::max(rssPeak, rssAfter) - rssBefore) / 1024.0;
    }
}
BENCHMARK(BM_StateFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
