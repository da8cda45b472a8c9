#include "TrayDoubles.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/QuickAccessMenuController.h"
#include "ui/tray/StatusItemController.h"
#include "ui/tray/StatusItemIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(XQVPNConnectionState)

namespace {

struct Fixture
{
    CallLog log;
    RecordingNavigator navigator{log};
    appnav::QuickAccessWindowScreen quickAccess;
    FakeDataSource source;
    RecordingDelegate delegate{log};
    FakeScheduler scheduler;
    std::optional<AuthentificationEntityState> entity;
    bool userAgent = true;
    // Told through its signals, as the link would.
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    std::unique_ptr<StatusItemController> item;

    // withRouter: the router's quick-access window is the menu UI, else there is no window to
    // open. The daemon is reachable unless told otherwise.
    explicit Fixture(bool withRouter, bool reachable = true)
    {
        navigator.quickAccess = &quickAccess;
        StatusItemController::Environment env;
        if (withRouter)
            env.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return &navigator; };
        env.stateEntity = [this] { return entity; };
        env.isAppInUserAgentMode = [this] { return userAgent; };
        env.scheduler = &scheduler;
        item = std::make_unique<StatusItemController>(&source, &delegate, std::move(env), model);
        if (reachable)
            Q_EMIT model.daemonReachableChanged(true);
    }
    void state(XQVPNConnectionState state) { Q_EMIT model.connectionStateChanged(state); }
    ~Fixture() { quickAccess.close(); }
};

} // namespace

class TestStatusItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_logs = std::make_unique<LogCapture>(m_env->path(QStringLiteral("logs")), QStringLiteral("ui"));
    }

    void iconTable_data()
    {
        QTest::addColumn<bool>("attention");
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<bool>("tenantAwareness");
        QTest::addColumn<QString>("icon");
        using S = XQVPNConnectionState;
        QTest::newRow("attention wins")
            << true << S::connected << true << QStringLiteral("menuBarNotAssociated");
        QTest::newRow("disconnected, tenant awareness")
            << false << S::disconnected << true << QStringLiteral("menuBarDisconnected");
        QTest::newRow("disconnected")
            << false << S::disconnected << false << QStringLiteral("menuBarNotAssociated");
        QTest::newRow("connecting") << false << S::connecting << false << QStringLiteral("menuBarConnecting");
        QTest::newRow("connected") << false << S::connected << false << QStringLiteral("menuBarConnected");
        QTest::newRow("reconnecting")
            << false << S::reconnecting << true << QStringLiteral("menuBarConnecting");
        QTest::newRow("unknown value")
            << false << static_cast<S>(9) << true << QStringLiteral("menuBarDisconnected");
    }

    void iconTable()
    {
        QFETCH(bool, attention);
        QFETCH(XQVPNConnectionState, state);
        QFETCH(bool, tenantAwareness);
        QFETCH(QString, icon);
        QCOMPARE(statusitemicon::name(attention, state, tenantAwareness), icon);
    }

    // The five situations the user tells apart on the panel, each through the controller as the
    // model reports it: the image name stays the table's, the picture says why it was chosen.
    void fiveLooksDiffer_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("look");
        using S = XQVPNConnectionState;
        using L = statusitemicon::Look;
        QTest::newRow("signed out") << false << S::disconnected << true << u"menuBarNotAssociated"_qs
                                    << int(L::signedOut);
        QTest::newRow("disconnected")
            << true << S::disconnected << true << u"menuBarNotAssociated"_qs << int(L::disconnected);
        QTest::newRow("connecting") << true << S::connecting << true << u"menuBarConnecting"_qs
                                    << int(L::connecting);
        QTest::newRow("connected") << true << S::connected << true << u"menuBarConnected"_qs
                                   << int(L::connected);
        QTest::newRow("error: daemon gone")
            << true << S::disconnected << false << u"menuBarNotAssociated"_qs << int(L::attention);
        QTest::newRow("error: signed out, daemon gone")
            << false << S::disconnected << false << u"menuBarNotAssociated"_qs << int(L::attention);
    }

    void fiveLooksDiffer()
    {
        QFETCH(bool, signedIn);
        QFETCH(XQVPNConnectionState, state);
        QFETCH(bool, reachable);
        QFETCH(QString, icon);
        QFETCH(int, look);
        Fixture f(true);
        Q_EMIT f.model.loggedInChanged(signedIn);
        f.state(XQVPNConnectionState::connecting);
        f.state(state);
        Q_EMIT f.model.daemonReachableChanged(reachable);
        QCOMPARE(f.item->iconName(), icon);
        QCOMPARE(int(f.item->look()), look);
        // What the panel shows at 16 px is that look's picture, and no other look's.
        const QImage shown = f.item->statusItem()->icon().pixmap(16, 16).toImage();
        for (int other = 0; other <= int(statusitemicon::Look::attention); ++other) {
            const QImage picture = NSImage::imageNamed(statusitemicon::picture(statusitemicon::Look(other)))
                                       .icon()
                                       .pixmap(16, 16)
                                       .toImage();
            QCOMPARE(picture == shown, other == look);
        }
    }

    // Signing in or out redraws the disconnected icon at once.
    void signInRedraws()
    {
        Fixture f(true);
        QCOMPARE(f.item->look(), statusitemicon::Look::signedOut);
        Q_EMIT f.model.loggedInChanged(true);
        QCOMPARE(f.item->look(), statusitemicon::Look::disconnected);
        Q_EMIT f.model.loggedInChanged(false);
        QCOMPARE(f.item->look(), statusitemicon::Look::signedOut);
    }

    // The icon follows the model's states; the tenant flag is read at each disconnected state.
    void iconFollowsTheStates()
    {
        Fixture f(true);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarNotAssociated"));
        QVERIFY(!f.item->statusItem()->icon().isNull());
        f.state(XQVPNConnectionState::connecting);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarConnecting"));
        f.state(XQVPNConnectionState::connected);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarConnected"));
        f.source.tenantAwareness = true;
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarConnected"));
        f.state(XQVPNConnectionState::disconnected);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarDisconnected"));
    }

    // Unauthorised: the icon shows disconnected whatever the daemon says; the menu still hears it.
    void unauthorisedForcesDisconnected()
    {
        Fixture f(true);
        DockMenuBarController dock(&f.source, &f.delegate, f.model, linguaset::Localizer::shared());
        f.entity = AuthentificationEntityState::unauthorised();
        m_logs->mark();
        f.state(XQVPNConnectionState::connected);
        QCOMPARE(f.item->state(), XQVPNConnectionState::disconnected);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarNotAssociated"));
        QVERIFY(m_logs->contains(QStringLiteral(
            "ApplicationState: AuthentificationEntity is unauthorised, setting .disconnected")));
        QCOMPARE(dock.item(QStringLiteral("connectItem"))->text(),
                 linguaset::Localizer::shared().text(LocalizationKey::connectButtonStatusDisconnectLabel));

        f.entity = AuthentificationEntityState::dpcCheckPassed();
        f.state(XQVPNConnectionState::connecting);
        f.state(XQVPNConnectionState::connected);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarConnected"));
    }

    // The attention mark sticks over every state and only a change is logged and redrawn.
    void attentionMarkIsSticky()
    {
        Fixture f(true);
        f.state(XQVPNConnectionState::connected);
        m_logs->mark();
        f.item->setNeedsAttention(true);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarNotAssociated"));
        f.item->setNeedsAttention(true);
        f.state(XQVPNConnectionState::connecting);
        QCOMPARE(f.item->iconName(), QStringLiteral("menuBarNotAssociated"));
        const QStringList lines = m_logs->lines();
        QCOMPARE(lines.filter(QStringLiteral("StatusItem needsAttention changed to true")).size(), 1);
        // One redraw for the change, one for the state event.
        QCOMPARE(lines.filter(QStringLiteral("Updating menu bar status icon")).size(), 2);
    }

    void attentionMark_data()
    {
        QTest::addColumn<bool>("recovery");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("shown");
        QTest::newRow("neither") << false << true << false;
        QTest::newRow("recovery") << true << true << true;
        QTest::newRow("daemon unreachable") << false << false << true;
        QTest::newRow("both") << true << false << true;
    }

    // The mark is drawn while the recovery asks for it or the daemon is unreachable; each keeps
    // its own value, so the daemon's return leaves the recovery's mark.
    void attentionMark()
    {
        QFETCH(bool, recovery);
        QFETCH(bool, reachable);
        QFETCH(bool, shown);
        Fixture f(true, false);
        QVERIFY(f.item->showsAttention()); // no daemon heard from yet
        f.state(XQVPNConnectionState::connecting);
        f.state(XQVPNConnectionState::connected);
        f.item->setNeedsAttention(recovery);
        Q_EMIT f.model.daemonReachableChanged(reachable);
        QCOMPARE(f.item->showsAttention(), shown);
        QCOMPARE(f.item->needsAttention(), recovery);
        QCOMPARE(f.item->iconName(),
                 shown ? QStringLiteral("menuBarNotAssociated") : QStringLiteral("menuBarConnected"));
    }

    void click_data()
    {
        QTest::addColumn<bool>("userAgent");
        QTest::addColumn<QStringList>("atOnce");
        QTest::newRow("tray only") << true << QStringList{};
        QTest::newRow("main window open") << false << QStringList{QStringLiteral("nav.hideFullUI")};
    }

    // Full windows close at once; the quick-access window toggles 0.1 s later (signed in or out:
    // the window shows the content that fits).
    void click()
    {
        QFETCH(bool, userAgent);
        QFETCH(QStringList, atOnce);
        Fixture f(true);
        f.userAgent = userAgent;
        Q_EMIT f.item->statusItem()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(f.log.calls, atOnce);
        f.scheduler.advance(99ms);
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        f.scheduler.advance(1ms);
        QCOMPARE(f.log.calls, atOnce);
        QVERIFY(appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        // A second click closes it; opening on request while open leaves it open.
        f.item->openStatusBarWindow();
        QVERIFY(appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        f.item->didClickStatusItemHandler();
        f.scheduler.advance(100ms);
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        f.item->openStatusBarWindow();
        QVERIFY(appnav::QuickAccessWindowScreen::isQAUIWindowShown);
    }

    // The right-click menu is the one handed in (the Dock menu); a click never pops it but
    // toggles the quick-access window. Without a router the click opens nothing.
    void clickNeverOpensTheContextMenu()
    {
        Fixture f(true);
        DockMenuBarController dock(&f.source, &f.delegate, f.model, linguaset::Localizer::shared());
        f.item->setContextMenu(dock.dockMenu());
        QCOMPARE(f.item->statusItem()->contextMenu(), dock.dockMenu());
        Q_EMIT f.item->statusItem()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(f.scheduler.pendingCount(), 1);
        f.scheduler.advance(100ms);
        QVERIFY(!dock.dockMenu()->isVisible());
        QVERIFY(appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        f.item->didClickStatusItemHandler();
        f.scheduler.advance(100ms);
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);

        Fixture bare(false);
        Q_EMIT bare.item->statusItem()->activated(QSystemTrayIcon::Trigger);
        bare.scheduler.advance(100ms);
        bare.item->openStatusBarWindow();
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        QVERIFY(bare.log.calls.isEmpty());
    }

    // Data source and delegate belong to the menu UI.
    void dataSourceAndDelegateGoToTheMenuUI()
    {
        Fixture f(true);
        QuickAccessMenuController *menu = f.item->statusItemMenuController();
        QCOMPARE(menu->dataSource(), &f.source);
        FakeDataSource other;
        f.item->setDataSource(&other);
        QCOMPARE(menu->dataSource(), &other);
        QCOMPARE(f.item->delegate(), &f.delegate);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<LogCapture> m_logs;
};

QTEST_MAIN(TestStatusItem)
#include "test_status_item.moc"
