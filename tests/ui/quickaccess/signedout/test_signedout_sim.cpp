// The signed-out quick-access window in the tray application's real composition (this process)
// against the stand-in daemon (kestrovad-sim --control): a login error shows a banner, a sign-in
// started from the window ends in the signed-in stack, and the recovery banner follows the
// daemon's recovery state.

#include "SimHarness.h"
#include "SimTray.h"

#include "app/AppDelegate.h"
#include "app/TrayComposition.h"
#include "platform/daemonlink/types/ZQError.h"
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
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kLimitMs = 20000;

} // namespace

class TestSignedOutWithSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    ::QAUIMenuWindowController *window() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QAUILoggedOutViewController *signedOut() const { return window()->loggedOutController(); }
    bool waitFor(const std::function<bool()> &condition) { return m_tray->waitFor(condition, kLimitMs); }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(window());
        QVERIFY(!m_tray->model().isLoggedIn());
        // The launch's own navigation runs just after connecting: a first start routes the window
        // to the onboarding.
        QVERIFY(waitFor([this] {
            return window()->contentViewController()->objectName() ==
                   QLatin1String("QAUIOnBoardingPageViewController");
        }));
    }

    void cleanupTestCase()
    {
        if (m_tray && m_tray->started() && window())
            window()->close();
        m_tray.reset();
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
        const QJsonObject reply = m_tray->control().call(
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
        QVERIFY(waitFor([this] { return m_tray->control().requests(QStringLiteral("login")).size() == 1; }));

        QVERIFY2(m_tray->completeBrowserSignIn(), m_tray->sim().log().constData());
        QVERIFY(waitFor([&] { return m_tray->model().isLoggedIn(); }));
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
        const QJsonObject reply = m_tray->control().call(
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
