// Signing in again after the session ended, in the tray's real composition against the stand-in
// daemon, in the order the running application hears the daemon's callbacks and the browser's
// hand-back (every sign-in here is a browser sign-in completed through the callback URL):
// - after an idle sign-out (a first, a second one) or a revoked session, a sign-in from the panel,
//   from the sign-in window or from it once its banner is closed completes at the first try;
// - a sign-in the daemon refuses while the sign-in window is on screen leaves that window on
//   screen with its banner, and no panel opens over it;
// - a sign-out the application asks for while the next sign-in is under way is carried out.

#include "SimTray.h"
#include "support/LogCapture.h"

#include "app/AppDelegate.h"
#include "app/TrayComposition.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "services/idlesignoutservice/IdleSignoutService.h"
#include "services/servicelayer/ServiceLayer.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Case = AuthentificationEntityState::Case;

// Localization keys: the idle sign-out's title, the revoked session's, the login error's.
constexpr int kIdleTitle = 364, kRevokedTitle = 27, kLoginErrorTitle = 11;
const QString kAborted = QStringLiteral("Login attempt aborted");
const QString kNavigateOnLogout = QStringLiteral("AppNavigatorUI: Navigate for logout...");

QJsonObject withIdleSignOut(QJsonObject settings)
{
    QJsonObject idle = settings.value(QLatin1String("signOutOnIdleConfig")).toObject();
    idle.insert(QStringLiteral("signOutOnIdleEnabled"), true);
    idle.insert(QStringLiteral("idleTimeoutMinutes"), 60);
    settings.insert(QStringLiteral("signOutOnIdleConfig"), idle);
    return settings;
}

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

} // namespace

class TestSignInAgain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logs;
    std::unique_ptr<LogCapture> m_log;
    // One composition for the run: the rows of a table follow one another on it.
    std::unique_ptr<SimTray> m_tray;
    // Sign-in pages the daemon logged that were followed already.
    int m_pagesFollowed = 0;

    AuthServiceUI &auth() const { return *m_tray->composition().authService(); }
    Case authCase() const { return auth().authentificationEntityState().kind(); }
    int requestsOf(const QString &method) const { return int(m_tray->control().requests(method).size()); }
    int countLines(const QString &message) const
    {
        const QStringList lines = m_log->lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&message](const QString &line) { return line.contains(message); }));
    }
    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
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
    bool settled() const
    {
        return m_tray->waitFor([this] { return m_tray->settled(); });
    }

    // The tray menu's sign-in item: the sign-in window opens, drawn.
    bool openSignInWindow()
    {
        // The menu can take the sign-out a moment after the application has settled.
        QAction *item = nullptr;
        const bool shown = m_tray->waitFor([&] {
            QMenu *menu = m_tray->composition().tray()->dockMenu();
            item = nullptr;
            for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
                if (action->objectName() == QLatin1String("signInItem") && action->isVisible())
                    item = action;
            }
            return item != nullptr;
        });
        if (!shown)
            return false;
        item->trigger();
        return m_tray->waitFor([this] { return signInWindow()->isVisible() && signInContent(); }) &&
               settled();
    }

    // The user's sign-in tap on one road; the browser opens the daemon's page.
    bool tapSignIn(const QString &road)
    {
        if (road == QLatin1String("panel")) {
            m_tray->composition().tray()->openStatusBarWindow();
            if (!m_tray->waitFor([] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }) ||
                !settled())
                return false;
            QAbstractButton *button = nullptr;
            for (QAbstractButton *candidate :
                 panel()->loggedOutController()->findChildren<QAbstractButton *>()) {
                if (candidate->objectName().compare(QLatin1String("signInButton"), Qt::CaseInsensitive) ==
                        0 &&
                    candidate->isVisible())
                    button = candidate;
            }
            if (!button)
                return false;
            button->click();
            return true;
        }
        if (!openSignInWindow())
            return false;
        if (road == QLatin1String("window, banner closed")) {
            AuthErrorView *banner = signInContent()->errorView();
            auto *close = banner->findChild<QAbstractButton *>(QStringLiteral("errorCloseButton"));
            if (!banner->isVisible() || !close)
                return false;
            close->click();
            if (banner->isVisible())
                return false;
        }
        signInContent()->signInButton()->click();
        return true;
    }

    // The browser's hand-back of the sign-in started last: the page the daemon logged for it is
    // followed and its callback URL handed to the application, as the URL handler does.
    bool handBack()
    {
        const QRegularExpression logged(QStringLiteral("open this page to sign in: (\\S+)"));
        QUrl page;
        if (!m_tray->waitFor([&] {
                QStringList pages;
                QRegularExpressionMatchIterator it =
                    logged.globalMatch(QString::fromUtf8(m_tray->sim().log()));
                while (it.hasNext())
                    pages << it.next().captured(1);
                if (pages.size() <= m_pagesFollowed)
                    return false;
                page = QUrl(pages.at(m_pagesFollowed));
                return true;
            }))
            return false;
        ++m_pagesFollowed;
        const QUrl callback = followSignInPage(page);
        if (!callback.isValid() || callback.isEmpty())
            return false;
        m_tray->delegate().handleCallbackURL(callback.toString(QUrl::FullyEncoded));
        return true;
    }

    // One browser sign-in on the road, completed at the first try.
    void signInThrough(const QString &road)
    {
        m_log->mark();
        const int handedOver = requestsOf(u"externalAuthSuccess"_qs);
        QVERIFY(tapSignIn(road));
        QVERIFY(handBack());
        QVERIFY(m_tray->waitFor([&] { return requestsOf(u"externalAuthSuccess"_qs) == handedOver + 1; }));
        QVERIFY(
            m_tray->waitFor([&] { return m_tray->model().isLoggedIn() && authCase() == Case::sdpAuthDone; }));
        QVERIFY(settled());
        QCOMPARE(countLines(kAborted), 0);
    }

    void ensureSignedIn()
    {
        if (!m_tray->model().isLoggedIn())
            signInThrough(u"window"_qs);
    }

    void ensureSignedOut()
    {
        if (m_tray->model().isLoggedIn()) {
            auth().performLogout();
            QVERIFY(m_tray->waitFor(
                [&] { return !m_tray->model().isLoggedIn() && authCase() == Case::unauthorised; }));
        }
        QVERIFY(settled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_logs.path(), QStringLiteral("signin-again"));
        m_tray = std::make_unique<SimTray>([](QJsonObject &scenario) {
            QJsonObject state = scenario.value(QLatin1String("state")).toObject();
            state.insert(QStringLiteral("settings"),
                         withIdleSignOut(state.value(QLatin1String("settings")).toObject()));
            scenario.insert(QStringLiteral("state"), state);
        });
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase() { m_tray.reset(); }

    void init()
    {
        signInWindow()->close();
        m_tray->navigator().hideQAUI();
        QVERIFY(settled());
    }

    // The rows run in order on one tray: a second idle sign-out, and a revoked session after an
    // idle sign-out, are among them.
    void signInAgainAfterTheSessionEnds_data()
    {
        QTest::addColumn<QString>("end"); // idle, revoked
        QTest::addColumn<QString>("road");
        QTest::newRow("idle, panel") << u"idle"_qs << u"panel"_qs;
        QTest::newRow("idle again, sign-in window") << u"idle"_qs << u"window"_qs;
        QTest::newRow("idle, sign-in window with its banner closed")
            << u"idle"_qs << u"window, banner closed"_qs;
        QTest::newRow("revoked after idle, panel") << u"revoked"_qs << u"panel"_qs;
        QTest::newRow("revoked, sign-in window") << u"revoked"_qs << u"window"_qs;
        QTest::newRow("idle after revoked, sign-in window") << u"idle"_qs << u"window"_qs;
    }

    void signInAgainAfterTheSessionEnds()
    {
        QFETCH(QString, end);
        QFETCH(QString, road);
        ensureSignedIn();
        if (QTest::currentTestFailed())
            return;
        m_tray->navigator().hideQAUI();
        QVERIFY(settled());

        if (end == QLatin1String("idle")) {
            auto *service = dynamic_cast<IdleSignoutService *>(ServiceLayer::shared().idleSignoutService());
            QVERIFY(service);
            service->handleIdleTimeout();
        } else {
            QVERIFY(m_tray->call(u"control.endSession"_qs, {{u"reason"_qs, 5}}));
        }
        QVERIFY(m_tray->waitFor([&] { return !m_tray->model().isLoggedIn(); }));
        // The daemon's state (signed out) and its reason (the session's end) come in two frames: the
        // note may follow the sign-out a moment later, on a busy machine after the first has settled.
        const QString note = text(end == QLatin1String("idle") ? kIdleTitle : kRevokedTitle);
        QVERIFY(m_tray->waitFor([&] { return auth().authentificationEntityState().title() == note; }));
        QVERIFY(settled());
        // The note that says why stays until the user signs in.
        QCOMPARE(auth().authentificationEntityState().title(), note);

        signInThrough(road);
    }

    // The daemon refuses a sign-in while the sign-in window is on screen (the window is open
    // before the refusal comes): the window stays, with its banner, and no panel opens over it.
    void refusedSignInKeepsTheSignInWindow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("login error, posture check (46)") << u"loginError"_qs;
        QTest::newRow("posture check failed") << u"posture"_qs;
    }

    void refusedSignInKeepsTheSignInWindow()
    {
        QFETCH(QString, road);
        ensureSignedOut();
        QVERIFY(openSignInWindow());
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);

        QString title;
        if (road == QLatin1String("loginError")) {
            const ZQError refused =
                ZQError::fromStatus(46, u"Device posture check failed"_qs, std::nullopt, u"SDP"_qs);
            QVERIFY(m_tray->sendEvent(u"login"_qs, u"onLoginError"_qs, {{u"error"_qs, refused.toJson()}}));
            title = text(kLoginErrorTitle);
        } else {
            title = u"Device check failed"_qs;
            auth().showDPCCheckFailed(title, u"Your device does not meet the requirements."_qs);
        }
        QVERIFY(m_tray->waitFor([&] { return authCase() == Case::dpcCheckFailed; }));
        QCOMPARE(auth().authentificationEntityState().title(), title);
        QVERIFY(settled());

        QVERIFY(signInWindow()->isVisible());
        QVERIFY(signInContent()->errorView()->isVisible());
        QCOMPARE(signInContent()->errorView()->title(), title);
        QVERIFY(signInContent()->signInButton()->isVisible());
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        QVERIFY(!panel()->window()->isVisible());
    }

    // After a session the daemon ended, a sign-out the application asks for while the next
    // sign-in is under way (the daemon's account expiry) signs out, leaves the signed-in UI and
    // takes the sign-in window off "signing in".
    void signOutDuringTheNextSignIn_data()
    {
        QTest::addColumn<QString>("via"); // the road the session's end takes
        QTest::newRow("session ended on the login road") << u"login"_qs;
        QTest::newRow("session ended on the data-loading road") << u"dataLoading"_qs;
    }

    void signOutDuringTheNextSignIn()
    {
        QFETCH(QString, via);
        ensureSignedIn();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_tray->call(u"control.endSession"_qs, {{u"reason"_qs, 5}, {u"via"_qs, via}}));
        // The note comes with the session's end, a frame after the sign-out's state.
        QVERIFY(m_tray->waitFor([&] {
            return !m_tray->model().isLoggedIn() &&
                   auth().authentificationEntityState().title() == text(kRevokedTitle);
        }));
        QVERIFY(settled());

        // The next sign-in: the daemon takes the token but has not finished when the sign-out comes.
        QVERIFY(m_tray->call(u"control.overrideReply"_qs,
                             {{u"method"_qs, u"externalAuthSuccess"_qs}, {u"result"_qs, QJsonObject()}}));
        const int handedOver = requestsOf(u"externalAuthSuccess"_qs);
        QVERIFY(tapSignIn(u"window"_qs));
        QVERIFY(handBack());
        QVERIFY(m_tray->waitFor([&] { return requestsOf(u"externalAuthSuccess"_qs) == handedOver + 1; }));
        QVERIFY(m_tray->sendEvent(u"login"_qs, u"onExtendedAuthSucceed"_qs));
        QVERIFY(m_tray->waitFor([&] { return authCase() == Case::webAuthPassed; }));
        QVERIFY(settled());

        m_log->mark();
        const int signOuts = requestsOf(u"logout"_qs);
        QVERIFY(m_tray->sendEvent(u"login"_qs, u"onAccountExpired"_qs));
        QVERIFY(m_tray->waitFor([&] { return requestsOf(u"logout"_qs) == signOuts + 1; }));
        // The stand-in holds no half-made session to end (it refuses a sign-out while nobody is
        // signed in): the test answers as a daemon amid a sign-in does.
        QVERIFY(m_tray->sendEvent(u"login"_qs, u"onLogoutFinished"_qs));
        QVERIFY(m_tray->waitFor([&] { return authCase() == Case::unauthorised; }));
        QVERIFY(settled());
        QCOMPARE(countLines(kNavigateOnLogout), 1);
        QVERIFY(!m_tray->model().isLoggedIn());
        // The sign-in window, opened again, offers the sign-in.
        QVERIFY(openSignInWindow());
        QVERIFY(!signInContent()->loaderAnimationView()->isVisible());
        QVERIFY(signInContent()->signInButton()->isVisible());
        signInWindow()->close();

        // And the user signs in again from there.
        signInThrough(u"window"_qs);
    }
};

QTEST_MAIN(TestSignInAgain)
#include "test_signin_again_sim.moc"
