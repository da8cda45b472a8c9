/*
 * Drives a DaemonStateAdapter through its login callbacks and checks the auth state it leaves, the
 * effects it causes and the lines it logs. A Fixture surrounds the adapter with doubles that write
 * into one shared Journal, so effects on different neighbours can be compared as a single ordered
 * list. The link state set through setLinkState is global to the run: the adapter reads it on
 * creation and again in some callbacks, so a test must set it before the step that depends on it.
 * Effects meant for the main thread are queued, and drainMain() has to run before the state or the
 * journal is checked. The single sign-on failure notifier is tested by itself at the end, against
 * its own queue.
 */
#include "StateDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonStateAdapter.h"
#include "states/GUIAppStateManager.h"
#include "states/LoginErrorCodes.h"
#include "states/QAUISSOFailureNotifier.h"

#include <QtTest>

#include <thread>

// Lets QtTest keep AuthState values in data table columns and hand them back through QFETCH. The
// macro has to stand at global scope, which is why it comes before the unnamed namespace.
Q_DECLARE_METATYPE(AuthState)

namespace {

// Message and code string are both derived from the number, so expected strings can be written by
// hand: code 5 gives the message "daemon error 5" and the code "E5". The first shows up in state
// entries and log lines, the second in the analytics parameters.
ZQError daemonError(int code)
{
    return ZQError::fromStatus(code, QStringLiteral("daemon error %1").arg(code),
                               QStringLiteral("E%1").arg(code));
}

// A refused login callback URL, as the application raises it.
ZQError callbackURLError(int type)
{
    // The domain is what tells this error from a daemon error with the same number. Type 5 here
    // must not raise the renewal notification that daemonError(5) raises while signed in.
    return ZQError(type, false, QString(LoginErrorCodes::callbackURLErrorDomain));
}

// Expected notification texts come from the same localizer at run time, so the tests hold for
// whatever language is active and don't break when a translation is reworded.
QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// Builds the journal entry expected for a posted notification, with category, title and body
// joined by bars. A wrong text key therefore fails the comparison just as a wrong category does.
QString notified(const QString &category, int titleKey, int bodyKey)
{
    return QStringLiteral("notify(%1|%2|%3)").arg(category, text(titleKey), text(bodyKey));
}

// Runs the work queued on the main thread, including work that queued more.
void drainMain()
{
    // Queued work may post further work, so one pass isn't relied on; five bounds the loop if
    // something keeps reposting. Just queued calls are delivered here: timers don't fire and
    // deferred deletes don't run.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Calls one login callback, named as in the test tables: "<callback>" or "<callback>:<argument>".
void invoke(DaemonStateAdapter &adapter, const QString &call)
{
    // Splits at the first colon only. For "onRefreshTokenExpirationReceived:2024-06-02T08:00:00Z"
    // the name ends before the date and the argument keeps the colons of its time part.
    const QString name = call.section(u':', 0, 0);
    // Empty when the call has no colon. The numeric callbacks would then get 0 from toInt(), while
    // the refresh token callback turns an empty argument into "no date".
    const QString argument = call.section(u':', 1);
    if (name == u"onExtendedAuthSucceed")
        adapter.onExtendedAuthSucceed();
    else if (name == u"onLoginError")
        adapter.onLoginError(daemonError(argument.toInt()));
    else if (name == u"onAccountExpired")
        adapter.onAccountExpired();
    else if (name == u"onLogoutFinished")
        adapter.onLogoutFinished();
    else if (name == u"onDPCResultChanged")
        adapter.onDPCResultChanged(DPCResult{DPCComplianceStatus(argument.toInt()), {}, {}});
    else if (name == u"onSWGConfigValidationStarted")
        adapter.onSWGConfigValidationStarted();
    else if (name == u"onSwgConfigVerificationFailed")
        adapter.onSwgConfigVerificationFailed();
    else if (name == u"onSWGStatusChanged")
        adapter.onSWGStatusChanged();
    else if (name == u"onExtendedAuthFailed")
        adapter.onExtendedAuthFailed(daemonError(argument.toInt()));
    else if (name == u"onExtendedAuthFailedCallbackURL")
        adapter.onExtendedAuthFailed(callbackURLError(argument.toInt()));
    else if (name == u"onDeviceRegisterStart")
        adapter.onDeviceRegisterStart();
    else if (name == u"onLoginSuccess")
        adapter.onLoginSuccess();
    else if (name == u"onSDPLoginStarted")
        adapter.onSDPLoginStarted();
    else if (name == u"onSDPLoginSuccess")
        adapter.onSDPLoginSuccess();
    else if (name == u"onSDPLoginError")
        adapter.onSDPLoginError(daemonError(argument.toInt()));
    else if (name == u"onSDPDropped")
        adapter.onSDPDropped();
    else if (name == u"onSDPClosed")
        adapter.onSDPClosed();
    else if (name == u"onDaemonStateChanged")
        adapter.onDaemonStateChanged();
    else if (name == u"onDaemonReconnected")
        adapter.onDaemonReconnected();
    else if (name == u"onRefreshTokenExpirationReceived")
        adapter.onRefreshTokenExpirationReceived(
            argument.isEmpty() ? std::nullopt : std::optional(QDateTime::fromString(argument, Qt::ISODate)));
    else if (name == u"onSessionExpiryNotice")
        adapter.onSessionExpiryNotice(300, QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC));
    else if (name == u"onSessionTimeout")
        adapter.onSessionTimeout(argument.toInt());
    else if (name == u"onSSOReLoginRequired")
        adapter.onSSOReLoginRequired();
    else if (name == u"onSessionRenewalFailed")
        adapter.onSessionRenewalFailed();
    else
        QFAIL(qPrintable(u"unknown callback "_qs + name));
}

// Holds the two link values that decide whether the adapter treats the user as signed in. The
// status travels as its integer value, as the link's JSON expects a number there.
QJsonObject linkState(bool loggedIn, DPCComplianceStatus status)
{
    return {{QStringLiteral("isLoggedIn"), loggedIn}, {QStringLiteral("dpcComplianceStatus"), int(status)}};
}

} // namespace

// Runs the adapter tests on the main thread, with two of them calling in from a second thread that
// stands for the daemon link. The environment and the log are shared by the run, while adapter
// tests build a fresh Fixture so that no state or journal entry carries over.
class TestDaemonStateAdapter : public QObject
{
    Q_OBJECT

private:
    // Declared before m_log because the log is kept in a directory of this environment. Members
    // are destroyed in reverse order, so the capture ends before the environment goes.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

    // Owns one adapter and its doubles. The neighbour lambdas made in start() capture this
    // object's address, so a Fixture must stay where it was created and must not be copied or
    // moved while its adapter can still call them.
    struct Fixture
    {
        // Comes first because the doubles below are constructed with a reference or pointer to it,
        // and being first it is also destroyed after them.
        Journal journal;
        std::shared_ptr<GUIAppStateManager> manager = std::make_shared<GUIAppStateManager>();
        std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>(journal);
        std::shared_ptr<FakeCoordinator> coordinator = std::make_shared<FakeCoordinator>(journal);
        std::shared_ptr<FakeSSOFailureNotifier> ssoNotifier =
            std::make_shared<FakeSSOFailureNotifier>(journal);
        std::shared_ptr<RecordingNotifications> notifications =
            std::make_shared<RecordingNotifications>(journal);
        FakeAuthServiceUI authServiceUI{journal};
        FakeNavigator navigator{journal};
        // Both flags are read each time the adapter asks for the neighbour, not once in start().
        // Setting one to false makes the lookup return null, as in an application where that part
        // isn't there.
        bool hasNavigator = true;
        bool hasAuthServiceUI = true;
        std::shared_ptr<RecordingObserver> observer =
            std::make_shared<RecordingObserver>(&journal, u"state"_qs);
        // Null until start() has run. Declared last, so the fixture drops its reference to the
        // adapter before the doubles that the adapter calls are destroyed.
        std::shared_ptr<DaemonStateAdapter> adapter;

        // Makes the adapter (which synchronises the state), then sets the given state and starts
        // recording.
        void start(std::optional<AuthState> initial = std::nullopt)
        {
            // The UI service and the navigator are passed as lookups returning plain pointers, so
            // the adapter has to cope with a null result on any call. The notifications double is
            // passed as a shared pointer instead.
            DaemonStateAdapter::Neighbours neighbours;
            neighbours.authServiceUI = [this]() -> AuthServiceUIDaemonEvents * {
                return hasAuthServiceUI ? &authServiceUI : nullptr;
            };
            neighbours.appNavigator = [this]() -> AppNavigatorStateRoutes * {
                return hasNavigator ? &navigator : nullptr;
            };
            neighbours.notifications = notifications;
            // Creation reads the current link state, so a test that cares about the first state
            // must call setLinkState before start().
            adapter = DaemonStateAdapter::create(manager, analytics, coordinator, ssoNotifier, neighbours);
            // Has to follow create(), whose synchronisation would otherwise overwrite the wanted
            // state. Without a value the synchronised state stays in place, which the initial
            // state tests rely on.
            if (initial)
                manager->setCurrentState(GUIAppState(*initial));
            // The observer joins after the initial state is set and the journal is cleared after
            // that, so nothing caused by the setup shows up among the effects of the callback
            // under test.
            manager->addObserver(observer);
            journal.clear();
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("states"));
    }

    // QtTest calls this before each test function and again before each data row. Since the link
    // state is global, resetting it to signed out and pending keeps one row's values from reaching
    // the next row's create().
    void init()
    {
        setLinkState(linkState(false, DPCComplianceStatus::pending));
        m_log->mark();
    }

    void initialState_data()
    {
        // Signed in gives an authenticated state unless the status is 2, non-compliant; pending
        // (0) and disabled (3) don't block it. The unknown status 9 is treated as pending, as its
        // expected log line shows. When signed out, the status doesn't matter: a compliant device
        // still starts unauthenticated.
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<AuthState>("expected");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("logged in, pending")
            << true << 0 << AuthState::authenticated()
            << u"Syncing initial auth state: authenticated (isLoggedIn: true, dpcComplianceStatus: Pending)"_qs;
        QTest::newRow("logged in, compliant")
            << true << 1 << AuthState::authenticated()
            << u"Syncing initial auth state: authenticated (isLoggedIn: true, dpcComplianceStatus: Compliant)"_qs;
        QTest::newRow("logged in, non-compliant")
            << true << 2 << AuthState::unauthenticated()
            << u"Syncing initial auth state: unauthenticated (isLoggedIn: true, dpcComplianceStatus: NonCompliant)"_qs;
        QTest::newRow("logged in, disabled")
            << true << 3 << AuthState::authenticated()
            << u"Syncing initial auth state: authenticated (isLoggedIn: true, dpcComplianceStatus: Disabled)"_qs;
        QTest::newRow("logged in, unknown status")
            << true << 9 << AuthState::authenticated()
            << u"Syncing initial auth state: authenticated (isLoggedIn: true, dpcComplianceStatus: Pending)"_qs;
        QTest::newRow("logged out")
            << false << 1 << AuthState::unauthenticated()
            << u"Syncing initial auth state: unauthenticated (isLoggedIn: false, dpcComplianceStatus: Compliant)"_qs;
    }

    // On the main thread the observers hear the synchronised state before create() returns.
    void initialState()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, status);
        QFETCH(AuthState, expected);
        QFETCH(QString, logLine);
        // Writes the raw integer instead of going through linkState(), so the row with status 9
        // reaches the adapter's own parsing without first being cast to the enum.
        setLinkState({{u"isLoggedIn"_qs, loggedIn}, {u"dpcComplianceStatus"_qs, status}});
        Fixture f;
        // Registered before start() so that it sees the loading state as well as the synchronised
        // one.
        f.manager->addObserver(f.observer);
        f.start();
        // Exactly two deliveries are expected although start() registers the same observer a
        // second time, so a repeated registration must not produce an extra call. No drainMain()
        // comes first, because on the main thread the delivery has to be synchronous.
        QCOMPARE(f.observer->received.size(), 2);
        QCOMPARE(f.observer->received.at(0).auth, AuthState::loading());
        QCOMPARE(f.observer->received.at(1).auth, expected);
        QVERIFY2(m_log->contains(logLine), qPrintable(m_log->lines().join(u'\n')));
    }

    // Each callback with the link's state: the state it leaves, and every effect in order
    // ("state:" entries are the observer's calls).
    void callbacks_data()
    {
        QTest::addColumn<QString>("callback");
        QTest::addColumn<AuthState>("initial");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<AuthState>("expected");
        QTest::addColumn<QStringList>("effects");
        // An empty text means the log isn't checked. A leading "!" turns the check round: the rest
        // of the text must not appear in the log.
        QTest::addColumn<QString>("logLine");

        const AuthState unauth = AuthState::unauthenticated();
        const AuthState authed = AuthState::authenticated();
        // Shared by the rows about states that a daemon report must not promote. It carries a
        // reason, unlike the state an expired account leaves, which prints as sessionExpired(nil).
        const AuthState expired = AuthState::sessionExpired(SDPStateReasonCodeType::sessionExpired);
        const AuthState failed = AuthState::authenticationFailed(daemonError(12));
        const QString renewal =
            notified(u"SESSION_RENEWAL_FAILED"_qs, LocalizationKey::sessionRenewalFailedNotificationTitle,
                     LocalizationKey::sessionRenewalFailedNotificationBody);

        QTest::newRow("extended auth succeeded")
            << u"onExtendedAuthSucceed"_qs << unauth << false << 0 << AuthState::authenticating()
            << QStringList{u"state:authenticating"_qs} << u"Setting auth = .authenticating"_qs;
        QTest::newRow("extended auth succeeded while signed in: notified, unchanged")
            << u"onExtendedAuthSucceed"_qs << authed << true << 1 << authed
            << QStringList{u"state:authenticated"_qs} << u"!Setting auth"_qs;
        // Code 5 while signed in means the renewal failed, so the user is notified but stays
        // signed in. The next row shows that another code, 9, sends just the analytics event.
        QTest::newRow("extended auth failed, code 5, signed in: renewal failed")
            << u"onExtendedAuthFailed:5"_qs << authed << true << 1 << authed
            << QStringList{renewal, u"analytics(0,2)"_qs}
            << u"Web auth failed while signed in - keeping the authenticated state"_qs;
        QTest::newRow("extended auth failed, other code, signed in")
            << u"onExtendedAuthFailed:9"_qs << authed << true << 1 << authed
            << QStringList{u"analytics(0,2)"_qs}
            << u"Web auth failed while signed in - keeping the authenticated state"_qs;
        QTest::newRow("refused callback URL (region, 5) while signed in: no renewal notification")
            << u"onExtendedAuthFailedCallbackURL:5"_qs << authed << true << 1 << authed
            << QStringList{u"analytics(0,2)"_qs} << QString();
        // The same code 5 that keeps a signed-in user's state becomes a failed login here, with no
        // renewal notification. The signed-in check therefore has to come before the state is
        // changed.
        QTest::newRow("extended auth failed, code 5, signed out")
            << u"onExtendedAuthFailed:5"_qs << unauth << false << 0
            << AuthState::authenticationFailed(daemonError(5))
            << QStringList{u"analytics(0,2)"_qs, u"state:authenticationFailed(daemon error 5)"_qs}
            << u"Setting auth = .authenticationFailed(daemon error 5) (extended auth failed)"_qs;
        // The notifier is called before the state changes, and the coordinator hears of the failed
        // login last, once the state and the UI service have been updated.
        QTest::newRow("login error 44: single sign-on failed")
            << u"onLoginError:44"_qs << AuthState::authenticating() << false << 0
            << AuthState::authenticationFailed(daemonError(44))
            << QStringList{u"ssoFailureNotifier.notifySSOLoginFailed"_qs,
                           u"state:authenticationFailed(daemon error 44)"_qs,
                           u"authServiceUI.onLoginError(44)"_qs, u"coordinator.notifyLoginFinished(false)"_qs}
            << u"SSO terminal failure — posting native notification"_qs;
        // The state stays authenticating and the coordinator isn't told that the login ended,
        // because the refresh may still succeed. What follows when it fails is covered by
        // forcedRefreshFailure().
        QTest::newRow("login error 45 with router: refresh first, nothing else yet")
            << u"onLoginError:45"_qs << AuthState::authenticating() << false << 0
            << AuthState::authenticating() << QStringList{u"navigator.recoverWithForcedRefresh"_qs}
            << QString();
        QTest::newRow("login error, other code")
            << u"onLoginError:12"_qs << unauth << false << 0 << failed
            << QStringList{u"state:authenticationFailed(daemon error 12)"_qs,
                           u"authServiceUI.onLoginError(12)"_qs, u"coordinator.notifyLoginFinished(false)"_qs}
            << u"Setting auth = .authenticationFailed(daemon error 12)"_qs;
        QTest::newRow("account expired")
            << u"onAccountExpired"_qs << authed << true << 1 << AuthState::sessionExpired()
            << QStringList{u"state:sessionExpired(nil)"_qs, u"authServiceUI.onAccountExpired"_qs}
            << u"Setting auth = .sessionExpired(nil)"_qs;
        // Whoever asked for the sign-out, a signed-in application leaves its signed-in UI.
        QTest::newRow("logout finished")
            << u"onLogoutFinished"_qs << authed << false << 0 << unauth
            << QStringList{u"state:unauthenticated"_qs, u"authServiceUI.onSignedOutByDaemon"_qs,
                           u"coordinator.notifyLogoutFinished"_qs}
            << u"Setting auth = .unauthenticated"_qs;
        // The UI service hears of the sign-out when the application was signed in or signing out.
        // From the signed-out and expired states in the next two rows that call is left out, while
        // the state is still set and the coordinator is still told.
        QTest::newRow("logout finished while signing out")
            << u"onLogoutFinished"_qs << AuthState::loggingOut() << false << 0 << unauth
            << QStringList{u"state:unauthenticated"_qs, u"authServiceUI.onSignedOutByDaemon"_qs,
                           u"coordinator.notifyLogoutFinished"_qs}
            << u"Setting auth = .unauthenticated"_qs;
        QTest::newRow("logout finished, app signed out")
            << u"onLogoutFinished"_qs << unauth << false << 0 << unauth
            << QStringList{u"state:unauthenticated"_qs, u"coordinator.notifyLogoutFinished"_qs}
            << u"Setting auth = .unauthenticated"_qs;
        QTest::newRow("logout finished after the session expired")
            << u"onLogoutFinished"_qs << expired << false << 0 << unauth
            << QStringList{u"state:unauthenticated"_qs, u"coordinator.notifyLogoutFinished"_qs}
            << u"Setting auth = .unauthenticated"_qs;
        // A non-compliant result (2) is passed on to the UI service and doesn't end the session by
        // itself. Non-compliance matters to the state when it is first synchronised and when a
        // daemon change might promote it.
        QTest::newRow("posture result")
            << u"onDPCResultChanged:2"_qs << authed << true << 2 << authed
            << QStringList{u"authServiceUI.onDPCResultChanged(2)"_qs} << QString();
        QTest::newRow("web-gateway validation started")
            << u"onSWGConfigValidationStarted"_qs << authed << true << 1 << authed
            << QStringList{u"authServiceUI.onSWGConfigValidationStarted"_qs} << QString();
        QTest::newRow("web-gateway verification failed")
            << u"onSwgConfigVerificationFailed"_qs << authed << true << 1 << authed
            << QStringList{u"authServiceUI.onSwgConfigVerificationFailed"_qs} << QString();
        QTest::newRow("web-gateway status")
            << u"onSWGStatusChanged"_qs << authed << true << 1 << authed
            << QStringList{u"authServiceUI.onSWGStatusChanged"_qs} << QString();
        QTest::newRow("device registration")
            << u"onDeviceRegisterStart"_qs << unauth << false << 0 << unauth
            << QStringList{u"analytics(0,3)"_qs} << u"onDeviceRegisterStart received"_qs;
        // Not yet a signed-in state: at this point there is a device certificate but no secure
        // session. The move to authenticated is left to onSDPLoginSuccess, tested two rows below.
        QTest::newRow("login success")
            << u"onLoginSuccess"_qs << unauth << false << 0 << unauth << QStringList{u"analytics(0,4)"_qs}
            << u"onLoginSuccess received (device cert obtained — awaiting onSDPLoginSuccess)"_qs;
        QTest::newRow("secure session started") << u"onSDPLoginStarted"_qs << unauth << false << 0 << unauth
                                                << QStringList{u"analytics(0,9)"_qs} << QString();
        // Old failure and expiry notifications are withdrawn first. The state changes before the
        // coordinator is told, so whoever reacts to the finished login already finds the
        // application authenticated.
        QTest::newRow("secure session established")
            << u"onSDPLoginSuccess"_qs << AuthState::authenticating() << true << 1 << authed
            << QStringList{u"removeNotifications(SSO_LOGIN_FAILED)"_qs,
                           u"removeNotifications(SESSION_EXPIRED)"_qs,
                           u"analytics(0,10)"_qs,
                           u"navigator.resetSSOReLogin"_qs,
                           u"state:authenticated"_qs,
                           u"coordinator.notifyLoginFinished(true)"_qs}
            << u"Setting auth = .authenticated (via onSDPLoginSuccess)"_qs;
        QTest::newRow("secure session error")
            << u"onSDPLoginError:3"_qs << authed << true << 1 << authed
            << QStringList{u"authServiceUI.onSDPLoginError(3)"_qs} << QString();
        QTest::newRow("secure session dropped") << u"onSDPDropped"_qs << authed << true << 1 << authed
                                                << QStringList{u"authServiceUI.onSDPDropped"_qs} << QString();
        QTest::newRow("secure session closed")
            << u"onSDPClosed"_qs << authed << true << 1 << authed << QStringList{}
            << u"onSDPClosed received — SDP session closed, no automatic reconnect expected"_qs;
        // The integer from the daemon becomes the reason kept in the state: 4 turns into
        // networkDeviceDeleted. Unlike an expired account, a timeout makes no call to the UI
        // service.
        QTest::newRow("session timeout")
            << u"onSessionTimeout:4"_qs << authed << true << 1
            << AuthState::sessionExpired(SDPStateReasonCodeType::networkDeviceDeleted)
            << QStringList{u"state:sessionExpired(networkDeviceDeleted)"_qs}
            << u"Setting auth = .sessionExpired(networkDeviceDeleted)"_qs;
        QTest::newRow("re-login required")
            << u"onSSOReLoginRequired"_qs << authed << true << 1 << authed
            << QStringList{u"coordinator.triggerReLogin"_qs}
            << u"onSSOReLoginRequired — silent SSO re-login, no auth state change"_qs;
        QTest::newRow("renewal failed")
            << u"onSessionRenewalFailed"_qs << authed << true << 1 << authed << QStringList{renewal}
            << u"[SessionExpiry] Renewal failed, session stays signed in"_qs;
        // The lead of 300 seconds and the end time are fixed in invoke(), and the end is given in
        // UTC, so the logged time doesn't depend on the machine's time zone.
        QTest::newRow("session expiring")
            << u"onSessionExpiryNotice"_qs << authed << true << 1 << authed
            << QStringList{notified(u"SESSION_EXPIRING"_qs, LocalizationKey::sessionExpiringNotificationTitle,
                                    LocalizationKey::sessionExpiringNotificationBody)}
            << u"[SessionExpiry] Notice received, lead=300s, session ends 2024-05-01 18:30:00 +0000"_qs;
        QTest::newRow("refresh token expiration without date")
            << u"onRefreshTokenExpirationReceived"_qs << authed << true << 1 << authed << QStringList{}
            << u"onRefreshTokenExpirationReceived — refresh token expiration received, date: nil"_qs;
        QTest::newRow("refresh token expiration with date")
            << u"onRefreshTokenExpirationReceived:2024-06-02T08:00:00Z"_qs << authed << true << 1 << authed
            << QStringList{}
            << u"onRefreshTokenExpirationReceived — refresh token expiration received, date: 2024-06-02 08:00:00 +0000"_qs;

        // Promotion on a daemon state change.
        const QString forwarded = u"authServiceUI.onDaemonStateChanged"_qs;
        // The change is forwarded to the UI service in each of these rows, before any state entry.
        // A daemon that reports signed out changes nothing here; ending a session is left to
        // onLogoutFinished and to the reconnect path.
        QTest::newRow("daemon state: signed out") << u"onDaemonStateChanged"_qs << unauth << false << 1
                                                  << unauth << QStringList{forwarded} << QString();
        QTest::newRow("daemon state: non-compliant")
            << u"onDaemonStateChanged"_qs << unauth << true << 2 << unauth << QStringList{forwarded}
            << u"onDaemonStateChanged: daemon is logged in but DPC is non-compliant — skipping .authenticated promotion"_qs;
        // Promotion needs a signed-in daemon, a status other than non-compliant, and a current
        // state of unauthenticated, loading or authenticating. The three promoting rows use
        // statuses 1, 0 and 3 to cover the accepted ones.
        QTest::newRow("daemon state: promotes from unauthenticated (after logout)")
            << u"onDaemonStateChanged"_qs << unauth << true << 1 << authed
            << QStringList{forwarded, u"state:authenticated"_qs}
            << u"onDaemonStateChanged: daemon is logged in, syncing auth state to .authenticated"_qs;
        QTest::newRow("daemon state: promotes from loading")
            << u"onDaemonStateChanged"_qs << AuthState::loading() << true << 0 << authed
            << QStringList{forwarded, u"state:authenticated"_qs} << QString();
        QTest::newRow("daemon state: promotes from authenticating")
            << u"onDaemonStateChanged"_qs << AuthState::authenticating() << true << 3 << authed
            << QStringList{forwarded, u"state:authenticated"_qs} << QString();
        // The state entry is expected although nothing changes: observers are called again with
        // the same value. The same holds for the expired, failed and logging-out rows below.
        QTest::newRow("daemon state: already authenticated")
            << u"onDaemonStateChanged"_qs << authed << true << 1 << authed
            << QStringList{forwarded, u"state:authenticated"_qs}
            << u"onDaemonStateChanged: already authenticated — skipping"_qs;
        QTest::newRow("daemon state: session timed out stays")
            << u"onDaemonStateChanged"_qs << expired << true << 1 << expired
            << QStringList{forwarded, u"state:sessionExpired(sessionExpired)"_qs}
            << u"onDaemonStateChanged: terminal state (sessionExpired(sessionExpired)) — skipping promotion"_qs;
        // A failed login has to survive later daemon reports, otherwise the error would vanish
        // from the UI before the user could read it.
        QTest::newRow("daemon state: failed stays")
            << u"onDaemonStateChanged"_qs << failed << true << 1 << failed
            << QStringList{forwarded, u"state:authenticationFailed(daemon error 12)"_qs} << QString();
        QTest::newRow("daemon state: logging out stays")
            << u"onDaemonStateChanged"_qs << AuthState::loggingOut() << true << 1 << AuthState::loggingOut()
            << QStringList{forwarded, u"state:loggingOut"_qs} << QString();

        // A reconnect's snapshot: signed in promotes as a change would; signed out ends a session.
        const QString signedOutLine =
            u"Daemon reports no signed-in user after reconnect. Setting auth = .unauthenticated"_qs;
        const QString logout = u"coordinator.notifyLogoutFinished"_qs;
        const QString signedOutUI = u"authServiceUI.onSignedOutByDaemon"_qs;
        // Here a signed-out daemon does end the session, unlike in onDaemonStateChanged: a
        // sign-out that happened while the link was down would otherwise go unnoticed. The effects
        // after the forwarded call come in the same order as for a finished logout.
        QTest::newRow("reconnect: daemon signed out, app signed in")
            << u"onDaemonReconnected"_qs << authed << false << 1 << unauth
            << QStringList{forwarded, u"state:unauthenticated"_qs, signedOutUI, logout} << signedOutLine;
        QTest::newRow("reconnect: daemon signed out, app signing in")
            << u"onDaemonReconnected"_qs << AuthState::authenticating() << false << 1 << unauth
            << QStringList{forwarded, u"state:unauthenticated"_qs, signedOutUI, logout} << signedOutLine;
        QTest::newRow("reconnect: daemon signed out, app signing out")
            << u"onDaemonReconnected"_qs << AuthState::loggingOut() << false << 1 << unauth
            << QStringList{forwarded, u"state:unauthenticated"_qs, signedOutUI, logout} << signedOutLine;
        // Nothing was signed in, so neither the UI service nor the coordinator hears of a logout,
        // and the sign-out line must be missing from the log. Observers still get the unchanged
        // state.
        QTest::newRow("reconnect: daemon signed out, app signed out")
            << u"onDaemonReconnected"_qs << unauth << false << 1 << unauth
            << QStringList{forwarded, u"state:unauthenticated"_qs} << u"!"_qs + signedOutLine;
        // Keeps the expired state, so the reason for the lost session isn't replaced by a plain
        // signed-out state after a reconnect.
        QTest::newRow("reconnect: daemon signed out, session expired stays")
            << u"onDaemonReconnected"_qs << expired << false << 1 << expired
            << QStringList{forwarded, u"state:sessionExpired(sessionExpired)"_qs} << u"!"_qs + signedOutLine;
        QTest::newRow("reconnect: daemon signed in, app signed out")
            << u"onDaemonReconnected"_qs << unauth << true << 1 << authed
            << QStringList{forwarded, u"state:authenticated"_qs}
            << u"onDaemonStateChanged: daemon is logged in, syncing auth state to .authenticated"_qs;
        QTest::newRow("reconnect: daemon signed in, app signed in")
            << u"onDaemonReconnected"_qs << authed << true << 1 << authed
            << QStringList{forwarded, u"state:authenticated"_qs}
            << u"Daemon link re-established, isLoggedIn: true"_qs;
    }

    void callbacks()
    {
        QFETCH(QString, callback);
        QFETCH(AuthState, initial);
        QFETCH(bool, loggedIn);
        QFETCH(int, status);
        QFETCH(AuthState, expected);
        QFETCH(QStringList, effects);
        QFETCH(QString, logLine);

        Fixture f;
        // The adapter is created under the signed-out link state from init(). The row's link state
        // is set afterwards, so just the callback sees it, and the log is marked last to leave out
        // the lines written during setup.
        f.start(initial);
        setLinkState(linkState(loggedIn, DPCComplianceStatus(status)));
        m_log->mark();
        invoke(*f.adapter, callback);
        drainMain();

        QCOMPARE(f.manager->currentState().auth, expected);
        // Compares the full list, so an additional, missing or reordered effect fails the row,
        // even when the final state is right.
        QCOMPARE(f.journal.entries(), effects);
        // The negative check searches the joined log for a part of a line: "!Setting auth" fails
        // on any line that contains "Setting auth", whatever state follows it.
        if (logLine.startsWith(u'!'))
            QVERIFY2(!m_log->lines().join(u'\n').contains(logLine.mid(1)),
                     qPrintable(m_log->lines().join(u'\n')));
        else if (!logLine.isEmpty())
            QVERIFY2(m_log->contains(logLine), qPrintable(m_log->lines().join(u'\n')));
    }

    // The events carry category 0, their type, and only the parameters the callback gives.
    void analyticsEvents()
    {
        Fixture f;
        f.start(AuthState::unauthenticated());
        f.adapter->onExtendedAuthFailed(daemonError(5));
        // Sends the second event, which has no parameters. It shows that the error details of the
        // first event aren't carried over.
        f.adapter->onSDPLoginSuccess();
        drainMain();
        const QList<AnalyticsEvent> events = f.analytics->events();
        QCOMPARE(events.size(), 2);

        const AnalyticsEvent &failed = events.at(0);
        QCOMPARE(failed.category, 0);
        QCOMPARE(failed.type, 2);
        QVERIFY(!failed.contextIncludes && !failed.triggeredBy && !failed.wantsBeIgnoredIfRecentlySent);
        QCOMPARE(failed.parameters.value(AnalyticsParameter::errorCode).toString(), u"E5"_qs);
        QCOMPARE(failed.parameters.value(AnalyticsParameter::errorMessage).toString(), u"daemon error 5"_qs);
        // Splitting an empty string still gives one empty element, so first() is valid even when
        // the parameter is missing, and the check after it reports that case. The stack may have
        // at most 20 lines.
        const QStringList stack =
            failed.parameters.value(AnalyticsParameter::callStackString).toString().split(u'\n');
        QVERIFY(!stack.first().isEmpty());
        QVERIFY(stack.size() <= 20);
        QCOMPARE(failed.parameters.size(), 3);

        QCOMPARE(events.at(1), AnalyticsEvent(0, 10));
    }

    // Code 45: the forced refresh's failure takes the terminal path, with the SSO notification.
    void forcedRefreshFailure()
    {
        Fixture f;
        f.start(AuthState::authenticating());
        f.adapter->onLoginError(daemonError(45));
        drainMain();
        // The fake navigator doesn't refresh anything; it keeps the failure callback it was given.
        // Calling that callback below plays the part of a refresh that failed.
        QVERIFY(f.navigator.terminalFailure);
        f.journal.clear();
        f.navigator.terminalFailure();
        drainMain();
        QCOMPARE(f.journal.entries(), (QStringList{u"ssoFailureNotifier.notifySSOLoginFailed"_qs,
                                                   u"state:authenticationFailed(daemon error 45)"_qs,
                                                   u"authServiceUI.onLoginError(45)"_qs,
                                                   u"coordinator.notifyLoginFinished(false)"_qs}));
    }

    // Code 45 without a window router takes the terminal path at once.
    void forcedRefreshWithoutRouter()
    {
        Fixture f;
        f.hasNavigator = false;
        f.start(AuthState::authenticating());
        f.adapter->onLoginError(daemonError(45));
        drainMain();
        QCOMPARE(f.manager->currentState().auth, AuthState::authenticationFailed(daemonError(45)));
        // Looks for the notification alone; the complete order of the terminal path is checked in
        // forcedRefreshFailure().
        QVERIFY(f.journal.entries().contains(u"ssoFailureNotifier.notifySSOLoginFailed"_qs));
    }

    // Queued coordinator calls and a late refresh failure are skipped once the adapter is gone;
    // queued state changes still happen.
    void releasedAdapter()
    {
        Fixture f;
        f.start(AuthState::authenticated());
        f.adapter->onLoginError(daemonError(45));
        drainMain();
        // Copied out so that it can be called after the adapter is gone, as a refresh that
        // finishes late would do.
        const auto terminalFailure = f.navigator.terminalFailure;
        f.adapter->onLogoutFinished();
        // Must come between the callback and drainMain(): the logout work is then queued but not
        // yet run when the adapter goes away.
        f.adapter.reset();
        drainMain();
        // Compared with the "logout finished" row, coordinator.notifyLogoutFinished is missing,
        // while the state change and the UI service call still took place.
        QCOMPARE(f.journal.entries(),
                 (QStringList{u"navigator.recoverWithForcedRefresh"_qs, u"state:unauthenticated"_qs,
                              u"authServiceUI.onSignedOutByDaemon"_qs}));
        f.journal.clear();
        terminalFailure();
        drainMain();
        QVERIFY(f.journal.entries().isEmpty());
    }

    // Without an authentication UI service the forwarded call is dropped with its line; the
    // state still changes.
    void noAuthServiceUI()
    {
        Fixture f;
        f.hasAuthServiceUI = false;
        f.start(AuthState::authenticated());
        m_log->mark();
        // An expired account normally gives two effects, the state entry and the forwarded call,
        // so dropping the second leaves exactly one entry to check.
        f.adapter->onAccountExpired();
        drainMain();
        QCOMPARE(f.journal.entries(), QStringList{u"state:sessionExpired(nil)"_qs});
        QVERIFY(m_log->contains(u"forwardToAuthServiceUI: authServiceUI not available"_qs));
    }

    // Callbacks from the link's thread: observers, the authentication UI service, the router and
    // the coordinator run on the main thread, in callback order.
    void callbacksFromLinkThread()
    {
        Fixture f;
        f.start(AuthState::unauthenticated());
        setLinkState(linkState(true, DPCComplianceStatus::compliant));
        std::thread link([&f] {
            f.adapter->onExtendedAuthSucceed();
            f.adapter->onSDPLoginSuccess();
            f.adapter->onDaemonStateChanged();
            f.adapter->onLoginError(daemonError(44));
            f.adapter->onLoginError(daemonError(45));
        });
        // While the main thread waits here it can't run queued work, so main-thread effects pile
        // up until drainMain(). A callback that waited for the main thread would hang the test at
        // this point.
        link.join();
        drainMain();
        const QStringList offMain = f.journal.offMain();
        // Analytics, the removal of old notifications and the single sign-on notifier may run on
        // the calling thread. Any other entry recorded off the main thread fails.
        for (const QString &entry : offMain) {
            QVERIFY2(entry.startsWith(u"analytics") || entry.startsWith(u"removeNotifications") ||
                         entry.startsWith(u"ssoFailureNotifier"),
                     qPrintable(entry));
        }
        // Takes out one entry per off-main entry, leaving the main-thread effects in their order.
        QStringList onMain = f.journal.entries();
        for (const QString &entry : offMain)
            onMain.removeOne(entry);
        // "state:authenticated" is expected twice: once from onSDPLoginSuccess and once from
        // onDaemonStateChanged, which calls the observers again although the state is already
        // authenticated. The last callback, code 45, adds just the refresh request.
        QCOMPARE(onMain, (QStringList{u"state:authenticating"_qs, u"navigator.resetSSOReLogin"_qs,
                                      u"state:authenticated"_qs, u"coordinator.notifyLoginFinished(true)"_qs,
                                      u"authServiceUI.onDaemonStateChanged"_qs, u"state:authenticated"_qs,
                                      u"state:authenticationFailed(daemon error 44)"_qs,
                                      u"authServiceUI.onLoginError(44)"_qs,
                                      u"coordinator.notifyLoginFinished(false)"_qs,
                                      u"navigator.recoverWithForcedRefresh"_qs}));
    }

    // Set up from the link's thread, the first state reaches observers on the main thread.
    void initialStateFromLinkThread()
    {
        setLinkState(linkState(true, DPCComplianceStatus::compliant));
        Fixture f;
        // Registered on the main thread and cleared from the journal before the link thread
        // starts, so the entries checked below come from the setup on that thread.
        f.manager->addObserver(f.observer);
        f.journal.clear();
        std::thread link([&f] { f.start(); });
        link.join();
        // Checked before and after draining, because an observer call made directly on the link
        // thread would already be recorded by now. start() gets no initial state, so the
        // synchronised one must still be there at the end.
        QVERIFY(f.journal.offMain().isEmpty());
        drainMain();
        QCOMPARE(f.manager->currentState().auth, AuthState::authenticated());
        QVERIFY(f.journal.offMain().isEmpty());
    }

    void respondsToEveryCallbackButSessionRenewed()
    {
        Fixture f;
        f.start();
        // Walks the callback numbers up to callbackCount, so a callback added to that range is
        // tested without touching the loop and fails until the adapter responds to it.
        for (int i = 0; i < ZQLoginDelegate::callbackCount; ++i) {
            const auto callback = ZQLoginDelegate::Callback(i);
            QCOMPARE(f.adapter->respondsTo(callback),
                     callback != ZQLoginDelegate::Callback::onSessionRenewed);
        }
    }

    void ssoFailureNotifier_data()
    {
        // Two conditions each stop the notification and log their own reason: single sign-on isn't
        // configured, or its automatic start is suppressed.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("enabled") << true << false << true << QString();
        QTest::newRow("not configured")
            << false << false << false
            << u"[SSO/UI] SSO_LOGIN_FAILED received but SSO not configured — skipping notification"_qs;
        QTest::newRow("suppressed")
            << true << true << false
            << u"[SSO/UI] SSO failure while auto-SSO is suppressed — skipping notification"_qs;
    }

    void ssoFailureNotifier()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, suppressed);
        QFETCH(bool, shown);
        QFETCH(QString, logLine);
        // The values are nested under "ssoFeatureData" in the link state. This replaces what
        // init() set, and the sign-in fields aren't needed for this notifier.
        setLinkState({{u"ssoFeatureData"_qs, QJsonObject{{u"isSSOEnabled"_qs, enabled},
                                                         {u"isAutoTriggerSuppressed"_qs, suppressed}}}});
        Journal journal;
        QAUISSOFailureNotifier notifier(std::make_shared<RecordingNotifications>(journal));
        notifier.notifySSOLoginFailed();
        // The notifier works on its own queue, so the journal can't be read before that queue has
        // finished; drainMain() wouldn't help, as it serves the main thread.
        notifier.waitForQueue();
        const QStringList expected =
            shown ? QStringList{notified(u"SSO_LOGIN_FAILED"_qs,
                                         LocalizationKey::ssoLoginFailedNotificationTitle,
                                         LocalizationKey::ssoLoginFailedNotificationBody)}
                  : QStringList{};
        QCOMPARE(journal.entries(), expected);
        if (shown)
            QCOMPARE(journal.offMain(), expected); // posted from the notifier's own queue
        if (!logLine.isEmpty())
            QVERIFY(m_log->contains(logLine));
    }
};

// Starts a QCoreApplication without a GUI, which is enough because the navigator and the UI
// service are doubles. A test that creates a widget would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestDaemonStateAdapter)
#include "test_daemon_state_adapter.moc"
