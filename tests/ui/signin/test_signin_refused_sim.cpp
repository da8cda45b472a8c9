// Refused sign-ins and the tenant-awareness look, in the tray's real composition against the
// stand-in daemon, in the order the running application hears the daemon and the browser's
// hand-back:
// - the daemon refuses a sign-in for the device's posture, the user closes the banner and signs in
//   again (the daemon takes the hand-back but has not finished) and the daemon refuses again: the
//   banner shows again, in the sign-in window and in the tenant-awareness window; so does a
//   refusal repeated without a sign-in in between;
// - tenant awareness turned on while the sign-in window is on screen: the tenant-awareness window
//   takes its place, on screen, where it stood, titled as the sign-in window is, and starts the
//   single sign-on where it is available;
// - after the refusals, a sign-in through the hand-back completes; so does one after a sign-out.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "shared/GlobalConstants.h"
#include "states/DaemonModel.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"
#include "ui/tray/MenuService.h"

#include "support/LogCapture.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <QWindow>

#include <algorithm>

namespace {

using Case = AuthentificationEntityState::Case;

// Localization key: the login error's title.
constexpr int kLoginErrorTitle = 11;

QString loginErrorTitle()
{
    return linguaset::Localizer::shared().text(kLoginErrorTitle);
}

} // namespace

class TestSignInRefused : public QObject
{
    Q_OBJECT

    // One composition for the run: the cases follow one another on it.
    std::unique_ptr<SimTray> m_tray;
    QTemporaryDir m_logs;
    std::unique_ptr<LogCapture> m_log;

    // Framed by the window manager, where one runs (offscreen a window has no frame): the window on
    // screen has its decorations. Its frame is then the controller's frame(), not the widget's
    // (which can hold one read while the frame was still being built, until the window moves).
    static bool framed(appnav::FullUIBaseWindowController *controller)
    {
        return QGuiApplication::platformName() != QLatin1String("xcb") || controller->isFramed();
    }

    // The window's frame, as the widget has it and as the window on screen has it.
    static QString frameState(appnav::FullUIBaseWindowController *controller)
    {
        QWidget *window = controller->window();
        const QRect widgetFrame = window->frameGeometry();
        const QRect frame = controller->frame();
        const QWindow *handle = window->windowHandle();
        return u"frame %1,%2 %3x%4 (the widget's %5,%6 %7x%8), %9, %10"_qs.arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(widgetFrame.x())
            .arg(widgetFrame.y())
            .arg(widgetFrame.width())
            .arg(widgetFrame.height())
            .arg(handle && handle->isExposed() ? u"exposed"_qs : u"not exposed"_qs)
            .arg(controller->isPlacing() ? u"placing"_qs : u"placed"_qs);
    }

    AuthServiceUI &auth() const { return *m_tray->composition().authService(); }
    Case authCase() const { return auth().authentificationEntityState().kind(); }
    int requestsOf(const QString &method) const { return int(m_tray->control().requests(method).size()); }
    bool settled() const
    {
        return m_tray->waitFor([this] { return m_tray->settled(); });
    }
    appnav::FullUIBaseWindowController *signInWindow() const
    {
        return m_tray->navigator().authWindowController();
    }
    AuthWelcomeController *signInContent() const
    {
        auto *content = dynamic_cast<appnav::SignInWindowContent *>(signInWindow()->contentViewController());
        return content ? content->screen() : nullptr;
    }
    appnav::FullUIBaseWindowController *tenantWindow() const
    {
        return m_tray->navigator().fullUITenantAwarenessWindowController();
    }
    ::FullUITenantAwarenessViewController *tenantContent() const
    {
        return dynamic_cast<::FullUITenantAwarenessViewController *>(tenantWindow()->contentViewController());
    }
    ::TenantAwarenessHomeSubController *tenantHome() const
    {
        return dynamic_cast<::TenantAwarenessHomeSubController *>(
            m_tray->navigator().tenantAwarenessController());
    }

    // The daemon refuses the sign-in for the device's posture.
    bool refuse()
    {
        const ZQError refused =
            ZQError::fromStatus(46, u"Device posture check failed"_qs, std::nullopt, u"SDP"_qs);
        return m_tray->sendEvent(u"login"_qs, u"onLoginError"_qs, {{u"error"_qs, refused.toJson()}});
    }

    // The banner of the window in use (the sign-in window or the tenant-awareness one) shows the
    // refusal, in the window on screen, and no panel opens over it.
    bool refusalShown(const QString &look)
    {
        const bool shown = m_tray->waitFor([&] {
            if (authCase() != Case::dpcCheckFailed)
                return false;
            if (look == QLatin1String("sign-in"))
                return signInWindow()->isVisible() && signInContent()->errorView()->isVisible() &&
                       signInContent()->errorView()->title() == loginErrorTitle();
            return tenantWindow()->isVisible() && tenantContent()->errorView()->isVisible() &&
                   tenantContent()->errorView()->titleField()->text() == loginErrorTitle();
        });
        return shown && settled() && !appnav::QuickAccessWindowScreen::isQAUIWindowShown;
    }

    // ✕ on the banner of the window in use.
    bool closeBanner(const QString &look)
    {
        QWidget *banner = look == QLatin1String("sign-in")
                              ? static_cast<QWidget *>(signInContent()->errorView())
                              : tenantContent()->errorView();
        auto *close = banner->findChild<QAbstractButton *>(u"errorCloseButton"_qs);
        if (!close || !banner->isVisible())
            return false;
        close->click();
        return !banner->isVisible();
    }

    // The sign-in button of the window in use.
    void tapSignIn(const QString &look)
    {
        if (look == QLatin1String("sign-in"))
            signInContent()->signInButton()->click();
        else
            tenantHome()->signInButton()->click();
    }

    // A sign-in the browser hands back, which the daemon takes without finishing it.
    void signInLeftUnfinished(const QString &look)
    {
        QVERIFY(m_tray->call(u"control.overrideReply"_qs,
                             {{u"method"_qs, u"externalAuthSuccess"_qs}, {u"result"_qs, QJsonObject()}}));
        const int handedOver = requestsOf(u"externalAuthSuccess"_qs);
        tapSignIn(look);
        QVERIFY2(m_tray->completeBrowserSignIn(), m_tray->sim().log().constData());
        QVERIFY(m_tray->waitFor([&] { return requestsOf(u"externalAuthSuccess"_qs) == handedOver + 1; }));
        QVERIFY(settled());
    }

    // A sign-in from the window in use through the browser's hand-back completes; a sign-out,
    // and the next one completes too.
    void signInTwice(const QString &look)
    {
        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_tray->waitFor([&] {
                return (look == QLatin1String("sign-in") ? signInWindow() : tenantWindow())->isVisible();
            }));
            const int handedOver = requestsOf(u"externalAuthSuccess"_qs);
            tapSignIn(look);
            QVERIFY2(m_tray->completeBrowserSignIn(), m_tray->sim().log().constData());
            QVERIFY(m_tray->waitFor([&] { return requestsOf(u"externalAuthSuccess"_qs) == handedOver + 1; }));
            QVERIFY(m_tray->waitFor(
                [&] { return m_tray->model().isLoggedIn() && authCase() == Case::sdpAuthDone; }));
            QVERIFY(settled());
            auth().performLogout();
            QVERIFY(m_tray->waitFor(
                [&] { return !m_tray->model().isLoggedIn() && authCase() == Case::unauthorised; }));
            QVERIFY(settled());
            m_tray->navigator().hideQAUI();
            m_tray->navigator().openAuthWindow(false);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_logs.path(), u"signin-refused"_qs);
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());
        QVERIFY(settled());
    }

    void cleanupTestCase() { m_tray.reset(); }

    // The sign-in window: refused, banner closed, signed in again unfinished, refused again.
    void aSecondRefusalShowsInTheSignInWindow()
    {
        m_tray->navigator().openAuthWindow(false);
        QVERIFY(m_tray->waitFor([this] { return signInWindow()->isVisible() && signInContent(); }));
        QVERIFY(settled());

        QVERIFY(refuse());
        QVERIFY(refusalShown(u"sign-in"_qs));
        QVERIFY(closeBanner(u"sign-in"_qs));
        signInLeftUnfinished(u"sign-in"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(refuse());
        QVERIFY(refusalShown(u"sign-in"_qs));

        // The note on screen blocks no sign-in.
        signInTwice(u"sign-in"_qs);
    }

    // Tenant awareness turned on while the sign-in window is on screen, away from the centre: the
    // tenant-awareness window takes its place and its title.
    void tenantAwarenessTakesTheSignInWindowsPlace()
    {
        QVERIFY(m_tray->waitFor([this] { return signInWindow()->isVisible(); }));
        QVERIFY(settled());
        QWidget *signIn = signInWindow()->window();
        QVERIFY(QTest::qWaitForWindowExposed(signIn));
        // The window manager has framed it and its centring is over: a move now is the user's, and
        // its frame is where it goes.
        QVERIFY2(m_tray->waitFor([&] { return framed(signInWindow()) && !signInWindow()->isPlacing(); }),
                 qPrintable(frameState(signInWindow())));
        const QRect area = signIn->screen()->availableGeometry();
        const QPoint moved = area.topLeft() + QPoint(40, 30);
        // Moved by its frame, as a user drags it.
        signIn->windowHandle()->setFramePosition(moved);
        QVERIFY2(m_tray->waitFor(
                     [&] { return framed(signInWindow()) && signInWindow()->frame().topLeft() == moved; }),
                 qPrintable(frameState(signInWindow())));
        const QPoint stood = signInWindow()->frame().center();

        // Where single sign-on is available (fast login is not and its start is not suppressed),
        // the new look's window starts it, as every open of the sign-in window does (here it stops
        // at once: the organisation's sign-on names no tenant).
        m_log->mark();
        const QJsonObject sso{
            {u"isSSOEnabled"_qs, true}, {u"clientId"_qs, QString()}, {u"tenant"_qs, QString()}};
        QVERIFY(m_tray->sendEvent(
            u"remoteUI"_qs, u"onTenantAwarenessStatusChanged"_qs, {{u"enabled"_qs, true}},
            {{u"shouldStartTenantAwarenessOnLaunch"_qs, true}, {u"ssoFeatureData"_qs, sso}}));
        QVERIFY2(m_tray->waitFor([this] {
            return m_log->contains(u"[SSO/UI] SSO available, forcing FullUI for MSAL"_qs) &&
                   m_log->contains(u"[SSO/UI] Failed to create MSAL service (invalid tenant?)"_qs);
        }),
                 qPrintable(m_log->lines().filter(u"SSO"_qs).join(u'\n')));
        QVERIFY(m_tray->waitFor([this] {
            return m_tray->navigator().authWindowAppearance() ==
                   appnav::AuthWindowAppearance::tenantAwareness;
        }));
        QVERIFY(m_tray->waitFor([this] { return tenantWindow()->isVisible(); }));
        QVERIFY(settled());
        QVERIFY(!signInWindow()->isVisible());
        QVERIFY(tenantWindow()->isVisible());
        QCOMPARE(m_tray->navigator().currentWindowController(), tenantWindow());

        // Where the sign-in window stood: its centre there, moved only as far as the screen's area
        // needs (the title bar within it); it stays there once the window manager has framed it.
        QWidget *tenant = tenantWindow()->window();
        QVERIFY(QTest::qWaitForWindowExposed(tenant));
        const auto offPlace = [&] {
            const QRect frame = tenantWindow()->frame();
            QRect expected(QPoint(), frame.size());
            expected.moveCenter(stood);
            expected.moveLeft(
                std::max(area.left(), std::min(expected.left(), area.right() + 1 - frame.width())));
            expected.moveTop(
                std::max(area.top(), std::min(expected.top(), area.bottom() + 1 - frame.height())));
            return (frame.topLeft() - expected.topLeft()).manhattanLength();
        };
        const auto where = [&]() -> QString {
            const QRect frame = tenantWindow()->frame();
            return u"frame %1,%2 %3x%4, %5 px off, the sign-in window's centre at %6,%7"_qs.arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(offPlace())
                .arg(stood.x())
                .arg(stood.y());
        };
        QVERIFY2(m_tray->waitFor([&] {
            return framed(tenantWindow()) && !tenantWindow()->isPlacing() && offPlace() <= 2;
        }),
                 qPrintable(where()));
        QVERIFY2(area.contains(tenantWindow()->frame().topLeft()), qPrintable(where()));
        QVERIFY(m_tray->setState({{u"ssoFeatureData"_qs, QJsonObject{{u"isSSOEnabled"_qs, false}}}}));

        // Titled as the sign-in window: the product's name, not an interface file's.
        QCOMPARE(tenant->windowTitle(), GlobalConstants::appProductName());
        QCOMPARE(tenant->windowTitle(), signIn->windowTitle());
    }

    // The tenant-awareness window: refused, banner closed, signed in again unfinished, refused
    // again; then a refusal repeated with no sign-in in between.
    void aSecondRefusalShowsInTheTenantAwarenessWindow()
    {
        QVERIFY(
            m_tray->waitFor([this] { return tenantWindow()->isVisible() && tenantHome()->signInButton(); }));
        QVERIFY(refuse());
        QVERIFY(refusalShown(u"tenant"_qs));
        QVERIFY(closeBanner(u"tenant"_qs));
        signInLeftUnfinished(u"tenant"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(refuse());
        QVERIFY(refusalShown(u"tenant"_qs));

        QVERIFY(closeBanner(u"tenant"_qs));
        QVERIFY(refuse());
        QVERIFY(refusalShown(u"tenant"_qs));

        signInTwice(u"tenant"_qs);
    }
};

QTEST_MAIN(TestSignInRefused)
#include "test_signin_refused_sim.moc"
