// A sign-out the daemon reports under a signed-in tray with its quick-access panel open, in the
// tray's real composition against the stand-in daemon: whoever asked for it (a command-line
// client, another GUI client, the tray itself), the tray menu, the panel and the main window
// leave the signed-in UI, once.

#include "SimTray.h"
#include "support/LogCapture.h"

#include "app/TrayComposition.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/tray/DockMenuBarController.h"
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

// The names of the items the tray's menu shows.
QStringList menuItems(SimTray &tray)
{
    QStringList names;
    if (QMenu *menu = tray.composition().tray()->dockMenu()) {
        for (const QAction *item : menu->actions()) {
            if (item->isVisible() && !item->isSeparator())
                names << item->objectName();
        }
    }
    return names;
}

bool showsSignedIn(SimTray &tray)
{
    return tray.navigator().isGeneralWindowCurrent() && menuItems(tray).contains(u"signOutItem"_qs) &&
           quickAccessContent(tray) == QLatin1String("QAUILoggedInViewController");
}

bool showsSignedOut(SimTray &tray)
{
    return !tray.navigator().isGeneralWindowCurrent() &&
           menuItems(tray) == QStringList{u"signInItem"_qs, u"loggedOutQuitItem"_qs} &&
           quickAccessContent(tray) == QLatin1String("QAUILoggedOutViewController");
}

} // namespace

class TestDaemonSignOut : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<LogCapture> m_log;
    // One composition for the run: its main-queue work may outlive it.
    std::unique_ptr<SimTray> m_tray;

    int countLines(const QString &message) const
    {
        const QStringList lines = m_log->lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&message](const QString &line) { return line.endsWith(message); }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_logs.path(), QStringLiteral("signout"));
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void signOut_data()
    {
        QTest::addColumn<int>("client"); // the agent type of the client that signs out; -1: the tray
        QTest::newRow("command-line client") << 1;
        QTest::newRow("another GUI client") << 0;
        QTest::newRow("the tray") << -1;
    }

    void signOut()
    {
        QFETCH(int, client);
        SimTray &tray = *m_tray;
        QVERIFY(tray.signIn());
        QVERIFY(tray.waitFor([&] { return showsSignedIn(tray); }));
        tray.composition().tray()->openStatusBarWindow();
        QVERIFY(tray.waitFor([&] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));

        m_log->mark();
        if (client < 0) {
            tray.composition().authService()->performLogout();
        } else {
            RawClient other(tray.sim().socketPath());
            QVERIFY(!other.hello(client).isEmpty());
            QVERIFY(other.call(u"logout"_qs).contains(QLatin1String("result")));
        }
        QVERIFY(tray.waitFor([&] { return !tray.model().isLoggedIn() && showsSignedOut(tray); }));
        QVERIFY(tray.navigator().generalWindowController() == nullptr ||
                !tray.navigator().generalWindowController()->isVisible());
        // The quick-access panel opens again last (1 s after the sign-out), signed out.
        QVERIFY(tray.waitFor(
            [&] { return countLines(QStringLiteral("Attempting to open status bar window")) > 0; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(showsSignedOut(tray));
        QCOMPARE(countLines(kNavigateOnLogout), 1);
    }
};

QTEST_MAIN(TestDaemonSignOut)
#include "test_daemon_signout_sim.moc"
