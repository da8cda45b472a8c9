/*
 * Drives the sign-in UI service through fake daemon, navigator, menu, notifier and presenters that
 * write their calls to one shared journal. Tests feed it authentication states through the state
 * manager, or call its handlers directly, then compare the resulting state and the order of
 * journal entries. Time moves only when a test advances the fake scheduler, so delays can be
 * checked to the millisecond. The cases centre on sign-outs that arrive twice, from the
 * application and from the daemon, which must neither end the UI twice nor wipe the note telling
 * the user why the session ended.
 */
#include "support/AuthDoubles.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/localization/Localizer.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "shared/GlobalConstants.h"
#include "shared/UserDefaults.h"
#include "states/GUIAppStateManager.h"
#include "states/LoginErrorCodes.h"

#include <QtTest>

using namespace std::chrono_literals;
using Case = AuthentificationEntityState::Case;

Q_DECLARE_METATYPE(AuthState)
Q_DECLARE_METATYPE(Case)

namespace {

// Owns the service and what it depends on. Members are destroyed in reverse order, so the service,
// declared last, lets go before the scheduler, localizer and store it was given as bare pointers.
// The journal comes first because the fakes below are built with it.
struct Fixture
{
    Journal journal;
    FakeScheduler scheduler;
    linguaset::Localizer localizer;
    UserDefaults store;
    GUIAppStateManager manager;
    std::shared_ptr<FakeAuthDaemon> daemon = std::make_shared<FakeAuthDaemon>(journal);
    FakeAuthNavigator navigator{journal};
    FakeAuthMenu menu{journal};
    bool hasNavigator = true;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(journal);
    std::shared_ptr<AuthServiceUI> service;

    explicit Fixture(const QString &storePath, bool willReconnect = false) : store(storePath)
    {
        SettingsUserDefaults::registerDefaults(store);
        // Has to be set before the service is created, since the service translates the loading
        // state as soon as it is registered and startUpAndReconnectFlag() checks what it does with
        // this flag.
        store.setBool(SettingsUserDefaults::appWillReconnect, willReconnect);
        AuthServiceUI::Environment env;
        env.daemon = daemon;
        env.notifier = std::make_shared<FakeNotifier>(journal);
        env.clearAllNotifications = [this] { journal << u"clearAllNotifications"_qs; };
        // The flag is read at each call, so a test can take the navigator away after the service
        // has been built.
        env.navigator = [this]() -> AuthServiceUINavigator * { return hasNavigator ? &navigator : nullptr; };
        env.menu = [this]() -> AuthServiceUIMenu * { return &menu; };
        env.serviceLayerAccountExpired = [this] { journal << u"serviceLayer.onAccountExpired"_qs; };
        // Background work runs in place, which keeps journal entries in a fixed order without
        // threads.
        env.runInBackground = [](std::function<void()> work) { work(); };
        env.scheduler = &scheduler;
        env.localizer = &localizer;
        env.store = &store;
        env.installGuideAddress = u"https://docs.example.com/install"_qs;
        service = AuthServiceUI::create(manager, env);
        service->setDelegate(delegate);
        // Drops what creation and the delegate's registration wrote, so each test starts from an
        // empty journal.
        journal.clear();
    }

    // Takes the path of a real state change: the manager is updated and the service reacts as its
    // observer, instead of being called directly.
    void send(const AuthState &auth)
    {
        manager.updateState([&auth](GUIAppState &s) { s.auth = auth; });
    }
    Case kind() const { return service->authentificationEntityState().kind(); }
    QString t(int key) const { return localizer.text(key); }
};

} // namespace

class TestAuthServiceUI : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;
    int m_storeCount = 0;
    // Each fixture gets its own store file, so an appWillReconnect flag left by one test cannot
    // reach the next.
    QString storePath() { return m_env.path(QStringLiteral("settings-%1.ini").arg(++m_storeCount)); }

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"auth"_qs); }

    void translation_data()
    {
        QTest::addColumn<AuthState>("auth");
        QTest::addColumn<Case>("expected");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unauthenticated") << AuthState::unauthenticated() << Case::unauthorised
                                         << u"Translation: .unauthenticated -> .unauthorised"_qs;
        QTest::newRow("authenticating") << AuthState::authenticating() << Case::webAuthPassed
                                        << u"Translation: .authenticating -> .webAuthPassed"_qs;
        QTest::newRow("authenticated") << AuthState::authenticated() << Case::sdpAuthDone
                                       << u"Translation: .authenticated -> .sdpAuthDone"_qs;
        QTest::newRow("loggingOut") << AuthState::loggingOut() << Case::unauthorised
                                    << u"Translation: .loggingOut -> .unauthorised"_qs;
        // This row and the next expect webAuthPassed because translation() sends authenticating
        // first: a state that translates to nothing must leave that one in place.
        QTest::newRow("failed: no-op")
            << AuthState::authenticationFailed(ZQError()) << Case::webAuthPassed
            << u"Translation: .authenticationFailed -> no-op (UI via forwarding)"_qs;
        QTest::newRow("account expiry: no-op")
            << AuthState::sessionExpired() << Case::webAuthPassed
            << u"Translation: .sessionExpired(nil) -> no-op (UI via onAccountExpired forward)"_qs;
    }
    void translation()
    {
        QFETCH(AuthState, auth);
        QFETCH(Case, expected);
        QFETCH(QString, logLine);
        Fixture f(storePath());
        // Gives every row the same known starting state, so that a no-op shows as webAuthPassed
        // being kept.
        f.send(AuthState::authenticating());
        m_log->mark();
        f.send(auth);
        QCOMPARE(f.kind(), expected);
        QVERIFY2(m_log->contains(logLine), qPrintable(m_log->lines().join(u'\n')));
    }

    void startUpAndReconnectFlag()
    {
        {
            Fixture f(storePath(), false);
            QCOMPARE(f.kind(), Case::reconnectAfterTermination); // loading translated on registration
            // One redraw for leaving the start-up state; with the reconnect flag off, signing in
            // leaves it off.
            f.send(AuthState::authenticated());
            QCOMPARE(f.journal, (Journal{u"redraw"_qs}));
            QCOMPARE(f.store.boolValue(SettingsUserDefaults::appWillReconnect), false);
        }
        m_log->mark();
        Fixture f(storePath(), true);
        QVERIFY(m_log->contains(u"AuthServiceUI: State is not changed ReconnectAfterTermination"_qs));
        // Creating the service must not use the flag up. The state stays as it was at start-up,
        // and only the signed-out state sent below clears the flag.
        QCOMPARE(f.store.boolValue(SettingsUserDefaults::appWillReconnect), true);
        f.send(AuthState::unauthenticated());
        QCOMPARE(f.store.boolValue(SettingsUserDefaults::appWillReconnect), false);
    }

    void redrawRules()
    {
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        f.send(AuthState::authenticated());
        QCOMPARE(f.journal, (Journal{u"redraw"_qs})); // same state twice: one redraw

        // A pending result starts the posture check. The journal is cleared afterwards because the
        // result itself writes entries that do not matter here.
        f.service->onDPCResultChanged(DPCResult{DPCComplianceStatus::pending, {}, {}});
        f.journal.clear();
        f.send(AuthState::unauthenticated()); // posture check start -> signed out: one second later
        QVERIFY(f.journal.isEmpty());
        // 999 ms and then 1 ms more pin the delay to exactly 1000 ms; a redraw one millisecond
        // early would fail.
        f.scheduler.advance(999ms);
        QVERIFY(f.journal.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.journal, (Journal{u"redraw"_qs}));

        f.service->onDPCResultChanged(DPCResult{DPCComplianceStatus::pending, {}, {}});
        f.journal.clear();
        // Unlike the change to signed out above, a compliant result is drawn without the clock
        // moving, and the menu and the navigator hear of it before the redraw.
        f.service->onDPCResultChanged(DPCResult{DPCComplianceStatus::compliant, {}, {}});
        QCOMPARE(f.journal,
                 (Journal{u"menu.dpcStatusUpdated"_qs, u"navigator.applyDPCResult"_qs, u"redraw"_qs}));
    }

    // A sign-out the application starts, and one the daemon made already (no request to it).
    void performLogout_data()
    {
        QTest::addColumn<QString>("how");
        // Copied into the daemon's softLogout. When it is true, a user's sign-out sends no
        // daemon.logout, while the inactivity sign-out still sends one.
        QTest::addColumn<bool>("soft");
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<Journal>("expected");
        // The two navigator steps belong together and in this order: the mode of the signed-out
        // controller is set before the navigation. Without a navigator both drop out, and the rest
        // of the sign-out still takes place.
        const Journal nav{u"navigator.setLoggedOutControllerMode(false)"_qs,
                          u"navigator.navigateOnLogout"_qs};
        QTest::newRow("user") << u"user"_qs << false << true
                              << (Journal{u"clearAllNotifications"_qs} + nav + Journal{u"daemon.logout"_qs});
        QTest::newRow("user, soft sign-out done")
            << u"user"_qs << true << true << (Journal{u"clearAllNotifications"_qs} + nav);
        QTest::newRow("user, no navigator")
            << u"user"_qs << false << false << Journal{u"clearAllNotifications"_qs, u"daemon.logout"_qs};
        // Built with a localizer of its own, because data functions run before any fixture exists.
        // The text and category must match what the fake notifier writes to the journal.
        const QString idleNote = QStringLiteral("notify(%1,%2)")
                                     .arg(linguaset::Localizer().text(364))
                                     .arg(int(QAUINotificationCategory::idleSignOut));
        // The longest sequence: notifications are cleared first and the idle note is posted last,
        // so that clearing cannot remove the note just posted.
        QTest::newRow("inactivity, soft sign-out done")
            << u"inactivity"_qs << true << true
            << (Journal{u"clearAllNotifications"_qs} + nav +
                Journal{u"redraw"_qs, u"daemon.logout"_qs, idleNote});
        QTest::newRow("daemon signed out")
            << u"daemon"_qs << false << true << (Journal{u"clearAllNotifications"_qs} + nav);
        QTest::newRow("daemon signed out, no navigator")
            << u"daemon"_qs << false << false << Journal{u"clearAllNotifications"_qs};
    }
    void performLogout()
    {
        QFETCH(QString, how);
        QFETCH(bool, soft);
        QFETCH(bool, navigator);
        QFETCH(Journal, expected);
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        f.journal.clear();
        // Set only after the sign-in and the clearing, so these switches affect the sign-out
        // alone.
        f.daemon->softLogout = soft;
        f.hasNavigator = navigator;
        if (how == u"inactivity")
            f.service->performLogout(UILogoutReason::userInactivityTimeout);
        else if (how == u"daemon")
            f.service->onSignedOutByDaemon();
        else
            f.service->performLogout();
        f.scheduler.runDue();
        QCOMPARE(f.journal, expected);
        if (how == u"inactivity") {
            // Texts 364 and 365 are the title and message of the idle state; 364 is also the text
            // of the notification.
            const auto idle = AuthentificationEntityState::idleSignOut(f.t(364), f.t(365));
            QCOMPARE(f.service->authentificationEntityState(), idle);
            // The daemon's sign-out that follows keeps the note.
            f.send(AuthState::unauthenticated());
            // translation() shows this state turning into unauthorised elsewhere; after an idle
            // sign-out it must not replace the note before the user has seen it.
            QCOMPARE(f.service->authentificationEntityState(), idle);
        }
    }

    // A browser sign-in tap: the idle note gives way to the plain sign-in state (a callback is
    // refused in the idle state), and so does a refused sign-in (so that the next refusal shows);
    // the note of a session the daemon ended stays until the sign-in. After a session the daemon
    // ended, the one sign-out that follows is skipped, a sign-out after the tap is not.
    void browserSignInTap_data()
    {
        // Selects the branch in browserSignInTap(). The value "refused" takes the plain user
        // sign-out there and adds a failed posture check afterwards.
        QTest::addColumn<QString>("before"); // how the user came to be signed out
        QTest::addColumn<Case>("after");
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("idle sign-out") << u"idle"_qs << Case::unauthorised << true;
        // The only row that keeps its state through the tap. Since nothing changes on screen, it
        // also expects no redraw.
        QTest::newRow("revoked session") << u"revoked"_qs << Case::dpcCheckFailed << false;
        QTest::newRow("own sign-out") << u"user"_qs << Case::unauthorised << false;
        QTest::newRow("refused sign-in after the own sign-out")
            << u"refused"_qs << Case::unauthorised << true;
    }
    void browserSignInTap()
    {
        QFETCH(QString, before);
        QFETCH(Case, after);
        QFETCH(bool, redrawn);
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        if (before == u"idle")
            f.service->performLogout(UILogoutReason::userInactivityTimeout);
        else if (before == u"revoked")
            f.send(AuthState::sessionExpired(SDPStateReasonCodeType(5)));
        else
            f.service->performLogout();
        // The daemon's own signed-out state follows in every row, as it would after a real
        // sign-out. In the revoked row it must not overwrite the reason already shown.
        f.send(AuthState::unauthenticated());
        f.scheduler.runDue();
        if (before == u"refused")
            f.service->showDPCCheckFailed(u"Device check failed"_qs, u"Not compliant."_qs);
        // Taken before the tap, so the revoked row can compare the whole note, texts included, and
        // not just its kind.
        const AuthentificationEntityState note = f.service->authentificationEntityState();
        f.journal.clear();

        f.service->onBrowserSignInStarted();
        QCOMPARE(f.kind(), after);
        if (after != Case::unauthorised)
            QCOMPARE(f.service->authentificationEntityState(), note);
        // A redraw is due only if the tap changed the state. After the user's own sign-out the
        // state is unauthorised already, so the count is 0.
        QCOMPARE(f.journal.count(u"redraw"_qs), redrawn ? 1 : 0);

        f.journal.clear();
        f.service->performLogout();
        // Holds for the revoked row too. There a sign-out without the tap would be the one that is
        // skipped, as the next test shows, so the tap has to cancel that pending skip.
        QCOMPARE(f.journal.count(u"daemon.logout"_qs), 1);
        QCOMPARE(f.journal.count(u"navigator.navigateOnLogout"_qs), 1);
    }

    // The daemon ended the session: the one sign-out that follows it is skipped, a later one is
    // carried out.
    void onlyTheSignOutAfterTheSessionEndIsSkipped()
    {
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        f.send(AuthState::sessionExpired(SDPStateReasonCodeType(5)));
        f.scheduler.runDue();
        f.journal.clear();
        // Uses up the skip left by the expired session; the second call finds none and reaches the
        // daemon.
        f.service->performLogout();
        QCOMPARE(f.journal.count(u"daemon.logout"_qs), 0);
        f.service->performLogout();
        QCOMPARE(f.journal.count(u"daemon.logout"_qs), 1);
    }

    // The daemon's report of a sign-out the application started (or one it reported before)
    // ends nothing twice; after the next sign-in a reported sign-out ends the signed-in UI again.
    void signedOutByDaemonAfterASignOutHere()
    {
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        // The journal is not cleared in this test, so the counts are running totals: 1 after the
        // inactivity sign-out, 2 once the second session has ended.
        const auto navigations = [&f] { return f.journal.count(u"navigator.navigateOnLogout"_qs); };
        f.service->performLogout(UILogoutReason::userInactivityTimeout);
        f.scheduler.runDue();
        QCOMPARE(navigations(), 1);
        f.send(AuthState::unauthenticated());
        // Two reports in a row, as the daemon may repeat itself; the total has to stay at 1.
        f.service->onSignedOutByDaemon();
        f.service->onSignedOutByDaemon();
        f.scheduler.runDue();
        QCOMPARE(navigations(), 1);

        // A new sign-in makes the service ready to end the UI again. Without it, the report below
        // would count as one more repeat.
        f.send(AuthState::authenticated());
        f.send(AuthState::unauthenticated());
        f.service->onSignedOutByDaemon();
        f.scheduler.runDue();
        QCOMPARE(navigations(), 2);
    }

    void sessionTimeout_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<Case>("expected");
        // Localizer key of the title; the message is the key after it, so 25 stands for title 25
        // and message 26. With -1 no texts are checked.
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<bool>("notified");
        QTest::newRow("user deleted") << 3 << Case::dpcCheckFailed << 25 << false;
        QTest::newRow("device deleted") << 4 << Case::dpcCheckFailed << 23 << false;
        QTest::newRow("revoked") << 5 << Case::dpcCheckFailed << 27 << false;
        QTest::newRow("expired") << 1 << Case::dpcCheckFailed << 29 << true;
        // A reason without texts of its own is handled as an expiry: 42 gives the same title, 29,
        // and the same notification as 1.
        QTest::newRow("unlisted") << 42 << Case::dpcCheckFailed << 29 << true;
        // The exception among the reasons: it ends the signed-in UI like the others but leads to
        // the plain sign-in state, with no note and no notification.
        QTest::newRow("sso hand-off") << -3 << Case::unauthorised << -1 << false;
    }
    void sessionTimeout()
    {
        QFETCH(int, reason);
        QFETCH(Case, expected);
        QFETCH(int, titleKey);
        QFETCH(bool, notified);
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        f.journal.clear();
        f.send(AuthState::sessionExpired(SDPStateReasonCodeType(reason)));
        f.scheduler.runDue();
        QCOMPARE(f.kind(), expected);
        // The signed-in UI ends with the session, before the reason's state is drawn.
        QCOMPARE(f.journal.count(u"navigator.navigateOnLogout"_qs), 1);
        QVERIFY(f.journal.indexOf(u"navigator.navigateOnLogout"_qs) < f.journal.indexOf(u"redraw"_qs));
        if (titleKey > 0) {
            QCOMPARE(f.service->authentificationEntityState().title(), f.t(titleKey));
            QCOMPARE(f.service->authentificationEntityState().message(), f.t(titleKey + 1));
        }
        // Text 453 is used for the notification only; the state on screen has its own title and
        // message.
        const QString note =
            QStringLiteral("notify(%1,%2)").arg(f.t(453)).arg(int(QAUINotificationCategory::sessionExpired));
        QCOMPARE(f.journal.count(note), notified ? 1 : 0);

        // The same report again changes nothing and posts no second notification.
        f.journal.clear();
        f.send(AuthState::sessionExpired(SDPStateReasonCodeType(reason)));
        f.scheduler.runDue();
        QCOMPARE(f.journal.count(note), 0);

        // The sign-out of the data-loading road and the daemon's own after it: nothing is asked of
        // the daemon, nothing ends twice, and the reason's state stays until the next sign-in.
        const AuthentificationEntityState ended = f.service->authentificationEntityState();
        // This is the one sign-out skipped after a session end, so no daemon.logout may follow.
        // The state and the report after it are the daemon's side of the same event.
        f.service->performLogout();
        f.send(AuthState::unauthenticated());
        f.service->onSignedOutByDaemon();
        f.scheduler.runDue();
        QVERIFY(!f.journal.contains(u"navigator.navigateOnLogout"_qs));
        QVERIFY(!f.journal.contains(u"daemon.logout"_qs));
        QCOMPARE(f.service->authentificationEntityState(), ended);
        // Only a new sign-in retires the old reason: the sign-out after it gives the plain sign-in
        // state again.
        f.send(AuthState::authenticated());
        f.send(AuthState::unauthenticated());
        QCOMPARE(f.kind(), Case::unauthorised);

        // A daemon that still holds a session after the time-out is asked to end it.
        f.send(AuthState::authenticated());
        f.send(AuthState::sessionExpired(SDPStateReasonCodeType(reason)));
        // Set after the time-out has been handled. It is the only difference from the skipped
        // sign-out above, and it turns the skip into one request to the daemon.
        f.daemon->loggedIn = true;
        f.journal.clear();
        f.service->performLogout();
        f.scheduler.runDue();
        QCOMPARE(f.journal.count(u"daemon.logout"_qs), 1);
    }

    void loginError_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("ownPair");
        QTest::addColumn<bool>("mainWindowCurrent");
        // How long the error waits before it shows. It is 1000 ms in the two rows where the main
        // window is current and the error is a posture refusal or a channel error with its own
        // texts, and 500 ms in the others.
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("titleKey"); // -1: the error's own pair
        // Whether the menu is told and an analytics event is sent. The two go together and are
        // left out in exactly the rows with the 1000 ms delay.
        QTest::addColumn<bool>("menuAndEvent");
        const QString channel = QString(ZQError::SDP_CHANNEL_ERROR_DOMAIN);
        const QString plain = QString(ZQError::DEFAULT_ERROR_DOMAIN);
        const QString callbackURL = QString(LoginErrorCodes::callbackURLErrorDomain);
        // 46: the posture check refused the login; 44 is a single-sign-on failure, not posture.
        QTest::newRow("46, main window current") << 46 << plain << false << true << 1000 << 11 << false;
        // Same code as the row above, but with another window current: the delay drops to 500 ms,
        // and the menu and the event come back.
        QTest::newRow("46, main window not current") << 46 << plain << false << false << 500 << 11 << true;
        QTest::newRow("44, main window current") << 44 << plain << false << true << 500 << 11 << true;
        QTest::newRow("45, main window current") << 45 << plain << false << true << 500 << 11 << true;
        // The domain counts as well as the code: 46 from a callback URL is handled as an ordinary
        // error.
        QTest::newRow("46 of a callback URL") << 46 << callbackURL << false << true << 500 << 11 << true;
        QTest::newRow("channel with own pair") << 7 << channel << true << true << 1000 << -1 << false;
        // A channel error that brings no texts falls back to title 21 and message 22, not to the
        // general pair 11 and 12.
        QTest::newRow("channel, not current") << 7 << channel << false << false << 500 << 21 << true;
        QTest::newRow("other error") << 2 << plain << false << true << 500 << 11 << true;
    }
    void loginError()
    {
        QFETCH(int, code);
        QFETCH(QString, domain);
        QFETCH(bool, ownPair);
        QFETCH(bool, mainWindowCurrent);
        QFETCH(int, delayMs);
        QFETCH(int, titleKey);
        QFETCH(bool, menuAndEvent);
        Fixture f(storePath());
        f.navigator.mainWindowCurrent = mainWindowCurrent;
        ZQError error;
        error.code = code;
        error.errorDomain = domain;
        error.errorCode = u"E1"_qs;
        if (ownPair) {
            error.displayTitle = u"Own title"_qs;
            error.displayMessage = u"Own message"_qs;
        }
        f.service->onLoginError(error);
        const auto before = f.kind();
        // Stops one millisecond short, at 499 ms or 999 ms, where the state must still be the one
        // from before. The next millisecond has to change it.
        f.scheduler.advance(std::chrono::milliseconds(delayMs - 1));
        QCOMPARE(f.kind(), before);
        f.scheduler.advance(1ms);
        QCOMPARE(f.kind(), Case::dpcCheckFailed);
        const auto state = f.service->authentificationEntityState();
        QCOMPARE(state.title(), titleKey < 0 ? u"Own title"_qs : f.t(titleKey));
        QCOMPARE(state.message(), titleKey < 0 ? u"Own message"_qs : f.t(titleKey + 1));
        QCOMPARE(f.journal.contains(u"menu.onAuthErrorRecieved"_qs), menuAndEvent);
        // Checked in both directions, so a row without the menu call also proves that no event was
        // sent.
        QCOMPARE(f.daemon->events.size(), menuAndEvent ? 1 : 0);
        if (menuAndEvent) {
            QCOMPARE(f.daemon->events[0].type, 5);
            QCOMPARE(f.daemon->events[0].parameters.value(AnalyticsParameter::errorCode).toString(),
                     u"E1"_qs);
        }
    }

    void postureFailure_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("expectedMessage");
        // Appended to any message that is present. The leading line break belongs to it, so an
        // empty message gives the break and the sentence alone.
        const QString help = u"\nFor assistance, please contact your workspace administrator."_qs;
        QTest::newRow("sentences filtered")
            << std::optional<QString>(u"T"_qs)
            << std::optional<QString>(u"Disk not encrypted. Please consult IT. x"_qs)
            << u"Disk not encrypted."_qs + help;
        QTest::newRow("empty message")
            << std::optional<QString>(u"T"_qs) << std::optional<QString>(QString()) << help;
        // The expected text is left empty because postureFailure() checks localizer texts instead
        // when there is no message.
        QTest::newRow("no message") << std::optional<QString>(u"T"_qs) << std::optional<QString>()
                                    << QString();
    }
    void postureFailure()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, expectedMessage);
        Fixture f(storePath());
        f.service->onDPCResultChanged(DPCResult{DPCComplianceStatus::nonCompliant, title, message});
        f.scheduler.advance(1s);
        const auto state = f.service->authentificationEntityState();
        QCOMPARE(state.kind(), Case::dpcCheckFailed);
        // Tests for presence, not for content: an empty message takes this branch and keeps the
        // given title.
        if (message) {
            QCOMPARE(state.title(), *title);
            QCOMPARE(state.message(), expectedMessage);
        } else {
            // Without a message the given title is dropped too: "T" is replaced by text 384, and
            // the message is put together from texts 385 and 347.
            QCOMPARE(state.title(), f.t(384));
            QCOMPARE(state.message(), f.t(385) + u'\n' + f.t(347));
        }
        QCOMPARE(f.daemon->events.size(), 1);
        QCOMPARE(f.daemon->events[0].type, 8);
        // The event carries the message as it arrived, before the filtering, and an empty string
        // if there was none.
        QCOMPARE(f.daemon->events[0].parameters.value(AnalyticsParameter::errorMessage).toString(),
                 message.value_or(QString()));
    }

    void disabledPostureLeavesState()
    {
        Fixture f(storePath());
        f.send(AuthState::authenticated());
        f.journal.clear();
        f.service->onDPCResultChanged(DPCResult{DPCComplianceStatus::disabled, {}, {}});
        QCOMPARE(f.kind(), Case::sdpAuthDone);
        // The menu and the navigator still learn of the result, but there is no redraw because the
        // state on screen has not changed.
        QCOMPARE(f.journal, (Journal{u"menu.dpcStatusUpdated"_qs, u"navigator.applyDPCResult"_qs}));
    }

    void certificateBanner()
    {
        Fixture f(storePath());
        FakePresenter tenant(f.journal, u"tenant"_qs);
        FakePresenter main(f.journal, u"main"_qs);
        // The banner goes to each presenter in list order, so the journal names the tenant before
        // the main one.
        f.navigator.presenters = {&tenant, &main};
        f.daemon->sia.isSWGEnabled = true;
        f.service->onSWGStatusChanged();
        f.scheduler.runDue();
        const QString id = AuthServiceUI::siaCertificateInstallationNotificationId;
        QCOMPARE(f.journal, (Journal{u"menu.swgStatusUpdated"_qs, u"navigator.onSwgStatusUpdated"_qs,
                                     u"tenant.present("_qs + id + u')', u"main.present("_qs + id + u')'}));
        QCOMPARE(main.last->message, f.localizer.text(369, {GlobalConstants::appProductName()}));
        f.journal.clear();
        // Presenting the banner installs nothing by itself; the daemon is asked only when the
        // banner's action runs.
        main.last->action();
        QCOMPARE(f.journal, (Journal{u"daemon.installSiaCertificate"_qs}));

        // With protection on as well, the same status change takes the banner away from both
        // presenters under the id it was shown with.
        f.daemon->sia.isProtectionEnabled = true;
        f.journal.clear();
        f.service->onSWGStatusChanged();
        f.scheduler.runDue();
        // Skips the menu and navigator entries that come first on every status change, as the
        // first half of this test shows.
        QCOMPARE(f.journal.mid(2),
                 (Journal{u"tenant.remove("_qs + id + u')', u"main.remove("_qs + id + u')'}));
    }

    void gatewayFailureOpensGuide()
    {
        Fixture f(storePath());
        f.service->onSwgConfigVerificationFailed();
        // Lets the delayed handling run. The guide address is the one the fixture put into the
        // environment.
        f.scheduler.advance(1s);
        QCOMPARE(f.service->authentificationEntityState(),
                 AuthentificationEntityState::swgCheckFailed(f.t(178), f.t(179)));
        QVERIFY(f.journal.contains(u"navigator.open(https://docs.example.com/install)"_qs));
        QVERIFY(f.journal.contains(u"menu.onAuthErrorRecieved"_qs));
    }

    void delayedTasksAfterServiceGone()
    {
        auto f = std::make_unique<Fixture>(storePath());
        f->service->onLoginError(ZQError());
        f->service->onDaemonStateChanged();
        // Only the service goes; the scheduler still holds its tasks, and the journal they could
        // write to is alive. The tasks must therefore notice for themselves that the service has
        // gone.
        f->service.reset();
        m_log->mark();
        // Longer than the 1000 ms that is the longest delay in loginError_data(), so the error's
        // task has certainly come due.
        f->scheduler.advance(2s);
        QVERIFY(!f->journal.contains(u"menu.onAuthErrorRecieved"_qs));
        QVERIFY(m_log->contains(u"AuthServiceUI: self is absent"_qs));
    }

    void legacyCallbacksOnlyLog()
    {
        Fixture f(storePath());
        m_log->mark();
        f.service->onLogoutFinished();
        f.service->onExtendedAuthSucceed();
        // These callbacks must leave the UI and the daemon alone, since sign-in and sign-out are
        // handled through the state observer. A log line is their only effect.
        QVERIFY(f.journal.isEmpty());
        QVERIFY(m_log->contains(
            u"Dead legacy code executed: AuthServiceUI.onLogoutFinished — state managed by GUIAppState observer"_qs));
    }
};

QTEST_GUILESS_MAIN(TestAuthServiceUI)
#include "test_auth_service_ui.moc"
