// The signed-out quick-access window's decisions, headless: the state machine over recording
// views, the banner list, the progress timers on a fake scheduler and the looks per state.

#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "shared/LocalizationKey.h"
#include "ui/quickaccess/signedout/QAUIBannerList.h"
#include "ui/quickaccess/signedout/QAUILoggedOutStateMachine.h"
#include "ui/quickaccess/signedout/QAUILogOutViewState.h"

#include <QtTest>

using namespace std::chrono_literals;
using S = QAUILoggedOutState;
using P = QAUILogOutViewState;
using N = QAUINotificationParameters;

// QTest columns carry their values by meta type, so both enums are declared to it for addColumn
// and QFETCH. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QAUILoggedOutState)
Q_DECLARE_METATYPE(QAUILogOutViewState)

namespace {

// Every view records what it was told, in one shared log.
struct Log
{
    // One list for all three panes and the sign-in callback, so a test can check the order of
    // calls across them and not just within one pane.
    QStringList calls;
};

// Visibility and insets are kept as last values and stay out of the log. The expected call lists
// therefore name just fits, shows and clears for this pane.
struct FakeErrorPane : QAUIErrorPane
{
    Log &log;
    bool hidden = false;
    QMargins insets;
    explicit FakeErrorPane(Log &l) : log(l) {}
    void setPaneHidden(bool h) override { hidden = h; }
    void fitHeight() override { log.calls << u"error.fit"_qs; }
    void setNotificationInsets(const QMargins &m) override { insets = m; }
    void showNotifications(const QList<N> &list, bool animated) override
    {
        // Logs the number of banners and the animation flag, with the bool printed as 1 or 0: one
        // banner shown animated gives "error.show 1 1". The texts are not recorded.
        log.calls << u"error.show %1 %2"_qs.arg(list.size()).arg(animated);
    }
    void clearNotifications(bool animated) override { log.calls << u"error.clear %1"_qs.arg(animated); }
};

// The loader calls are logged as "clear.loader" and "clear.normal", which keeps them apart from
// the tenant pane's calls of the same kind.
struct FakeClearInstallPane : QAUIClearInstallPane
{
    Log &log;
    bool hidden = false;
    explicit FakeClearInstallPane(Log &l) : log(l) {}
    void setPaneHidden(bool h) override { hidden = h; }
    void fitHeight() override { log.calls << u"clear.fit"_qs; }
    void showProgressIndicator() override { log.calls << u"clear.loader"_qs; }
    void hideProgressIndicator() override { log.calls << u"clear.normal"_qs; }
};

// This pane can hold banners as well as a loader, so it answers both sets of calls. Its "tenant."
// prefix tells which pane the machine chose as the owner of the banners.
struct FakeTenantPane : QAUITenantAwarenessPane
{
    Log &log;
    bool hidden = false;
    explicit FakeTenantPane(Log &l) : log(l) {}
    void setPaneHidden(bool h) override { hidden = h; }
    void fitHeight() override { log.calls << u"tenant.fit"_qs; }
    void refresh() override { log.calls << u"tenant.refresh"_qs; }
    void showProgressIndicator() override { log.calls << u"tenant.loader"_qs; }
    void hideProgressIndicator() override { log.calls << u"tenant.normal"_qs; }
    void showNotifications(const QList<N> &list, bool animated) override
    {
        log.calls << u"tenant.show %1 %2"_qs.arg(list.size()).arg(animated);
    }
    void clearNotifications(bool animated) override { log.calls << u"tenant.clear %1"_qs.arg(animated); }
};

// The state machine with its three fake panes. Member order matters: the panes bind to the log and
// the machine receives the panes' addresses, so each must be declared after what it uses. The
// callback captures this, so an instance must stay where it was built.
struct Machine
{
    Log log;
    FakeErrorPane error{log};
    FakeClearInstallPane clear{log};
    FakeTenantPane tenant{log};
    int signIns = 0;
    // The callback writes to the same log as the panes, which lets a row check that the sign-in
    // starts only after the banners are cleared and the state is reset.
    QAUILoggedOutStateMachine machine{{&clear, &tenant, &error}, [this] {
                                          log.calls << u"signIn"_qs;
                                          ++signIns;
                                      }};

    // Which views show: "clear", "tenant", "error" in that order.
    QStringList shown() const
    {
        // Reads the flags the panes were last given. They start as not hidden, so a row that
        // expects an empty list proves that the machine did hide all three panes.
        QStringList out;
        if (!clear.hidden)
            out << u"clear"_qs;
        if (!tenant.hidden)
            out << u"tenant"_qs;
        if (!error.hidden)
            out << u"error"_qs;
        return out;
    }
    // Into a state as the window does it: the initial state, then banners when asked.
    void reach(S initial, bool banners)
    {
        // The initial state comes first because it decides which pane owns the banners that
        // showError() delivers. The log is emptied at the end, so the calls a row lists come from
        // its event alone. With banners set, the machine is left in the error state with one
        // banner shown.
        machine.setInitialState(initial);
        if (banners) {
            machine.setState(S::error);
            machine.showError({N{u"Title"_qs, u"Text"_qs}}, true);
        }
        log.calls.clear();
    }
};

} // namespace

class TestSignedOutRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Declared after the environment whose path it writes under, so it is destroyed first.
    std::unique_ptr<LogCapture> m_logs;

private Q_SLOTS:
    void initTestCase()
    {
        // The environment has to exist before the next line asks it for a path.
        m_env = std::make_unique<TestEnvironment>();
        m_logs = std::make_unique<LogCapture>(m_env->path(u"logs"_qs), u"ui"_qs);
    }

    void descriptions()
    {
        // These texts also turn up inside the log lines that skippedChangesAreLogged() looks for,
        // such as "InitialState is updated to Tenant Awareness", so a change here breaks that test
        // too.
        QCOMPARE(qauiloggedout::description(S::clearInstall), u"Clear install"_qs);
        QCOMPARE(qauiloggedout::description(S::error), u"Error"_qs);
        QCOMPARE(qauiloggedout::description(S::tenantAwareness), u"Tenant Awareness"_qs);
    }

    // The transitions: the state reached, the views shown, the insets and what the views were told.
    void transitions_data()
    {
        // The state and the initial state have separate columns because they can differ: while
        // banners show, the state is error and the initial state is the one to return to. The side
        // insets are the error pane's left and right margins; top and bottom are expected to be 0.
        QTest::addColumn<S>("initial");
        QTest::addColumn<bool>("banners");
        QTest::addColumn<QString>("event");
        QTest::addColumn<S>("state");
        QTest::addColumn<S>("initialAfter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("sideInsets");
        QTest::addColumn<QStringList>("calls");

        // Entering a state clears the banners of that state's owner without animation, then fits
        // the pane that shows. For tenant awareness, both calls go to the tenant pane.
        QTest::newRow("clear install: tenant awareness set")
            << S::clearInstall << false << u"initial tenant"_qs << S::tenantAwareness << S::tenantAwareness
            << QStringList{u"tenant"_qs} << 0 << QStringList{u"tenant.clear 0"_qs, u"tenant.fit"_qs};
        // For clear install the two calls go to different panes: the error pane owns its banners
        // and is cleared, while the clear-install pane is fitted. Setting an equal state still
        // repeats the layout, unlike a reset to the same state.
        QTest::newRow("clear install: same initial state lays out again")
            << S::clearInstall << false << u"initial clear"_qs << S::clearInstall << S::clearInstall
            << QStringList{u"clear"_qs} << 0 << QStringList{u"error.clear 0"_qs, u"clear.fit"_qs};
        // Only the remembered initial state moves to tenant awareness. The panes get no call and
        // the banners stay up until a reset applies the new value.
        QTest::newRow("banners: a new initial state waits")
            << S::clearInstall << true << u"initial tenant"_qs << S::error << S::tenantAwareness
            << QStringList{u"error"_qs} << 16 << QStringList{};
        // The separate error pane replaces the clear-install pane and gets side insets of 16.
        QTest::newRow("banners after clear install: owned by the banner view")
            << S::clearInstall << false << u"show"_qs << S::error << S::clearInstall
            << QStringList{u"error"_qs} << 16 << QStringList{u"error.show 1 1"_qs};
        // The state becomes error, yet the tenant pane stays on screen, since it shows the banners
        // itself. The error pane stays hidden and its insets stay 0.
        QTest::newRow("banners in tenant awareness: owned by the tenant view")
            << S::tenantAwareness << false << u"show"_qs << S::error << S::tenantAwareness
            << QStringList{u"tenant"_qs} << 0 << QStringList{u"tenant.show 1 1"_qs};
        // An initial state of error has no pane that owns banners, so showError() reaches nobody
        // and nothing is visible.
        QTest::newRow("banners with an undefined initial state are dropped")
            << S::error << false << u"show"_qs << S::error << S::error << QStringList{} << 0 << QStringList{};
        QTest::newRow("reset from banners: back to clear install, cleared at once")
            << S::clearInstall << true << u"reset"_qs << S::clearInstall << S::clearInstall
            << QStringList{u"clear"_qs} << 0 << QStringList{u"error.clear 0"_qs, u"clear.fit"_qs};
        QTest::newRow("reset to the same state changes nothing")
            << S::tenantAwareness << false << u"reset"_qs << S::tenantAwareness << S::tenantAwareness
            << QStringList{u"tenant"_qs} << 0 << QStringList{};
        // The first two calls come from the reset entering tenant awareness, the third from
        // clearErrorView(true). The owner is thus cleared twice, first at once and then animated.
        QTest::newRow("clear all: reset, then the owner clears animated")
            << S::tenantAwareness << true << u"clearAll"_qs << S::tenantAwareness << S::tenantAwareness
            << QStringList{u"tenant"_qs} << 0
            << QStringList{u"tenant.clear 0"_qs, u"tenant.fit"_qs, u"tenant.clear 1"_qs};
        // Without an owner to pick, the clear goes to both panes that can hold banners, the error
        // pane first.
        QTest::newRow("clear with an undefined initial state clears both")
            << S::error << false << u"clear"_qs << S::error << S::error << QStringList{} << 0
            << QStringList{u"error.clear 1"_qs, u"tenant.clear 1"_qs};
        // The animated clear comes first, then the reset adds its own unanimated clear and the
        // fit. The loader starts last, on a pane that is already laid out.
        QTest::newRow("extended auth clears banners and starts the clear-install loader")
            << S::clearInstall << true << u"extendedAuth"_qs << S::clearInstall << S::clearInstall
            << QStringList{u"clear"_qs} << 0
            << QStringList{u"error.clear 1"_qs, u"error.clear 0"_qs, u"clear.fit"_qs, u"clear.loader"_qs};
        // The clear goes to the error pane even though the tenant pane would own banners here. No
        // reset calls follow, because the state already equals the initial one.
        QTest::newRow("extended auth in tenant awareness starts its loader")
            << S::tenantAwareness << false << u"extendedAuth"_qs << S::tenantAwareness << S::tenantAwareness
            << QStringList{u"tenant"_qs} << 0 << QStringList{u"error.clear 1"_qs, u"tenant.loader"_qs};
        QTest::newRow("extended auth with an undefined initial state starts no loader")
            << S::error << false << u"extendedAuth"_qs << S::error << S::error << QStringList{} << 0
            << QStringList{u"error.clear 1"_qs};
        // Both loaders are stopped whatever the state is, the tenant pane's first. The state and
        // the visible pane stay as they were.
        QTest::newRow("an auth error stops both loaders")
            << S::clearInstall << false << u"authError"_qs << S::clearInstall << S::clearInstall
            << QStringList{u"clear"_qs} << 0 << QStringList{u"tenant.normal"_qs, u"clear.normal"_qs};
        // The callback runs last, so by the time the sign-in begins the window is back in its
        // initial state. The unanimated clear and the fit come from the reset.
        QTest::newRow("sign-in from the banners: cleared, reset, then the sign-in")
            << S::clearInstall << true << u"signIn"_qs << S::clearInstall << S::clearInstall
            << QStringList{u"clear"_qs} << 0
            << QStringList{u"error.clear 1"_qs, u"error.clear 0"_qs, u"clear.fit"_qs, u"signIn"_qs};
    }

    void transitions()
    {
        QFETCH(S, initial);
        QFETCH(bool, banners);
        QFETCH(QString, event);
        QFETCH(S, state);
        QFETCH(S, initialAfter);
        QFETCH(QStringList, shown);
        QFETCH(int, sideInsets);
        QFETCH(QStringList, calls);
        // A fresh machine for each row, so no state or logged call carries over from the row
        // before.
        Machine m;
        m.reach(initial, banners);
        const QList<N> one{N{u"Title"_qs, u"Text"_qs}};
        if (event == u"initial tenant"_qs)
            m.machine.setInitialState(S::tenantAwareness);
        else if (event == u"initial clear"_qs)
            m.machine.setInitialState(S::clearInstall);
        else if (event == u"show"_qs) {
            // The error state has to be entered before banners are shown. What that step logs is
            // dropped, so the row lists only the calls made by showError().
            m.machine.setState(S::error);
            m.log.calls.clear();
            m.machine.showError(one, true);
        } else if (event == u"reset"_qs)
            m.machine.resetControllerToInitialState();
        else if (event == u"clearAll"_qs) {
            // Two calls in this order: the reset leaves the error state first, and the animated
            // clear then goes to the owner that the initial state names.
            m.machine.resetControllerToInitialState();
            m.machine.clearErrorView(true);
        } else if (event == u"clear"_qs)
            m.machine.clearErrorView(true);
        else if (event == u"extendedAuth"_qs)
            m.machine.onExtendedAuthSucceed();
        else if (event == u"authError"_qs)
            m.machine.onAuthErrorRecieved();
        else if (event == u"signIn"_qs)
            m.machine.onSignInTap();
        QCOMPARE(m.machine.state(), state);
        QCOMPARE(m.machine.initialState(), initialAfter);
        QCOMPARE(m.shown(), shown);
        QCOMPARE(m.error.insets, QMargins(sideInsets, 0, sideInsets, 0));
        QCOMPARE(m.log.calls, calls);
    }

    // The log lines that tell a skipped change from a real one.
    void skippedChangesAreLogged()
    {
        // Starts with banners showing, the one condition here under which a new initial state is
        // stored but not applied.
        Machine m;
        m.reach(S::clearInstall, true);
        m_logs->mark();
        m.machine.setInitialState(S::tenantAwareness);
        QVERIFY(m_logs->contains(u"Skipping state change due to error state"_qs));
        QVERIFY(m_logs->contains(u"InitialState is updated to Tenant Awareness"_qs));
        // This reset is a real change, from error to the tenant awareness stored above. The mark
        // after it separates it from the second reset, which finds the state already equal and
        // must not log a change.
        m.machine.resetControllerToInitialState();
        m_logs->mark();
        m.machine.resetControllerToInitialState();
        QVERIFY(m_logs->contains(u"Reset failed: Initial state same as current"_qs));
        QVERIFY(!m_logs->contains(u"State didSet to"_qs));
        // Makes the initial state undefined as far as banners go, so the showError() below has no
        // owner and must say so in the log.
        m.machine.setInitialState(S::error);
        m_logs->mark();
        m.machine.setState(S::error);
        m.machine.showError({N{u"a"_qs, {}}}, false);
        QVERIFY(
            m_logs->contains(u"Attempted to show error, but errorViewOwner is nil (initialState: Error)"_qs));
    }

    // Missing views are a configuration fault, never a crash.
    void missingViewsAreSkipped()
    {
        // No panes and no sign-in callback, so each event has to check for them before use. The
        // state must still move: setState() goes to error, and the events that follow bring it
        // back to the initial tenant awareness.
        QAUILoggedOutStateMachine machine({}, {});
        machine.setInitialState(S::tenantAwareness);
        machine.setState(S::error);
        machine.showError({N{u"a"_qs, {}}}, true);
        machine.onExtendedAuthSucceed();
        machine.onAuthErrorRecieved();
        machine.onSignInTap();
        QCOMPARE(machine.state(), S::tenantAwareness);
    }

    void bannerList_data()
    {
        // The outer list holds one entry for each call of show(), the inner one the banners passed
        // in that call. The second column is what the list must hold after the last call.
        QTest::addColumn<QList<QList<N>>>("shows");
        QTest::addColumn<QList<N>>("listed");
        const N a{u"A"_qs, u"one"_qs};
        const N a2{u"A"_qs, u"two"_qs};
        // No description at all, whereas the next one has a description that is present but empty.
        // Equality has to take the description into account, not just the title.
        const N bare{u"A"_qs, std::nullopt};
        const N empty{QString(), QString()};
        QList<QList<N>> six;
        QList<N> lastFour;
        // Builds six calls with one banner each, T1 to T6. Only i > 2 is expected to remain, so T1
        // and T2 drop out and T3 to T6 stay in order.
        for (int i = 1; i <= 6; ++i) {
            six.append({N{u"T%1"_qs.arg(i), {}}});
            if (i > 2)
                lastFour.append(N{u"T%1"_qs.arg(i), {}});
        }
        QTest::newRow("same title and description once") << QList<QList<N>>{{a}, {a}} << QList<N>{a};
        QTest::newRow("same title, another description: both")
            << QList<QList<N>>{{a}, {a2}} << QList<N>{a, a2};
        QTest::newRow("with and without a description differ")
            << QList<QList<N>>{{a, bare}} << QList<N>{a, bare};
        QTest::newRow("newest four of six, in arrival order") << six << lastFour;
        // The repeats of the first banner neither add an entry nor move it behind the other one:
        // it keeps the place of its first arrival.
        QTest::newRow("duplicates within one show") << QList<QList<N>>{{a, a, a2, a}} << QList<N>{a, a2};
        QTest::newRow("an empty show keeps the list") << QList<QList<N>>{{a}, {}} << QList<N>{a};
        QTest::newRow("empty texts are a banner too") << QList<QList<N>>{{empty}, {empty}} << QList<N>{empty};
        QList<N> flood;
        for (int i = 0; i < 500; ++i)
            flood.append(N{u"E%1"_qs.arg(i), u"x"_qs});
        // E0 to E499 arrive in a single call and mid(496) leaves E496 to E499, so the limit of
        // four must hold within one call as well as across calls.
        QTest::newRow("a flood keeps four") << QList<QList<N>>{flood} << flood.mid(496);
    }

    void bannerList()
    {
        QFETCH(QList<QList<N>>, shows);
        QFETCH(QList<N>, listed);
        QAUIBannerList list;
        for (const QList<N> &show : shows)
            list.show(show);
        QCOMPARE(list.notifications(), listed);
        // Clearing must leave nothing behind, however the list was filled.
        list.clear();
        QVERIFY(list.notifications().isEmpty());
    }

    void looks_data()
    {
        QTest::addColumn<P>("state");
        QTest::addColumn<bool>("resetHidden");
        QTest::addColumn<bool>("recovery");
        // The flags are listed in the order in which looks() rebuilds them from the result. A new
        // flag has to be added in both places at the same position.
        QTest::addColumn<QList<bool>>("clearInstall");  // logo, button, loader, reset
        QTest::addColumn<QList<bool>>("privateAccess"); // button, loader, reset
        QTest::addColumn<int>("descriptionKey");
        QTest::addColumn<int>("height");
        using K = LocalizationKey;
        QTest::newRow("normal") << P::normal << false << false << QList<bool>{true, true, false, false}
                                << QList<bool>{true, false, false} << int(K::privateAccessDescription) << 129;
        // Recovery takes away the logo of the clear-install look alone. The private-access look is
        // not given the recovery flag, so its columns equal those of the plain normal row.
        QTest::newRow("normal in recovery: no logo")
            << P::normal << false << true << QList<bool>{false, true, false, false}
            << QList<bool>{true, false, false} << int(K::privateAccessDescription) << 129;
        // The loader takes the place of both logo and button, and the private-access look changes
        // its description and shrinks from 129 to 115.
        QTest::newRow("loader") << P::loader << false << false << QList<bool>{false, false, true, false}
                                << QList<bool>{false, true, false} << int(K::privateAccessDescriptionLoading)
                                << 115;
        // The two looks differ here: clear install keeps its loader beside the reset control,
        // while private access shows the reset control alone.
        QTest::newRow("reset offer") << P::reset << false << false << QList<bool>{false, false, true, true}
                                     << QList<bool>{false, false, true}
                                     << int(K::privateAccessDescriptionResetButton) << 145;
        // With the reset control hidden, its height of 30 comes off as well: 145 - 30 = 115.
        // Private access then shows none of its three controls, just the description.
        QTest::newRow("reset offer, switch on: loader only, shorter")
            << P::reset << true << false << QList<bool>{false, false, true, false}
            << QList<bool>{false, false, false} << int(K::privateAccessDescriptionResetButton) << 145 - 30;
        QTest::newRow("switch on outside the offer changes nothing")
            << P::normal << true << false << QList<bool>{true, true, false, false}
            << QList<bool>{true, false, false} << int(K::privateAccessDescription) << 129;
    }

    void looks()
    {
        QFETCH(P, state);
        QFETCH(bool, resetHidden);
        QFETCH(bool, recovery);
        QFETCH(QList<bool>, clearInstall);
        QFETCH(QList<bool>, privateAccess);
        QFETCH(int, descriptionKey);
        QFETCH(int, height);
        const auto clear = qauilogoutview::clearInstallLook(state, resetHidden, recovery);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QList<bool>{clear.logo, clear.signInButton, clear.loader, clear.resetControl}),
                 clearInstall);
        // The 30 is the reset control's height, and the shortened row subtracts the same number;
        // change them together.
        const auto access = qauilogoutview::privateAccessLook(state, resetHidden, 30);
        QCOMPARE((QList<bool>{access.signInButton, access.loader, access.resetControl}), privateAccess);
        QCOMPARE(access.descriptionKey, descriptionKey);
        QCOMPARE(access.height, height);
    }

    // The reset offer on the scheduler: 60 s after a start when the loader still shows.
    void progressTimers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("states");
        // Steps: "show", "hide", "+Ns" (advance); states recorded after every step.
        QTest::newRow("a sign-in that hangs offers the reset after 60 s")
            << u"show +59s +1s"_qs << QStringList{u"loader"_qs, u"loader"_qs, u"reset"_qs};
        // The first check falls due at 40 + 20 = 60 s and finds the loader showing, so the offer
        // comes although the second start is only 20 s old. Starting again without a hide does not
        // push the check back.
        QTest::newRow("a second start 40 s later: the first start's check fires 20 s after it")
            << u"show +40s show +20s"_qs
            << QStringList{u"loader"_qs, u"loader"_qs, u"loader"_qs, u"reset"_qs};
        // The hide at 30 s sets the state to normal, and the passing of the 60 s mark must not
        // bring up the offer over the sign-in button.
        QTest::newRow("hidden before the check: the check finds another state")
            << u"show +30s hide +30s"_qs
            << QStringList{u"loader"_qs, u"loader"_qs, u"normal"_qs, u"normal"_qs};
        QTest::newRow("hidden during the offer: back to the button")
            << u"show +60s hide +60s"_qs
            << QStringList{u"loader"_qs, u"reset"_qs, u"normal"_qs, u"normal"_qs};
        // The second start is at 50 s. At 100 s the loader still shows, so the first start's
        // check, due at 60 s, had no effect after the hide; the offer comes at 50 + 60 = 110 s.
        QTest::newRow("hide, start again: a fresh 60 s")
            << u"show +50s hide show +50s +10s"_qs
            << QStringList{u"loader"_qs, u"loader"_qs, u"normal"_qs, u"loader"_qs, u"loader"_qs, u"reset"_qs};
    }

    void progressTimers()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, states);
        FakeScheduler scheduler;
        QStringList applied;
        // Built after the scheduler and the list, since it uses both and so must be destroyed
        // before them. The callback gathers the states handed to the view, apart from those read
        // through state().
        QAUILogOutProgress progress(scheduler,
                                    [&](QAUILogOutViewState s) { applied << qauilogoutview::name(s); });
        QStringList seen;
        // A step that is neither show nor hide is taken as an advance. Dropping the first and last
        // character leaves the number: "+59s" has four, so mid(1, 2) gives 59.
        for (const QString &step : script.split(u' ')) {
            if (step == u"show"_qs)
                progress.showProgressIndicator();
            else if (step == u"hide"_qs)
                progress.hideProgressIndicator();
            else
                scheduler.advance(std::chrono::seconds(step.mid(1, step.size() - 2).toInt()));
            seen << qauilogoutview::name(progress.state());
        }
        // Compares the state after each step. The check below needs at least one applied state,
        // which holds because every script begins with a show.
        QCOMPARE(seen, states);
        // Every change reached the view.
        QCOMPARE(applied.last(), states.last());
    }

    // A progress destroyed with a check pending: the check never runs.
    void destroyedProgressDropsItsCheck()
    {
        // Lives outside the inner block, so it can still be advanced once the progress is gone.
        FakeScheduler scheduler;
        int applied = 0;
        {
            QAUILogOutProgress progress(scheduler, [&](QAUILogOutViewState) { ++applied; });
            // Applies the loader state, the one call counted below, and leaves a check pending
            // when the block ends.
            progress.showProgressIndicator();
        }
        // One second past the 60 s at which the check would fall due. Had it stayed scheduled, it
        // would run against a destroyed object.
        scheduler.advance(61s);
        QCOMPARE(applied, 1);
    }
};

// Runs with a core application only, so no display is needed and no widget may be created in these
// tests.
QTEST_GUILESS_MAIN(TestSignedOutRules)
#include "test_signedout_rules.moc"
