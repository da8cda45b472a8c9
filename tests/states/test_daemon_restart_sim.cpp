// A daemon restart under a signed-in tray (its real composition against the stand-in daemon):
// back signed out, the windows and menus sign out once without asking the daemon; back signed
// in, nothing moves. One composition per process: run one row at a time ("restart:<row>").

#include "SimTray.h"
#include "support/LogCapture.h"

#include "app/TrayComposition.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/tray/MenuService.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kNavigateOnLogout = QStringLiteral("AppNavigatorUI: Navigate for logout...");

QString quickAccessContent(SimTray &tray)
{
    auto *window =
        dynamic_cast<::QAUIMenuWindowController *>(tray.navigator().generalQAUIWindowViewController());
    QWidget *content = window ? window->contentViewController() : nullptr;
    return content ? content->objectName() : QString();
}

// The tray's menu for a signed-in user carries the sign-out entry.
bool menuSignedIn(SimTray &tray)
{
    QMenu *menu = tray.composition().tray()->dockMenu();
    if (!menu)
        return false;
    const QList<QAction *> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [](QAction *action) { return action->objectName() == QLatin1String("signOutItem"); });
}

bool showsSignedIn(SimTray &tray)
{
    return tray.navigator().isGeneralWindowCurrent() && menuSignedIn(tray) &&
           quickAccessContent(tray) == QLatin1String("QAUILoggedInViewController");
}

bool showsSignedOut(SimTray &tray)
{
    return !tray.navigator().isGeneralWindowCurrent() && !menuSignedIn(tray) &&
           quickAccessContent(tray) == QLatin1String("QAUILoggedOutViewController");
}

} // namespace

class TestDaemonRestart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<LogCapture> m_log;

    int countLines(const QString &message) const
    {
        const QStringList lines = m_log->lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&message](const QString &line) { return line.endsWith(message); }));
    }

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_logs.path(), QStringLiteral("restart")); }

    void restart_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("backSignedIn");
        QTest::newRow("disconnected, back signed out") << false << false;
        QTest::newRow("connected, back signed out") << true << false;
        QTest::newRow("disconnected, back signed in") << false << true;
        QTest::newRow("connected, back signed in") << true << true;
    }

    void restart()
    {
        QFETCH(bool, connected);
        QFETCH(bool, backSignedIn);

        // Back signed in: the scenario itself is signed in, so the restart keeps the user.
        SimTray tray([backSignedIn](QJsonObject &scenario) {
            if (!backSignedIn)
                return;
            QJsonObject state = scenario.value(QLatin1String("state")).toObject();
            state.insert(QStringLiteral("isLoggedIn"), true);
            scenario.insert(QStringLiteral("state"), state);
        });
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        if (!backSignedIn)
            QVERIFY(tray.signIn());
        QVERIFY(tray.waitFor([&] { return tray.model().isLoggedIn() && showsSignedIn(tray); }));
        if (connected) {
            QVERIFY(
                tray.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"), {},
                               {{QStringLiteral("connectionState"), int(XQVPNConnectionState::connected)}}));
            QVERIFY(tray.waitFor(
                [&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        }

        m_log->mark();
        bool lost = false;
        QObject::connect(&tray.model(), &DaemonModel::daemonReachableChanged, &tray.model(),
                         [&lost](bool reachable) { lost = lost || !reachable; });
        QVERIFY2(tray.sim().restart(), tray.sim().log().constData());
        QVERIFY(tray.waitFor([&] { return lost && tray.model().isDaemonReachable(); }));
        RawClient control(tray.sim().socketPath());
        QVERIFY(!control.hello(1).isEmpty());

        if (backSignedIn) {
            // The reconnect is complete once its promotion check ran on the GUI thread.
            QVERIFY(tray.waitFor([&] {
                return countLines(QStringLiteral("onDaemonStateChanged: already authenticated — skipping")) ==
                       1;
            }));
            QVERIFY(tray.model().isLoggedIn());
            QVERIFY(showsSignedIn(tray));
            QCOMPARE(countLines(kNavigateOnLogout), 0);
        } else {
            QVERIFY(tray.waitFor([&] { return showsSignedOut(tray); }));
            QVERIFY(!tray.model().isLoggedIn());
            QCOMPARE(tray.model().connectionState(), XQVPNConnectionState::disconnected);
            // The quick-access window opens last (1 s after the sign-out).
            QVERIFY(tray.waitFor(
                [&] { return countLines(QStringLiteral("Attempting to open status bar window")) > 0; }));
            QCOMPARE(countLines(kNavigateOnLogout), 1);
        }
        // The daemon was never asked to sign out.
        QCOMPARE(control.requests(QStringLiteral("logout")).size(), 0);
    }
};

QTEST_MAIN(TestDaemonRestart)
#include "test_daemon_restart_sim.moc"
