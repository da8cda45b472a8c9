// A session the organisation ends (the daemon's session time-out, with a reason) under a signed-in
// tray, in the tray's real composition against the stand-in daemon: whichever road the time-out
// takes (the login callbacks or the data-loading ones), with or without the sign-out the daemon
// reports after it, the tray menu, the panel and the main window leave the signed-in UI once, the
// panel carries the banner of the reason, and nothing more is asked of the daemon for the user.
// A click on the "Session expired" notification then opens the sign-in window, drawn, with that
// banner.

#include "SimTray.h"
#include "support/LogCapture.h"
#include "support/RecordingNotificationServer.h"

#include "app/TrayComposition.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <QWindow>

namespace {

const QString &kNotifications = RecordingNotificationServer::service;
const QString &kNotificationsPath = RecordingNotificationServer::path;
const QString kSessionExpiredCategory = QStringLiteral("x-orvelquadevyse.session_expired");
const QString kNavigateOnLogout = QStringLiteral("AppNavigatorUI: Navigate for logout...");

// Localization keys of the banners and of the notification.
constexpr int kRevokedTitle = 27, kExpiredTitle = 29, kSessionExpiredNoteTitle = 453;

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<LogCapture> m_log;
    QDBusConnection m_serverBus{QString()};
    std::unique_ptr<RecordingNotificationServer> m_server;
    // One composition for the run: its main-queue work may outlive it.
    std::unique_ptr<SimTray> m_tray;

    int countLines(const QString &message) const
    {
        const QStringList lines = m_log->lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&message](const QString &line) { return line.endsWith(message); }));
    }
    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QString panelContent() const
    {
        QWidget *content = panel() ? panel()->contentViewController() : nullptr;
        return content ? content->objectName() : QString();
    }
    // The titles of the banners the signed-out panel carries.
    QStringList panelBanners() const
    {
        QStringList titles;
        for (QAUINotificationView *banner : panel()->loggedOutController()->errorView()->notificationViews())
            titles << banner->titleLabel()->text();
        return titles;
    }
    QStringList menuItems() const
    {
        QStringList names;
        if (QMenu *menu = m_tray->composition().tray()->dockMenu()) {
            for (const QAction *item : menu->actions()) {
                if (item->isVisible() && !item->isSeparator())
                    names << item->objectName();
            }
        }
        return names;
    }
    bool showsSignedOut() const
    {
        return !m_tray->navigator().isGeneralWindowCurrent() &&
               menuItems() == QStringList{u"signInItem"_qs, u"loggedOutQuitItem"_qs} &&
               panelContent() == QLatin1String("QAUILoggedOutViewController");
    }
    AuthWelcomeController *signInContent() const
    {
        auto *content = dynamic_cast<appnav::SignInWindowContent *>(
            m_tray->navigator().authWindowController()->contentViewController());
        return content ? content->screen() : nullptr;
    }
    int requestsOf(const QString &method) const { return int(m_tray->control().requests(method).size()); }
    // Every window the platform shows is one the application shows too: none is left mapped
    // with nothing drawn in it.
    static bool noUndrawnWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() && widget->windowHandle()->isVisible() && !widget->isVisible())
                return false;
        }
        return true;
    }
    bool connectTo(const QString &location)
    {
        if (!m_tray->call(u"manualConnect"_qs, {{u"config"_qs, QJsonObject{{u"identifier"_qs, location}}}}))
            return false;
        return m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::connected; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        if (bus.interface()->isServiceRegistered(kNotifications).value())
            QSKIP("a notification server already runs on this bus; the test needs a private one");
        m_serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"session-test-server"_qs);
        m_server = std::make_unique<RecordingNotificationServer>(m_serverBus);
        QVERIFY(
            m_serverBus.registerObject(kNotificationsPath, m_server.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_serverBus.registerService(kNotifications));

        m_log = std::make_unique<LogCapture>(m_logs.path(), QStringLiteral("session-end"));
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        if (m_server) {
            m_serverBus.unregisterService(kNotifications);
            m_serverBus.unregisterObject(kNotificationsPath);
            QDBusConnection::disconnectFromBus(u"session-test-server"_qs);
        }
    }

    void sessionEnds_data()
    {
        QTest::addColumn<QString>("road");        // the delegate that carries the time-out
        QTest::addColumn<int>("reason");          // 5 revoked, 1 expired
        QTest::addColumn<bool>("logoutFinished"); // the daemon reports its sign-out after it
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("login, revoked, panel open") << u"login"_qs << 5 << false << false << true;
        QTest::newRow("login, revoked, then signed out, connected")
            << u"login"_qs << 5 << true << true << false;
        QTest::newRow("login, expired, connected, panel open") << u"login"_qs << 1 << false << true << true;
        QTest::newRow("login, expired, then signed out") << u"login"_qs << 1 << true << false << false;
        QTest::newRow("data loading, revoked") << u"dataLoading"_qs << 5 << false << false << false;
        QTest::newRow("data loading, revoked, then signed out, connected, panel open")
            << u"dataLoading"_qs << 5 << true << true << true;
        QTest::newRow("data loading, expired, panel open")
            << u"dataLoading"_qs << 1 << false << false << true;
        QTest::newRow("data loading, expired, then signed out, connected")
            << u"dataLoading"_qs << 1 << true << true << false;
    }

    void sessionEnds()
    {
        QFETCH(QString, road);
        QFETCH(int, reason);
        QFETCH(bool, logoutFinished);
        QFETCH(bool, connected);
        QFETCH(bool, panelOpen);
        SimTray &tray = *m_tray;
        QVERIFY(tray.signIn());
        if (connected)
            QVERIFY(connectTo(u"fr-par"_qs));
        if (panelOpen) {
            tray.composition().tray()->openStatusBarWindow();
            QVERIFY(tray.waitFor([] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        } else {
            tray.navigator().hideQAUI();
        }
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(!showsSignedOut());

        m_log->mark();
        const int signOutsBefore = requestsOf(u"logout"_qs);
        const int connectsBefore = requestsOf(u"manualConnect"_qs);
        const int expiredNotesBefore = int(m_server->ofCategory(kSessionExpiredCategory).size());
        QVERIFY(
            tray.call(u"control.endSession"_qs,
                      {{u"reason"_qs, reason}, {u"via"_qs, road}, {u"logoutFinished"_qs, logoutFinished}}));

        QVERIFY(tray.waitFor([&] { return !tray.model().isLoggedIn() && showsSignedOut(); }));
        QVERIFY(!tray.navigator().generalWindowController()->isVisible());
        // The panel opens again last (1 s after the sign-out), signed out, with the reason's banner.
        QVERIFY(tray.waitFor(
            [&] { return countLines(QStringLiteral("Attempting to open status bar window")) > 0; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(showsSignedOut());
        const QString banner =
            linguaset::Localizer::shared().text(reason == 5 ? kRevokedTitle : kExpiredTitle);
        QVERIFY(tray.waitFor([&] { return panelBanners().contains(banner); }));
        QVERIFY(panel()->window()->isVisible());
        QVERIFY(noUndrawnWindow());
        // The sign-in window would show the same banner: the daemon's sign-out keeps it.
        QCOMPARE(tray.composition().authService()->authentificationEntityState().title(), banner);
        QCOMPARE(countLines(kNavigateOnLogout), 1);
        // Nothing more is asked of the daemon for a user it signed out.
        QCOMPARE(requestsOf(u"logout"_qs), signOutsBefore);
        QCOMPARE(requestsOf(u"manualConnect"_qs), connectsBefore);
        // An expired session (not a revoked one) is told by a notification, once.
        QVERIFY(tray.waitFor([&] {
            return m_server->ofCategory(kSessionExpiredCategory).size() ==
                   expiredNotesBefore + (reason == 1 ? 1 : 0);
        }));
    }

    // The "Session expired" notification's click opens the sign-in window, drawn, with the
    // reason's banner, and no other window.
    void expiredNotificationOpensTheSignInWindow()
    {
        SimTray &tray = *m_tray;
        QVERIFY(tray.signIn());
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        const int notesBefore = int(m_server->ofCategory(kSessionExpiredCategory).size());
        QVERIFY(tray.call(u"control.endSession"_qs, {{u"reason"_qs, 1}}));
        QVERIFY(tray.waitFor([&] { return showsSignedOut(); }));
        QVERIFY(
            tray.waitFor([&] { return m_server->ofCategory(kSessionExpiredCategory).size() > notesBefore; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        const RecordingNotificationServer::Call note = m_server->ofCategory(kSessionExpiredCategory).last();
        QCOMPARE(note.summary, linguaset::Localizer::shared().text(kSessionExpiredNoteTitle));

        m_server->invoke(note.id);
        appnav::FullUIBaseWindowController *signIn = tray.navigator().authWindowController();
        QVERIFY(tray.waitFor([&] { return signIn->isVisible(); }));
        QVERIFY(QTest::qWaitForWindowExposed(signIn->window()));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(signIn->isVisible());
        QVERIFY(signIn->window()->windowHandle()->isVisible());
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        QVERIFY(!panel()->window()->isVisible());
        QVERIFY(noUndrawnWindow());
        QVERIFY(signInContent());
        AuthErrorView *banner = signInContent()->errorView();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->title(), linguaset::Localizer::shared().text(kExpiredTitle));
        QVERIFY(signInContent()->signInButton()->isVisible());
        signIn->close();
    }
};

QTEST_MAIN(TestSessionEnd)
#include "test_session_end_sim.moc"
