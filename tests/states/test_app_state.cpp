/*
 * Checks how AuthState compares, describes itself and answers its predicates, and how
 * GUIAppStateManager registers, notifies and drops observers. The value checks are table driven,
 * with a _data slot feeding the slot of the same name. The manager cases each build their own
 * journal and manager, then compare journal entries, entry counts and log lines. One log capture,
 * made in initTestCase, serves the whole class, and mark() is called just before the step whose
 * line is looked for. The manager does not keep observers alive, so each case has to hold its own
 * shared pointers.
 */
#include "StateDoubles.h"
#include "support/TestEnvironment.h"

#include "states/AuthState.h"
#include "states/GUIAppStateManager.h"

#include <QtTest>

namespace {

// The status number is always 7, so errors built here differ only in code text, domain and
// message, and an equality result can be traced to one of these.
ZQError error(const QString &codeText, const QString &domain, const QString &message = QStringLiteral("m"))
{
    ZQError e = ZQError::fromStatus(7, message, codeText, domain);
    return e;
}

// An observer whose class name shows in the "already registered" line.
class UINavigationObserverLookalike : public RecordingObserver
{
public:
    using RecordingObserver::RecordingObserver;
};

} // namespace

// Lets AuthState travel in the QVariants behind addColumn and QFETCH. The macro has to stand at
// global scope, ahead of the first use of the type in a test table.
Q_DECLARE_METATYPE(AuthState)

class TestAppState : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    // Created in initTestCase because it needs a path from m_env. Declared after m_env, it is
    // destroyed first, while the environment still exists.
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("states"));
    }

    // The rows spell out the rule: different cases are never equal, failures compare by code text
    // and domain, and expired sessions compare by their optional reason.
    void equality_data()
    {
        QTest::addColumn<AuthState>("lhs");
        QTest::addColumn<AuthState>("rhs");
        QTest::addColumn<bool>("equal");

        const QString domain = QString(ZQError::DEFAULT_ERROR_DOMAIN);
        const QString channel = QString(ZQError::SDP_CHANNEL_ERROR_DOMAIN);
        using R = SDPStateReasonCodeType;

        QTest::newRow("same payload-less case")
            << AuthState::authenticated() << AuthState::authenticated() << true;
        QTest::newRow("different payload-less cases")
            << AuthState::loading() << AuthState::unauthenticated() << false;
        QTest::newRow("authenticating vs authenticated")
            << AuthState::authenticating() << AuthState::authenticated() << false;
        QTest::newRow("loggingOut vs loggingOut")
            << AuthState::loggingOut() << AuthState::loggingOut() << true;
        QTest::newRow("default is loading") << AuthState() << AuthState::loading() << true;
        // Only the messages differ, "first" against "second", and the states still count as equal.
        QTest::newRow("errors: same code text and domain, other objects and messages")
            << AuthState::authenticationFailed(error(u"E1"_qs, domain, u"first"_qs))
            << AuthState::authenticationFailed(error(u"E1"_qs, domain, u"second"_qs)) << true;
        QTest::newRow("errors: other code text")
            << AuthState::authenticationFailed(error(u"E1"_qs, domain))
            << AuthState::authenticationFailed(error(u"E2"_qs, domain)) << false;
        QTest::newRow("errors: other domain")
            << AuthState::authenticationFailed(error(u"E1"_qs, domain))
            << AuthState::authenticationFailed(error(u"E1"_qs, channel)) << false;
        QTest::newRow("sessionExpired: both without reason")
            << AuthState::sessionExpired() << AuthState::sessionExpired() << true;
        // A missing reason is not the same as the reason that happens to be called sessionExpired.
        QTest::newRow("sessionExpired: none vs reason")
            << AuthState::sessionExpired() << AuthState::sessionExpired(R::sessionExpired) << false;
        QTest::newRow("sessionExpired: same reason")
            << AuthState::sessionExpired(R::userDeleted) << AuthState::sessionExpired(R::userDeleted) << true;
        QTest::newRow("sessionExpired: other reason")
            << AuthState::sessionExpired(R::userDeleted) << AuthState::sessionExpired(R::sessionRevoked)
            << false;
        // A number without a named case is still compared by value, so 77 equals 77.
        QTest::newRow("sessionExpired: same raw value without a case")
            << AuthState::sessionExpired(R(77)) << AuthState::sessionExpired(R(77)) << true;
        QTest::newRow("failed vs expired")
            << AuthState::authenticationFailed(ZQError()) << AuthState::sessionExpired() << false;
    }

    void equality()
    {
        QFETCH(AuthState, lhs);
        QFETCH(AuthState, rhs);
        QFETCH(bool, equal);
        QCOMPARE(lhs == rhs, equal);
        // Compared in both directions, so an operator that looks at one side's payload only would
        // be caught.
        QCOMPARE(rhs == lhs, equal);
        // GUIAppState wraps the auth state, and its own comparison has to give the same answer.
        QCOMPARE(GUIAppState(lhs) == GUIAppState(rhs), equal);
    }

    void description_data()
    {
        QTest::addColumn<AuthState>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("authenticated") << AuthState::authenticated() << u"authenticated"_qs;
        QTest::newRow("loading") << AuthState::loading() << u"loading"_qs;
        // A missing reason is written as nil, so it can be told apart from any named one.
        QTest::newRow("no reason") << AuthState::sessionExpired() << u"sessionExpired(nil)"_qs;
        QTest::newRow("reason") << AuthState::sessionExpired(SDPStateReasonCodeType::networkDeviceDeleted)
                                << u"sessionExpired(networkDeviceDeleted)"_qs;
        // A reason without a name falls back to its number: 42 gives "sessionExpired(42)".
        QTest::newRow("reason without case")
            << AuthState::sessionExpired(SDPStateReasonCodeType(42)) << u"sessionExpired(42)"_qs;
        // The text shows the message, "Login refused", and neither the code text "E" nor the
        // domain "d".
        QTest::newRow("error") << AuthState::authenticationFailed(
                                      error(u"E"_qs, u"d"_qs, u"Login refused"_qs))
                               << u"authenticationFailed(Login refused)"_qs;
    }

    void description()
    {
        QFETCH(AuthState, state);
        QFETCH(QString, text);
        QCOMPARE(state.description(), text);
    }

    void predicates()
    {
        QVERIFY(AuthState::authenticated().isAuthenticated());
        QVERIFY(!AuthState::authenticating().isAuthenticated());
        QVERIFY(AuthState::loading().isLoading());
        QVERIFY(!AuthState::unauthenticated().isLoading());
        // A new manager starts out in loading, the same state a default AuthState has.
        QCOMPARE(GUIAppStateManager().currentState().auth, AuthState::loading());
    }

    // A new observer hears the current state before addObserver returns; a second registration
    // of the same object is skipped with its line and no call.
    void registration()
    {
        Journal journal;
        GUIAppStateManager manager;
        manager.setCurrentState(GUIAppState(AuthState::unauthenticated()));
        QVERIFY(journal.entries().isEmpty()); // writing the state directly notifies nobody

        auto observer = std::make_shared<UINavigationObserverLookalike>(&journal, u"a"_qs);
        manager.addObserver(observer);
        // The observer hears unauthenticated, the state set before it registered, and not the
        // loading state the manager began with.
        QCOMPARE(journal.entries(), QStringList{u"a:unauthenticated"_qs});

        m_log->mark();
        manager.addObserver(observer);
        // The journal and the entry list both stay at one: the repeated registration neither calls
        // the observer nor stores it again.
        QCOMPARE(journal.entries().size(), 1);
        QCOMPARE(manager.observerEntryCount(), 1);
        QVERIFY(m_log->contains(
            u"addObserver: observer UINavigationObserverLookalike already registered — skipping"_qs));
    }

    // Registration order is notification order; an update that changes nothing still notifies
    // everyone once, with the logged count of live observers.
    void notificationOrderAndUnchangedUpdate()
    {
        Journal journal;
        GUIAppStateManager manager;
        auto first = std::make_shared<RecordingObserver>(&journal, u"first"_qs);
        auto second = std::make_shared<RecordingObserver>(&journal, u"second"_qs);
        manager.addObserver(first);
        manager.addObserver(second);
        // Each registration has already written one entry, so the journal is emptied to leave only
        // those of the update.
        journal.clear();

        m_log->mark();
        // The callback changes nothing, yet both observers are expected to hear the state once
        // more.
        manager.updateState([](GUIAppState &) {});
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(journal.entries(), (QStringList{u"first:loading"_qs, u"second:loading"_qs}));
        QVERIFY(m_log->contains(u"Notifying 2 observers - auth=loading"_qs));

        journal.clear();
        // The callback edits the state in place, and the observers are told the edited state.
        manager.updateState([](GUIAppState &state) { state.auth = AuthState::authenticated(); });
        QCOMPARE(journal.entries(), (QStringList{u"first:authenticated"_qs, u"second:authenticated"_qs}));
    }

    // A released observer is skipped, left out of the count and dropped from the list.
    void releasedObserver()
    {
        Journal journal;
        GUIAppStateManager manager;
        auto kept = std::make_shared<RecordingObserver>(&journal, u"kept"_qs);
        auto released = std::make_shared<RecordingObserver>(&journal, u"released"_qs);
        manager.addObserver(released);
        manager.addObserver(kept);
        // Drops the last owner, so the object is gone while its entry is still in the manager's
        // list.
        released.reset();
        // The entry count includes the dead entry, so it is 2 here and falls to 1 only after the
        // notification below has rebuilt the list.
        QCOMPARE(manager.observerEntryCount(), 2);
        journal.clear();

        m_log->mark();
        manager.notifyObservers();
        QCOMPARE(journal.entries(), QStringList{u"kept:loading"_qs});
        // The logged number is 1, not 2: it counts live observers, not entries.
        QVERIFY(m_log->contains(u"Notifying 1 observers - auth=loading"_qs));
        QCOMPARE(manager.observerEntryCount(), 1);
    }

    // removeObserver takes the observer's entries out; entries of released objects stay until
    // the next rebuild.
    void removal()
    {
        Journal journal;
        GUIAppStateManager manager;
        auto a = std::make_shared<RecordingObserver>(&journal, u"a"_qs);
        auto b = std::make_shared<RecordingObserver>(&journal, u"b"_qs);
        auto c = std::make_shared<RecordingObserver>(&journal, u"c"_qs);
        manager.addObserver(a);
        manager.addObserver(b);
        manager.addObserver(c);
        // c dies without being removed, so its entry stays behind. Of three entries, removing a
        // leaves two, b and the dead one, and the next notification brings the count to one.
        c.reset();
        // Removal goes by the object's address; the test keeps its own shared pointer, so a stays
        // alive and can register again below.
        manager.removeObserver(a.get());
        QCOMPARE(manager.observerEntryCount(), 2);
        journal.clear();
        manager.notifyObservers();
        QCOMPARE(journal.entries(), QStringList{u"b:loading"_qs});
        QCOMPARE(manager.observerEntryCount(), 1);

        // Removed observers may register again and are called at once.
        manager.addObserver(a);
        // Looks at the last entry because b's line from the notification is still in the journal.
        QCOMPARE(journal.entries().last(), u"a:loading"_qs);
    }
};

// Creates the QCoreApplication that Journal needs to tell the main thread from others, without
// needing a display.
QTEST_GUILESS_MAIN(TestAppState)
#include "test_app_state.moc"
