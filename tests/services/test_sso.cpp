/*
 * Tests the token sign-in flow and the coordinator that uses it for re-login, with token answers,
 * main-thread work and logout answers all released by hand. A request waits in FakeMSAL until the
 * test answers it; the answer is then posted to a queue and takes effect on drain(). The flow
 * moves between idle, in progress, forced refreshing and handed off for reauthentication, and a
 * generation number tells its attempts apart. The coordinator turns outcomes into a delivery, a
 * sign-out or a reauthentication logout, which its fixture writes to a journal. Log texts are
 * compared too, so rewording them in the services breaks these tests.
 */
#include "support/AuthDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/utilities/TextExtensions.h"
#include "services/sso/ZQSSOFlowController.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"

#include <QtTest>

using Kind = ZQMSALOutcome::Kind;
using Cause = ZQMSALOutcome::InteractionCause;
using LoginState = ZQSSOFlowController::LoginState;

namespace {

// Token source whose answers the test gives by hand.
class FakeMSAL : public ZQMSALSSOServiceProtocol
{
public:
    // Holds what tells the two entry points apart: force is set by forceRefreshToken alone, and
    // interactive is the allow flag as it was passed.
    struct Request
    {
        bool force;
        bool interactive;
        Completion completion;
    };
    QList<Request> requests;
    void acquireToken(bool allow, Completion c) override { requests << Request{false, allow, std::move(c)}; }
    void forceRefreshToken(bool allow, Completion c) override
    {
        requests << Request{true, allow, std::move(c)};
    }
    // Runs the stored completion inside this call. The entry stays in the list, so the indexes of
    // later requests do not shift; the index must name a request that has already been made.
    void answer(int index, const ZQMSALOutcome &outcome) { requests[index].completion(outcome); }
};

// Work queued for the main thread, run when the test says.
struct MainQueue
{
    QList<std::function<void()>> work;
    void post(std::function<void()> w) { work << std::move(w); }
    void drain()
    {
        // Work posted by the work itself is run as well, until nothing is left.
        while (!work.isEmpty())
            work.takeFirst()();
    }
};

// Data with which a flow may start: enabled, with a client id and a tenant. An empty tenant gives
// the configured but incomplete case.
ZQSSOFeatureData enabledData(const QString &tenant = u"tenant-1"_qs)
{
    ZQSSOFeatureData d;
    d.isSSOEnabled = true;
    d.clientId = u"client-1"_qs;
    d.tenant = tenant;
    return d;
}

// A single flow whose surroundings are plain members. The providers read loggedIn and suppressed
// when they are called, so a test can change either one in the middle of an attempt. The hooks
// keep this object's address, so it must not be moved.
struct FlowFixture
{
    Journal journal;
    MainQueue queue;
    std::shared_ptr<FakeMSAL> msal = std::make_shared<FakeMSAL>();
    bool loggedIn = false;
    bool suppressed = false;
    QList<ZQExtendedAuthResult> delivered;
    int failureEvents = 0;
    std::shared_ptr<ZQSSOFlowController> flow;

    explicit FlowFixture(const ZQSSOFeatureData &data = enabledData())
    {
        ZQSSOFlowController::Hooks hooks;
        hooks.isLoggedInProvider = [this] { return loggedIn; };
        hooks.isAutoTriggerSuppressedProvider = [this] { return suppressed; };
        // Counts events whatever their content, so a test can tell that one was sent but not
        // which.
        hooks.analyticsSender = [this](const AnalyticsEvent &) { ++failureEvents; };
        hooks.deliverExternalAuth = [this](const ZQExtendedAuthResult &r) { delivered << r; };
        hooks.postToMain = [this](std::function<void()> w) { queue.post(std::move(w)); };
        flow = ZQSSOFlowController::create(msal, data, hooks);
    }
};

// A coordinator that builds its own flows through the factory below. The data member is read anew
// each time the provider is called, so changing it during a test acts as a changed configuration.
struct CoordinatorFixture
{
    Journal journal;
    MainQueue queue;
    ZQSSOFeatureData data = enabledData();
    QList<std::shared_ptr<FakeMSAL>> services;
    bool suppressed = false;
    QList<ZQSSOReLoginCoordinator::ReauthCompletion> reauths;
    std::shared_ptr<ZQSSOReLoginCoordinator> coordinator;

    CoordinatorFixture()
    {
        ZQSSOReLoginCoordinator::Hooks hooks;
        hooks.ssoFeatureDataProvider = [this] { return data; };
        hooks.logoutAction = [this] { journal << u"logout"_qs; };
        // The completion is stored and not run, which lets a test choose later how the logout
        // request was answered.
        hooks.reauthLogoutAction = [this](ZQSSOReLoginCoordinator::ReauthCompletion c) {
            journal << u"reauthLogout"_qs;
            reauths << std::move(c);
        };
        // Each flow gets its own token source, appended to services, so an empty list proves that
        // no flow was built.
        hooks.flowControllerFactory = [this](const ZQSSOFeatureData &d) {
            auto msal = std::make_shared<FakeMSAL>();
            services << msal;
            ZQSSOFlowController::Hooks fh;
            fh.isLoggedInProvider = [] { return false; };
            fh.isAutoTriggerSuppressedProvider = [this] { return suppressed; };
            fh.analyticsSender = [](const AnalyticsEvent &) {};
            fh.deliverExternalAuth = [this](const ZQExtendedAuthResult &) { journal << u"deliver"_qs; };
            fh.postToMain = [this](std::function<void()> w) { queue.post(std::move(w)); };
            return ZQSSOFlowController::create(msal, d, fh);
        };
        hooks.postToMain = [this](std::function<void()> w) { queue.post(std::move(w)); };
        // Reports each call as coming from the main thread. Several tests then look at the journal
        // right after a call, without draining the queue.
        hooks.isOnMainThread = [] { return true; };
        coordinator = ZQSSOReLoginCoordinator::create(hooks);
    }
    // Gives the token source of the newest flow. A flow must have been built first, because last()
    // needs a list that is not empty.
    FakeMSAL &msal() { return *services.last(); }
    void answer(const ZQMSALOutcome &o)
    {
        // Picks the newest request and leaves older ones open. After a re-login followed by a
        // forced refresh, that is request 1, while request 0 stays unanswered.
        msal().answer(msal().requests.size() - 1, o);
        queue.drain();
    }
};

} // namespace

// Makes both types known to Qt's metatype system so that data columns can carry them. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ZQSSOFeatureData)
Q_DECLARE_METATYPE(SSOReauthLogoutOutcome)

class TestSSO : public QObject
{
    Q_OBJECT

private:
    // Declared before the log capture, which is given a path from it, so the environment is
    // destroyed after the capture.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"auth"_qs); }

    // The latch: who may start, and what the refusal says.
    void triggerLatch_data()
    {
        QTest::addColumn<ZQSSOFeatureData>("data");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("skipLoggedInCheck");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("logLine");
        ZQSSOFeatureData disabled = enabledData();
        disabled.isSSOEnabled = false;
        ZQSSOFeatureData noTenant = enabledData(QString());
        // Suppression comes before the kind of attempt: even a daemon re-login, which skips the
        // signed-in check, is refused.
        QTest::newRow("suppressed, daemon re-login")
            << enabledData() << true << false << true << false
            << u"[SSO/Flow] Auto trigger suppressed by daemon after sign-out, skipping"_qs;
        QTest::newRow("not configured")
            << disabled << false << false << false << false << u"[SSO/Flow] SSO not configured, skipping"_qs;
        QTest::newRow("empty tenant")
            << noTenant << false << false << false << false
            << u"[SSO/Flow] SSO configured but ssoClientID or ssoTenant is empty"_qs;
        QTest::newRow("window attempt while signed in") << enabledData() << false << true << false << false
                                                        << u"[SSO/Flow] Already logged in, skipping SSO"_qs;
        QTest::newRow("daemon re-login while signed in")
            << enabledData() << false << true << true << true << QString();
        QTest::newRow("window attempt") << enabledData() << false << false << false << true << QString();
    }
    void triggerLatch()
    {
        QFETCH(ZQSSOFeatureData, data);
        QFETCH(bool, suppressed);
        QFETCH(bool, loggedIn);
        QFETCH(bool, skipLoggedInCheck);
        QFETCH(bool, starts);
        QFETCH(QString, logLine);
        FlowFixture f(data);
        f.suppressed = suppressed;
        f.loggedIn = loggedIn;
        // Counts completions that ran without an outcome. A refused trigger produces one at once,
        // while a started one has produced none yet.
        int empty = 0;
        m_log->mark();
        f.flow->trigger(skipLoggedInCheck,
                        [&empty](const std::optional<ZQMSALOutcome> &o) { empty += o ? 0 : 1; });
        QCOMPARE(f.msal->requests.size(), starts ? 1 : 0);
        QCOMPARE(empty, starts ? 0 : 1);
        QCOMPARE(f.flow->isInFlight(), starts);
        if (starts) {
            // Skipping the signed-in check marks a daemon re-login, which must stay silent;
            // interaction is allowed for a window attempt only.
            QCOMPARE(f.msal->requests[0].interactive, !skipLoggedInCheck);
            // The log names the client by its SHA-256 hash. Neither the plain client id nor the
            // tenant may appear in it.
            QVERIFY(m_log->containsText(oqutilities::SHA256(data.clientId)));
            QVERIFY(!m_log->containsText(u"client-1"_qs));
            QVERIFY(!m_log->containsText(u"tenant-1"_qs));
        } else {
            QVERIFY(m_log->contains(logLine));
        }
    }

    void generations()
    {
        FlowFixture f;
        QList<std::optional<ZQMSALOutcome>> answers;
        auto record = [&answers](const std::optional<ZQMSALOutcome> &o) { answers << o; };
        f.flow->trigger(false, record);
        f.flow->trigger(false, record); // already in progress
        // The refused second trigger leaves the generation at 1 and answers its own completion
        // with nothing, while the first completion is still waiting.
        QCOMPARE(f.flow->loginGeneration(), 1u);
        QCOMPARE(answers.size(), 1);
        QVERIFY(!answers[0]);

        // reset during the acquisition: the late answer is dropped, the completion never runs.
        f.flow->reset();
        // The reset does not withdraw the request, so its completion can still arrive; the flow
        // has to recognise that it belongs to an attempt that is over.
        f.msal->answer(0, ZQMSALOutcome::acquired(u"late"_qs));
        f.queue.drain();
        QCOMPARE(answers.size(), 1);
        QVERIFY(f.delivered.isEmpty());

        // A new attempt gets generation 2 and its own answer.
        f.flow->trigger(false, record);
        QCOMPARE(f.flow->loginGeneration(), 2u);
        // Index 1 is the second request made, because the refused trigger above never reached the
        // token source.
        f.msal->answer(1, ZQMSALOutcome::acquired(u"tok"_qs));
        QVERIFY(f.delivered.isEmpty()); // handled only on the main thread
        f.queue.drain();
        QCOMPARE(f.delivered.size(), 1);
        QCOMPARE(f.delivered[0].token, u"tok"_qs);
        // The token is handed on with the marker for an unresolved tenant, although tenant-1 is
        // configured.
        QCOMPARE(f.delivered[0].tenant, QString(ZQExtendedAuthResult::unresolvedTenant));
        QCOMPARE(f.delivered[0].tokenType, ZQExtendedAuthResult::TokenType::ssoIdpToken);
        QCOMPARE(f.flow->state(), LoginState::inProgress); // stays in flight until reset

        // Answer after the user signed in by other means: ignored, completion still told.
        f.flow->reset();
        f.flow->trigger(false, record);
        f.loggedIn = true;
        f.msal->answer(2, ZQMSALOutcome::acquired(u"tok2"_qs));
        f.queue.drain();
        QCOMPARE(f.delivered.size(), 1);
        QCOMPARE(f.flow->state(), LoginState::inProgress);
        // The completion receives the token even though nothing was delivered, so a caller must
        // not take an acquired outcome as proof of a delivery.
        QCOMPARE(answers.last()->idToken, u"tok2"_qs);

        // Released flow: the completion gets an empty outcome.
        f.flow->reset();
        // Has to be false again before the trigger, which would otherwise be refused as already
        // signed in and never make request 3.
        f.loggedIn = false;
        f.flow->trigger(false, record);
        // Releases the controller itself, unlike flow->reset(), which ends an attempt and keeps
        // the controller. After a reset the completion stays silent; after a release it is still
        // called, with nothing in it.
        f.flow.reset();
        f.msal->answer(3, ZQMSALOutcome::acquired(u"x"_qs));
        f.queue.drain();
        // The entry before this one held tok2, so an empty last entry shows that a new answer came
        // in.
        QVERIFY(!answers.last());
    }

    // A plain failure is the one outcome here that sends an event. A need for interaction parks
    // the flow, and a user who is not enrolled just brings it back to idle.
    void outcomes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("events");
        QTest::newRow("failed") << int(Kind::failed) << int(LoginState::idle) << 1;
        QTest::newRow("interaction") << int(Kind::interactionRequired) << int(LoginState::handedOffForReauth)
                                     << 0;
        QTest::newRow("not enrolled") << int(Kind::notIdpUser) << int(LoginState::idle) << 0;
    }
    void outcomes()
    {
        QFETCH(int, kind);
        QFETCH(int, state);
        QFETCH(int, events);
        FlowFixture f;
        f.flow->trigger(true);
        ZQMSALOutcome outcome;
        outcome.kind = Kind(kind);
        f.msal->answer(0, outcome);
        f.queue.drain();
        QCOMPARE(int(f.flow->state()), state);
        QCOMPARE(f.failureEvents, events);
        if (f.flow->isHandedOffForReauth()) {
            // A parked flow accepts a new trigger while one in progress refuses it, so the count
            // of two requests tells the two states apart.
            f.flow->trigger(true); // starts again without a reset
            QCOMPARE(f.msal->requests.size(), 2);
        }
    }

    // Forced refresh by state and by answer.
    void forcedRefresh_data()
    {
        QTest::addColumn<QString>("setup"); // idle | handedOff | inProgress
        QTest::addColumn<int>("answer");    // -1: a second expiry report instead of an answer
        QTest::addColumn<bool>("withInteractionCallback");
        QTest::addColumn<QString>("called"); // "", "terminal", "interaction"
        QTest::addColumn<int>("endState");
        // The value -2 marks rows without a request to answer; the test acts on the answer column
        // only when the setup is inProgress. An idle flow has nothing to refresh and goes straight
        // to the terminal callback.
        QTest::newRow("idle") << u"idle"_qs << -2 << true << u"terminal"_qs << int(LoginState::idle);
        // A parked flow ignores the expiry report: neither callback runs and the state does not
        // change.
        QTest::newRow("handed off") << u"handedOff"_qs << -2 << true << QString()
                                    << int(LoginState::handedOffForReauth);
        // A fresh token is sent without telling the caller anything, and the flow stays in the
        // refreshing state. That state is what lets a further expiry report be recognised as the
        // second one.
        QTest::newRow("acquired: resent") << u"inProgress"_qs << int(Kind::acquired) << true << QString()
                                          << int(LoginState::forceRefreshing);
        QTest::newRow("second report gives up")
            << u"inProgress"_qs << -1 << true << u"terminal"_qs << int(LoginState::idle);
        QTest::newRow("failed") << u"inProgress"_qs << int(Kind::failed) << true << u"terminal"_qs
                                << int(LoginState::idle);
        QTest::newRow("not enrolled")
            << u"inProgress"_qs << int(Kind::notIdpUser) << true << u"terminal"_qs << int(LoginState::idle);
        QTest::newRow("interaction") << u"inProgress"_qs << int(Kind::interactionRequired) << true
                                     << u"interaction"_qs << int(LoginState::handedOffForReauth);
        // Without an interaction callback the terminal one runs in its place, yet the flow still
        // ends parked.
        QTest::newRow("interaction, no callback")
            << u"inProgress"_qs << int(Kind::interactionRequired) << false << u"terminal"_qs
            << int(LoginState::handedOffForReauth);
    }
    void forcedRefresh()
    {
        QFETCH(QString, setup);
        QFETCH(int, answer);
        QFETCH(bool, withInteractionCallback);
        QFETCH(QString, called);
        QFETCH(int, endState);
        FlowFixture f;
        // The handed-off setup takes two steps, a trigger and an answer asking for interaction.
        // For inProgress, request 0 is left open, so the forced refresh becomes request 1.
        if (setup != u"idle") {
            f.flow->trigger(true);
            if (setup == u"handedOff") {
                f.msal->answer(0, ZQMSALOutcome::interactionRequired(Cause::noCachedAccount));
                f.queue.drain();
            }
        }
        QStringList calls;
        auto terminal = [&calls] { calls << u"terminal"_qs; };
        // Stays an empty function in the row without the callback, which is how a caller leaves it
        // out.
        std::function<void()> interaction;
        if (withInteractionCallback)
            interaction = [&calls] { calls << u"interaction"_qs; };
        const quint64 generation = f.flow->loginGeneration();
        f.flow->forceRefreshAndResend(terminal, interaction);
        if (setup == u"inProgress") {
            QCOMPARE(f.msal->requests.size(), 2);
            QVERIFY(f.msal->requests[1].force);
            QCOMPARE(f.msal->requests[1].interactive, false);
            // The forced refresh continues the same attempt, so the generation must not move.
            QCOMPARE(f.flow->loginGeneration(), generation);
            if (answer == -1) {
                f.flow->forceRefreshAndResend(terminal, interaction);
            } else {
                ZQMSALOutcome outcome;
                outcome.kind = Kind(answer);
                outcome.idToken = u"fresh"_qs;
                f.msal->answer(1, outcome);
                f.queue.drain();
            }
        }
        // The joined text also checks the number of calls: two runs of the terminal callback would
        // read "terminal,terminal" and fail.
        QCOMPARE(calls.join(u','), called);
        QCOMPARE(int(f.flow->state()), endState);
        // The one delivery comes from the forced refresh, since request 0 was never answered.
        if (answer == int(Kind::acquired))
            QCOMPARE(f.delivered.size(), 1);
    }

    // A caller waiting for recovery must get a verdict even when the flow is gone, so the terminal
    // callback runs instead of the answer being dropped. Request 0 is the trigger and request 1
    // the forced refresh.
    void forcedRefreshAfterReleaseFailsClosed()
    {
        FlowFixture f;
        f.flow->trigger(true);
        int terminal = 0;
        f.flow->forceRefreshAndResend([&terminal] { ++terminal; });
        f.flow.reset();
        f.msal->answer(1, ZQMSALOutcome::acquired(u"t"_qs));
        f.queue.drain();
        QCOMPARE(terminal, 1);
    }
    // An acquired token leaves the re-login in flight, because the login itself has yet to finish;
    // notifyLoginFinished() reports that. The other kinds end it at once, with a reauthentication
    // logout when interaction is needed and a plain logout otherwise.
    void reLoginOutcomes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Journal>("expected");
        QTest::addColumn<bool>("inFlight");
        QTest::newRow("acquired") << int(Kind::acquired) << Journal{u"deliver"_qs} << true;
        QTest::newRow("interaction") << int(Kind::interactionRequired) << Journal{u"reauthLogout"_qs}
                                     << false;
        QTest::newRow("failed") << int(Kind::failed) << Journal{u"logout"_qs} << false;
        QTest::newRow("not enrolled") << int(Kind::notIdpUser) << Journal{u"logout"_qs} << false;
    }
    void reLoginOutcomes()
    {
        QFETCH(int, kind);
        QFETCH(Journal, expected);
        QFETCH(bool, inFlight);
        CoordinatorFixture f;
        f.coordinator->triggerReLogin();
        QCOMPARE(f.msal().requests.size(), 1);
        QCOMPARE(f.msal().requests[0].interactive, false);
        ZQMSALOutcome o;
        o.kind = Kind(kind);
        o.idToken = u"t"_qs;
        f.answer(o);
        QCOMPARE(f.journal, expected);
        QCOMPARE(f.coordinator->isSSOReLoginInFlight(), inFlight);
    }

    void reLoginRefusals()
    {
        { // SSO disabled: plain sign-out, no token request
            CoordinatorFixture f;
            f.data.isSSOEnabled = false;
            f.coordinator->triggerReLogin();
            QCOMPARE(f.journal, (Journal{u"logout"_qs}));
            QVERIFY(f.services.isEmpty());
        }
        { // suppressed by the daemon: does not start, signs out
            CoordinatorFixture f;
            f.suppressed = true;
            f.coordinator->triggerReLogin();
            // A re-login that cannot start ends in a plain sign-out, the same as one that failed.
            QCOMPARE(f.journal, (Journal{u"logout"_qs}));
        }
        { // a window attempt in flight is reset before the silent re-login
            CoordinatorFixture f;
            f.coordinator->triggerIfNeeded();
            QCOMPARE(f.msal().requests[0].interactive, true);
            f.coordinator->triggerReLogin();
            QCOMPARE(f.msal().requests.size(), 2);
            QCOMPARE(f.msal().requests[1].interactive, false);
            // Generation 2 shows that the window attempt was replaced and not continued. Replacing
            // it must not sign the user out, as the empty journal confirms.
            QCOMPARE(f.coordinator->ssoFlowController()->loginGeneration(), 2u);
            QVERIFY(f.journal.isEmpty());
        }
        { // pending renewal while an attempt is in flight: nothing starts, nobody signed out
            CoordinatorFixture f;
            f.coordinator->triggerIfNeeded();
            f.data.isRenewalPending = true;
            f.coordinator->resumeReLoginIfPending();
            // The single request is the window attempt's own, so the pending renewal added none.
            QCOMPARE(f.msal().requests.size(), 1);
            QVERIFY(f.journal.isEmpty());
        }
    }

    // The controller is reused while the configuration stays the same and replaced when the tenant
    // changes. Code that keeps the old pointer goes on talking to a flow for the old tenant, so
    // ask for the current one each time.
    void flowFollowsConfiguration()
    {
        CoordinatorFixture f;
        auto first = f.coordinator->currentFlowController();
        QCOMPARE(f.coordinator->currentFlowController(), first);
        f.data.tenant = u"tenant-2"_qs;
        auto second = f.coordinator->currentFlowController();
        QVERIFY(second != first);
        QCOMPARE(second->ssoTenant(), u"tenant-2"_qs);
    }

    void loginResults()
    {
        { // failed daemon login after a re-login hand-off signs out
            CoordinatorFixture f;
            f.coordinator->triggerReLogin();
            f.answer(ZQMSALOutcome::acquired(u"t"_qs));
            // Removes the "deliver" entry, so the next comparison sees only what the login result
            // causes.
            f.journal.clear();
            f.coordinator->notifyLoginFinished(false);
            QCOMPARE(f.journal, (Journal{u"logout"_qs}));
            QCOMPARE(f.coordinator->ssoFlowController()->state(), LoginState::idle);
        }
        { // without a re-login in flight: no sign-out
            CoordinatorFixture f;
            f.coordinator->triggerIfNeeded();
            // The same failed result resets a window attempt to idle but leaves the session alone;
            // it takes a re-login in flight to turn it into a sign-out.
            f.coordinator->notifyLoginFinished(false);
            QVERIFY(f.journal.isEmpty());
            QCOMPARE(f.coordinator->ssoFlowController()->state(), LoginState::idle);
        }
        { // parked flow stays parked
            CoordinatorFixture f;
            f.coordinator->triggerReLogin();
            f.answer(ZQMSALOutcome::interactionRequired(Cause::silentRequiresInteraction));
            // Even a successful result must not reset the flow here, because the reauthentication
            // logout has not been answered yet.
            f.coordinator->notifyLoginFinished(true);
            QVERIFY(f.coordinator->ssoFlowController()->isHandedOffForReauth());
        }
    }

    // A missing session re-runs the sign-in with interaction, a request that could not be sent
    // falls back to sign-out, and the other outcomes start nothing. The missing session is tried
    // on both paths, since it leads to a re-run on the re-login path but leaves a forced refresh
    // parked.
    void reauthAnswers_data()
    {
        QTest::addColumn<SSOReauthLogoutOutcome>("outcome");
        QTest::addColumn<bool>("retry"); // re-login path (true) or forced-refresh path (false)
        QTest::addColumn<Journal>("after");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("handed off")
            << SSOReauthLogoutOutcome::handedOff << true << Journal()
            << u"[SSO/UI] Reauth logout handed off — the sign-in window re-runs SSO"_qs;
        QTest::newRow("no session: interactive re-run")
            << SSOReauthLogoutOutcome::noActiveSession << true << Journal{u"request"_qs}
            << u"[SSO/UI] No session to end — re-running SSO with interaction allowed"_qs;
        QTest::newRow("no session on forced-refresh path")
            << SSOReauthLogoutOutcome::noActiveSession << false << Journal()
            << u"[SSO/UI] No session to end on the forced-refresh path — leaving the flow parked"_qs;
        QTest::newRow("soft logout")
            << SSOReauthLogoutOutcome::softLogoutInEffect << true << Journal()
            << u"[SSO/UI] Reauth logout refused — soft logout in effect, not prompting for sign-in"_qs;
        QTest::newRow("daemon unavailable")
            << SSOReauthLogoutOutcome::daemonUnavailable << true << Journal{u"logout"_qs}
            << u"[SSO/UI] Reauth logout could not be sent to the daemon — falling back to sign-out"_qs;
        QTest::newRow("timed out")
            << SSOReauthLogoutOutcome::timedOut << true << Journal()
            << u"[SSO/UI] Reauth logout not confirmed (timedOut) — leaving the flow parked"_qs;
        QTest::newRow("downgrade")
            << SSOReauthLogoutOutcome::refusedDowngradeInFlight << false << Journal()
            << u"[SSO/UI] Reauth logout not confirmed (refusedDowngradeInFlight) — leaving the flow parked"_qs;
    }
    void reauthAnswers()
    {
        QFETCH(SSOReauthLogoutOutcome, outcome);
        QFETCH(bool, retry);
        QFETCH(Journal, after);
        QFETCH(QString, logLine);
        CoordinatorFixture f;
        if (retry) {
            f.coordinator->triggerReLogin();
            f.answer(ZQMSALOutcome::interactionRequired(Cause::noCachedAccount));
        } else {
            // The re-login opens request 0 so that the forced refresh finds an attempt in
            // progress; on an idle flow the terminal callback would run at once. The answer below
            // then goes to request 1.
            f.coordinator->triggerReLogin();
            int terminal = 0;
            f.coordinator->recoverWithForcedRefresh([&terminal] { ++terminal; });
            f.answer(ZQMSALOutcome::interactionRequired(Cause::silentRequiresInteraction));
            // The need for interaction goes to the reauthentication logout, so the caller is not
            // told that recovery has failed.
            QCOMPARE(terminal, 0);
        }
        QCOMPARE(f.journal, (Journal{u"reauthLogout"_qs}));
        f.journal.clear();
        // Taken before the answer, so that growth in the number of requests reveals a re-run.
        const int requestsBefore = f.msal().requests.size();
        m_log->mark();
        f.reauths.last()(outcome);
        QVERIFY(f.journal.isEmpty()); // answered on the main thread only
        f.queue.drain();
        if (f.msal().requests.size() > requestsBefore) {
            // A token request writes nothing to the journal, so the test adds the entry itself. It
            // comes after whatever the hooks wrote, so an unwanted logout alongside a re-run would
            // still make the comparison fail.
            f.journal << u"request"_qs;
            QCOMPARE(f.msal().requests.last().interactive, true);
        }
        QCOMPARE(f.journal, after);
        // On failure the captured lines are printed, which shows the wording that was really
        // logged.
        QVERIFY2(m_log->contains(logLine), qPrintable(m_log->lines().join(u'\n')));
    }

    // Nothing has been triggered yet, so there is no attempt to refresh. The terminal callback has
    // to run within the call itself, since the queue is not drained here.
    void forcedRefreshWithoutFlow()
    {
        CoordinatorFixture f;
        int terminal = 0;
        f.coordinator->recoverWithForcedRefresh([&terminal] { ++terminal; });
        QCOMPARE(terminal, 1);
    }
};

QTEST_GUILESS_MAIN(TestSSO)
#include "test_sso.moc"
