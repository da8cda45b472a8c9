// Idle sign-out in the tray's real composition against the stand-in daemon, with the desktop's
// idle time told by the test's own screen-saver service: a shorter idle time the organisation sends
// while the user is signed in is checked at once, and after the idle sign-out and the daemon's
// sign-out that follows it the note that says why stays, in the panel and in the sign-in window
// opened from it.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "services/idlesignoutservice/IdleSignoutService.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/updateservice/IdleManager.h"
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

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QtTest>
#include <QWindow>

namespace {

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Localization key of the idle sign-out's title.
constexpr int kIdleTitle = 364;

QJsonObject withIdleMinutes(QJsonObject settings, int minutes)
{
    QJsonObject idle = settings.value(QLatin1String("signOutOnIdleConfig")).toObject();
    idle.insert(QStringLiteral("signOutOnIdleEnabled"), true);
    idle.insert(QStringLiteral("idleTimeoutMinutes"), minutes);
    settings.insert(QStringLiteral("signOutOnIdleConfig"), idle);
    return settings;
}

} // namespace

// The desktop's screen saver on its own connection to the private bus: the user has been idle for
// `idleMs`.
class IdleScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    uint idleMs = 0;
    int asked = 0;

public Q_SLOTS:
    uint GetSessionIdleTime()
    {
        ++asked;
        return idleMs;
    }
};

class TestSignInIdle : public QObject
{
    Q_OBJECT

    QDBusConnection m_bus{QString()};
    IdleScreenSaver m_screenSaver;
    QJsonObject m_settings;
    std::unique_ptr<SimTray> m_tray;

    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QStringList panelBanners() const
    {
        QStringList titles;
        for (QAUINotificationView *banner : panel()->loggedOutController()->errorView()->notificationViews())
            titles << banner->titleLabel()->text();
        return titles;
    }
    AuthWelcomeController *signInContent() const
    {
        auto *content = dynamic_cast<appnav::SignInWindowContent *>(
            m_tray->navigator().authWindowController()->contentViewController());
        return content ? content->screen() : nullptr;
    }
    static bool noUndrawnWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() && widget->windowHandle()->isVisible() && !widget->isVisible())
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        if (session.interface()->isServiceRegistered(kScreenSaver).value())
            QSKIP("a screen saver already runs on this bus; the test needs a private one");
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"idle-test-screensaver"_qs);
        QVERIFY(m_bus.registerObject(kScreenSaverPath, &m_screenSaver, QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus.registerService(kScreenSaver));
        // Away from the keyboard for three minutes; the organisation signs out after an hour.
        m_screenSaver.idleMs = 3 * 60 * 1000;
        m_tray = std::make_unique<SimTray>([this](QJsonObject &scenario) {
            QJsonObject state = scenario.value(QLatin1String("state")).toObject();
            m_settings = withIdleMinutes(state.value(QLatin1String("settings")).toObject(), 60);
            state.insert(QStringLiteral("settings"), m_settings);
            scenario.insert(QStringLiteral("state"), state);
        });
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        m_bus.unregisterService(kScreenSaver);
        m_bus.unregisterObject(kScreenSaverPath);
        QDBusConnection::disconnectFromBus(u"idle-test-screensaver"_qs);
    }

    void shorterIdleTimeSignsOutAndTheNoteStays()
    {
        SimTray &tray = *m_tray;
        QVERIFY(tray.signIn());
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(tray.model().isLoggedIn());
        auto *service = dynamic_cast<IdleSignoutService *>(ServiceLayer::shared().idleSignoutService());
        QVERIFY(service);
        auto *detector = dynamic_cast<IdleManager *>(service->idleManager());
        QVERIFY(detector && detector->isMonitoring());
        QCOMPARE(detector->idleTimeout(), 3600.0);

        // One minute now: the detector's next look at the desktop's idle time comes at once, not
        // when the hour it planned for has run out.
        const int asked = m_screenSaver.asked;
        QVERIFY(tray.sendEvent(u"settings"_qs, u"onUpdated"_qs, {},
                               {{u"settings"_qs, withIdleMinutes(m_settings, 1)}}));
        QVERIFY(tray.waitFor([&] { return m_screenSaver.asked > asked; }, 10000));
        QCOMPARE(detector->idleTimeout(), 60.0);
        QVERIFY(detector->isMonitoring());

        // A minute later (not waited for here) the detector finds the user idle.
        service->handleIdleTimeout();
        QVERIFY(tray.waitFor([&] { return !tray.model().isLoggedIn(); }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        const QString note = linguaset::Localizer::shared().text(kIdleTitle);
        // The daemon's sign-out (onLogoutFinished) has come: the note stays.
        AuthServiceUI &auth = *tray.composition().authService();
        QCOMPARE(auth.authentificationEntityState().kind(), AuthentificationEntityState::Case::idleSignOut);
        QCOMPARE(auth.authentificationEntityState().title(), note);
        QVERIFY(tray.waitFor([&] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        QVERIFY(panelBanners().contains(note));
        // What comes back is the panel, not the sign-in window.
        appnav::FullUIBaseWindowController *signIn = tray.navigator().authWindowController();
        QVERIFY(!signIn->isVisible());

        // The sign-in window opened from the panel says why too, drawn, in place of the panel.
        panel()->loggedOutController()->maximizeButton()->click();
        QVERIFY(tray.waitFor([&] { return signIn->isVisible(); }));
        QVERIFY(QTest::qWaitForWindowExposed(signIn->window()));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(signIn->isVisible());
        QVERIFY(!panel()->window()->isVisible());
        QVERIFY(noUndrawnWindow());
        QVERIFY(signInContent());
        QVERIFY(signInContent()->errorView()->isVisible());
        QCOMPARE(signInContent()->errorView()->title(), note);
        signIn->close();

        // Signed in again, the note is gone: the next sign-out of the user's own is a plain one.
        QVERIFY(tray.signIn());
        QCOMPARE(auth.authentificationEntityState().kind(), AuthentificationEntityState::Case::sdpAuthDone);
        auth.performLogout();
        QVERIFY(tray.waitFor([&] { return !tray.model().isLoggedIn(); }));
        QVERIFY(tray.waitFor([&] {
            return auth.authentificationEntityState().kind() ==
                   AuthentificationEntityState::Case::unauthorised;
        }));
    }
};

QTEST_MAIN(TestSignInIdle)
#include "test_signin_idle_sim.moc"
