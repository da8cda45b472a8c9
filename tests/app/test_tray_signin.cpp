#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <QUrlQuery>

namespace {

QUrl withState(const QUrl &url, const QString &state)
{
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("state"));
    query.addQueryItem(QStringLiteral("state"), state);
    QUrl changed(url);
    changed.setQuery(query);
    return changed;
}

} // namespace

// The tray application against the stand-in daemon: a browser sign-in it started completes only
// through the callback URL of that sign-in, handed over by a second process.
class TestTraySignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browserSignInThroughHandOver()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        SimProcess &sim = tray.sim();
        RawClient &control = tray.control();

        TrayRun &run = tray.launch(env, true);
        // On failure the whole story goes to the test log (QtTest cuts long messages).
        const auto waitFor = [&tray](const std::function<bool()> &condition, const char *what) {
            return tray.waitFor(condition, what);
        };

        // A first start signed out offers the onboarding; its log-in leads to the sign-in window, whose
        // button starts the browser sign-in with a state.
        if (!waitFor([&] { return !run.openedPages().isEmpty(); }, "the sign-in page was not opened"))
            return;
        const QString started = run.output();
        QVERIFY(started.contains(QStringLiteral("AppNavigatorUI: Show welcome screen on launch")));
        QVERIFY(started.indexOf(QStringLiteral("AppNavigatorUI: Skip On Boarding screen")) <
                started.indexOf(QStringLiteral("Browser sign-in started")));
        const QJsonArray logins = control.requests(QStringLiteral("login"));
        QCOMPARE(logins.size(), 1);
        const QString state = logins.at(0)
                                  .toObject()
                                  .value(QLatin1String("params"))
                                  .toObject()
                                  .value(QLatin1String("state"))
                                  .toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(state).hasMatch(),
                 qPrintable(state));

        const QUrl callback = followSignInPage(QUrl(run.openedPages().constFirst()));
        QVERIFY2(callback.isValid() && !callback.isEmpty(), sim.log().constData());
        QCOMPARE(QUrlQuery(callback).queryItemValue(QStringLiteral("state")), state);

        // Another sign-in's state: refused, nothing reaches the daemon, the sign-in stays pending.
        QString wrong = state;
        wrong[0] = wrong.at(0) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(run.handOver(withState(callback, wrong).toString(QUrl::FullyEncoded)), 0);
        if (!waitFor(
                [&] {
                    return run.output().contains(
                        QStringLiteral("Callback belongs to another sign-in. Callback ignored"));
                },
                "the wrong state was not refused"))
            return;
        QCOMPARE(control.requests(QStringLiteral("externalAuthSuccess")).size(), 0);

        // Its own state: the token goes to the daemon and the application follows the sign-in.
        QCOMPARE(run.handOver(callback.toString(QUrl::FullyEncoded)), 0);
        if (!waitFor([&] { return control.requests(QStringLiteral("externalAuthSuccess")).size() == 1; },
                     "the token did not reach the daemon"))
            return;
        const QJsonObject authData = control.requests(QStringLiteral("externalAuthSuccess"))
                                         .at(0)
                                         .toObject()
                                         .value(QLatin1String("params"))
                                         .toObject()
                                         .value(QLatin1String("authData"))
                                         .toObject();
        QCOMPARE(authData.value(QLatin1String("tenant")).toString(), QStringLiteral("acme"));
        if (!waitFor(
                [&] {
                    return run.output().contains(
                        QStringLiteral("AppNavigatorUI: Checks passed, navigate to main"));
                },
                "the application did not follow the sign-in"))
            return;

        // The same URL again: no sign-in is pending any more.
        QCOMPARE(run.handOver(callback.toString(QUrl::FullyEncoded)), 0);
        if (!waitFor(
                [&] {
                    return run.output().contains(
                        QStringLiteral("No browser sign-in is pending. Callback ignored"));
                },
                "the replayed callback was not refused"))
            return;
        QCOMPARE(control.requests(QStringLiteral("externalAuthSuccess")).size(), 1);

        // The session ends the process: it quits cleanly.
        run.tray().terminate();
        QVERIFY(run.tray().waitForFinished(kLimitMs));
        QCOMPARE(run.tray().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.tray().exitCode(), 0);
        // The daemon link ends with the application, not from the exit handlers.
        QVERIFY2(!run.output().contains(QStringLiteral("Timers cannot be stopped from another thread")),
                 qPrintable(run.output().right(2000)));

        // Signed out again, the next start goes to the sign-in window: the onboarding was seen.
        QVERIFY(control.call(QStringLiteral("logout")).contains(QLatin1String("result")));
        TrayRun again(env, sim.socketPath(), false);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return again.output().contains(QStringLiteral(
                             "AppNavigatorUI: Skip showing welcome screen on launch and open auth screen"));
                     },
                     kLimitMs),
                 qPrintable(again.output().right(3000)));
        QVERIFY(
            again.output().contains(QStringLiteral("AppNavigatorUI: OnBoarding should be presented, false")));
    }
};

QTEST_GUILESS_MAIN(TestTraySignIn)
#include "test_tray_signin.moc"
