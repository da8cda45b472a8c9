// The signed-out quick-access window in the tray application's real composition (this process)
// against the stand-in daemon (kestrovad-sim --control): a login error shows a banner, a sign-in
// started from the window ends in the signed-in stack, and the recovery banner follows the
// daemon's recovery state.

#include "SimHarness.h"
#include "support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/interfaces/AppLaunchOptions.h"
#include "app/KestrovaDaemonLink.h"
#include "app/QuitController.h"
#include "app/ServiceLayerAdapter.h"
#include "app/TrayComposition.h"
#include "app/WindowlessNavigator.h"
#include "platform/daemonlink/types/ZQError.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/router/AppNavigatorUI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kLimitMs = 20000;

class NoLaunchOptions : public AppLaunchOptions
{
public:
    void writeToCLILog(const QString &) override {}
    void printToConsole(const QString &) override {}
    void applyLaunchOptions() override {}
};

} // namespace

class TestSignedOutWithSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RawClient> m_control;
    std::shared_ptr<ZQSSOReLoginCoordinator> m_sso;
    std::shared_ptr<TrayComposition> m_ui;
    std::unique_ptr<AppDelegate> m_delegate;
    bool m_quit = false;

    ::QAUIMenuWindowController *window() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_ui->navigator()->generalQAUIWindowViewController());
    }
    QAUILoggedOutViewController *signedOut() const { return window()->loggedOutController(); }
    bool waitFor(const std::function<bool()> &condition)
    {
        if (QTest::qWaitFor(condition, kLimitMs))
            return true;
        qWarning().noquote() << "--- daemon ---\n" << QString::fromUtf8(m_sim->log());
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_sim = std::make_unique<SimProcess>(true);
        QVERIFY2(m_sim->started(), m_sim->log().constData());
        qputenv("KESTROVAD_SOCKET", m_sim->socketPath().toUtf8());
        m_control = std::make_unique<RawClient>(m_sim->socketPath());
        QVERIFY(!m_control->hello(1).isEmpty());

        // The tray's start-up as the tray program runs it, without the single-instance channel,
        // the autostart entry and the browser endpoint (pages are followed by the test).
        ServiceLayer::shared().setCommandLineProcessClassifier([](const QStringList &) { return true; });
        m_sso = ZQSSOReLoginCoordinator::create();
        m_ui = std::make_shared<TrayComposition>(m_sso);
        AppDelegate::Collaborators c;
        c.link = std::make_shared<KestrovaDaemonLink>();
        c.navigator = std::make_shared<WindowlessNavigator>();
        c.launchOptions = std::make_shared<NoLaunchOptions>();
        c.serviceLayer = std::make_shared<ServiceLayerAdapter>();
        c.ssoReLoginCoordinator = m_sso;
        c.ui = m_ui;
        c.setupNotifications = [] { QAUINotifier::setupNotificationCenterDelegate(); };
        c.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
        c.removeNativeNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
        c.exitProcess = [this] { m_quit = true; };
        m_delegate = std::make_unique<AppDelegate>(std::move(c));
        m_delegate->applicationWillFinishLaunching();
        m_delegate->applicationDidFinishLaunching();
        QVERIFY(waitFor([this] {
            return m_quit || (m_delegate->phase() == AppDelegate::Phase::connected && m_ui->daemonModel() &&
                              m_ui->daemonModel()->hasSnapshot());
        }));
        QVERIFY2(!m_quit, "the application quit during start-up");
        QVERIFY(window());
        QVERIFY(!m_ui->daemonModel()->isLoggedIn());
        // The launch's own navigation runs just after connecting: a first start routes the window
        // to the onboarding.
        QVERIFY(waitFor([this] {
            return window()->contentViewController()->objectName() ==
                   QLatin1String("QAUIOnBoardingPageViewController");
        }));
    }

    void cleanupTestCase()
    {
        if (window())
            window()->close();
        m_delegate.reset();
        m_ui.reset();
        m_control.reset();
        m_sim.reset();
    }

    // A login error reaches the window as a banner in place of the clear-install view.
    void loginErrorShowsABanner()
    {
        // A first start offers the onboarding; signed out, the window shows its signed-out content.
        ::QAUIMenuWindowController *panel = window();
        panel->showLoggedOutController();
        QCOMPARE(panel->contentViewController(), signedOut());
        ZQError error = ZQError::fromStatus(401, QStringLiteral("The sign-in was refused."),
                                            QStringLiteral("invalid_credentials"));
        error.displayTitle = QStringLiteral("Sign-in refused");
        error.displayMessage = QStringLiteral("Ask your administrator <b>now</b>.");
        const QJsonObject reply = m_control->call(
            QStringLiteral("control.event"),
            {{QStringLiteral("delegate"), QStringLiteral("login")},
             {QStringLiteral("callback"), QStringLiteral("onLoginError")},
             {QStringLiteral("params"), QJsonObject{{QStringLiteral("error"), error.toJson()}}}});
        QVERIFY2(reply.contains(QLatin1String("result")), QJsonDocument(reply).toJson().constData());
        QAUIErrorView *banners = signedOut()->errorView();
        QVERIFY(waitFor([&] { return !banners->notificationViews().isEmpty(); }));
        QCOMPARE(signedOut()->state(), QAUILoggedOutState::error);
        QAUINotificationView *banner = banners->notificationViews().first();
        QCOMPARE(banner->titleLabel()->text(), QStringLiteral("Sign-in refused"));
        QCOMPARE(banner->descriptionLabel()->text(), QStringLiteral("Ask your administrator <b>now</b>."));
        QVERIFY(waitFor([&] { return panel->window()->isVisible(); }));
        QVERIFY(banners->isVisible());
        QVERIFY(!signedOut()->loggedOutView()->isVisible());
    }

    // The banners' sign-in button starts the browser sign-in and clears them; its callback signs
    // in and the window changes to the signed-in stack.
    void signInFromTheWindow()
    {
        ::QAUIMenuWindowController *panel = window();
        QVERIFY(QTest::qWaitForWindowExposed(panel->window()));
        QCOMPARE(panel->contentViewController(), signedOut());
        QAUIErrorView *banners = signedOut()->errorView();
        QVERIFY(banners->signinButton()->isVisible());
        banners->signinButton()->click();
        QAUIStatusLoggedOutView *view = signedOut()->loggedOutView();
        QCOMPARE(signedOut()->state(), QAUILoggedOutState::clearInstall);
        QVERIFY(view->isVisible());
        QVERIFY(waitFor([&] { return banners->notificationViews().isEmpty(); }));
        QVERIFY(waitFor([this] { return m_control->requests(QStringLiteral("login")).size() == 1; }));

        // Without a browser endpoint the daemon logs the page to open.
        QUrl page;
        QVERIFY(waitFor([&] {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("open this page to sign in: (\\S+)"))
                    .match(QString::fromUtf8(m_sim->log()));
            if (match.hasMatch())
                page = QUrl(match.captured(1));
            return page.isValid() && !page.isEmpty();
        }));
        const QUrl callback = followSignInPage(page);
        QVERIFY2(callback.isValid() && !callback.isEmpty(), m_sim->log().constData());
        m_delegate->handleCallbackURL(callback.toString(QUrl::FullyEncoded));
        QVERIFY(waitFor([&] { return m_ui->daemonModel()->isLoggedIn(); }));
        QVERIFY(waitFor([&] { return panel->contentViewController() == panel->loggedInController(); }));
        // The loader the extended authentication started stopped with the sign-in.
        QCOMPARE(view->logoutViewState(), QAUILogOutViewState::normal);
        panel->close();
    }

    // The daemon's recovery state reaches the clear-install view: banner, button retitled.
    void recoveryFollowsTheDaemon()
    {
        QAUIStatusLoggedOutView *view = signedOut()->loggedOutView();
        QVERIFY(!view->isShowingAppManagementRecovery());
        const QJsonObject reply = m_control->call(
            QStringLiteral("control.event"),
            {{QStringLiteral("delegate"), QStringLiteral("appManagementRecovery")},
             {QStringLiteral("callback"), QStringLiteral("recoveryStateDidChange")},
             {QStringLiteral("params"), QJsonObject{{QStringLiteral("state"), 1}}},
             {QStringLiteral("changes"), QJsonObject{{QStringLiteral("appManagementRecoveryState"), 1}}}});
        QVERIFY2(reply.contains(QLatin1String("result")), QJsonDocument(reply).toJson().constData());
        QVERIFY(waitFor([&] { return view->isShowingAppManagementRecovery(); }));
        QVERIFY(view->recoveryBannerView());
        QCOMPARE(view->recoveryBannerView()->titleLabel()->text(),
                 QStringLiteral("Further steps are needed"));
        QCOMPARE(view->signInButton()->text(), QAUIStatusLoggedOutView::recoveryButtonTitle);
    }
};

QTEST_MAIN(TestSignedOutWithSim)
#include "test_signedout_sim.moc"
