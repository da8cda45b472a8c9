/*
 * Drives an AppDelegate through launch, reconnect, sleep, power-off, reopen and the choice of
 * language, with fakes in place of the link, the services, the session and the windows.
 * makeFixture connects the fakes to one shared journal of strings, so the order of calls across
 * them can be compared as a plain list. A launch takes three steps:
 * applicationWillFinishLaunching, applicationDidFinishLaunching, then the link's
 * connectCompletion, which the test calls by hand before it lets the scheduler run. Stopping
 * between these steps is how a test looks at a single phase. The defaults and the locale storage
 * live outside the fixture, made before each test and taken down after it.
 */
#include "AppDoubles.h"

#include "app/AppDelegate.h"
#include "app/ExceptionHandler.h"
#include "app/interfaces/AppUIComposition.h"
#include "app/QuitController.h"
#include "models/settings/LocaleStorage.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/UserDefaults.h"
#include "states/GUIAppStateManager.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QtTest>

#include <stdexcept>

namespace {

// Records when start-up reaches the tray's windows and services.
class FakeUIComposition : public AppUIComposition
{
public:
    // The journal is a shared pointer to one string list, so the copies kept here and in the
    // navigator write to the same list as the other fakes.
    explicit FakeUIComposition(Journal journal)
        : m_journal(journal), navigator(std::make_shared<FakeNavigator>(journal))
    {
    }

    // Notes at this very moment whether the delegate already has a state manager, which a look
    // after construction could no longer tell. It hands out the navigator made in the constructor,
    // so a test can compare the delegate's navigator with it by address.
    std::shared_ptr<AppNavigatorUIProtocol> create(AppDelegate &delegate) override
    {
        m_journal->append(QStringLiteral("ui.create"));
        stateManagerAtCreate = delegate.stateManager() != nullptr;
        return navigator;
    }
    void willFinishLaunching() override { m_journal->append(QStringLiteral("ui.willFinishLaunching")); }
    void observeDaemonConnection() override
    {
        m_journal->append(QStringLiteral("ui.observeDaemonConnection"));
    }
    void installDaemonDelegates() override { m_journal->append(QStringLiteral("ui.installDaemonDelegates")); }
    AuthServiceUIDaemonEvents *authServiceUI() override { return nullptr; }
    // The URL goes into the entry unchanged, so a test sees both that the call arrived and that
    // its query survived.
    void handleCallbackURL(const QString &url) override
    {
        m_journal->append(QStringLiteral("ui.callback:") + url);
    }

    Journal m_journal;
    std::shared_ptr<FakeNavigator> navigator;
    // Stays false if create is not called, so a true value proves the call as well as the order.
    bool stateManagerAtCreate = false;
};

} // namespace

// Qt Test runs init and cleanup around each test and, where a _data slot fills a table, around
// each row, so no row sees the defaults object of the one before.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nothingOfTheConnectedPhaseBeforeTheLinkStands();
    void connectedPhaseRunsInOrderOnce();
    void reconnectRegistersAgainAndFollowsTheSnapshot();
    void conflictCheck_data();
    void conflictCheck();
    void exceptionInMainProcessingStopsTheLaunch();
    void connectionStatesReachTheirListeners();
    void lifecycleEvents();
    void reopenAndActivation_data();
    void reopenAndActivation();
    void uiLanguage_data();
    void uiLanguage();
    void trayUserInterfaceAtItsStartupSteps();

private:
    // Holds everything one delegate works with. Members are destroyed in reverse order, so the
    // delegate, being last, goes first, while the scheduler and the exception handler it was given
    // as bare pointers still exist. Keep it last.
    struct Fixture
    {
        // Must stand before link and services: their initialisers read it, and members are
        // initialised in the order of declaration.
        Journal journal = std::make_shared<QStringList>();
        std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>(journal);
        std::shared_ptr<FakeServiceLayer> services = std::make_shared<FakeServiceLayer>(journal);
        std::shared_ptr<FakeSessionEvents> session = std::make_shared<FakeSessionEvents>();
        FakeScheduler scheduler;
        std::unique_ptr<ExceptionHandler> exceptions;
        QStringList exceptionLines;
        // Counts the calls of exitProcess. That function returns here, so code after a request to
        // exit goes on running and a test can see what it does.
        int exits = 0;
        // Null unless the fixture was made with withUI.
        std::shared_ptr<FakeUIComposition> ui;
        std::unique_ptr<AppDelegate> delegate;

        // Gives the entries from index on. Take the journal's size before a step and pass it here
        // afterwards: with 5 entries before and 2 added, since(5) holds just those 2, and with
        // none added it is empty.
        QStringList since(qsizetype index) const { return journal->mid(index); }
    };
    // preferred plays the system's list of languages. The journal is not empty when this returns,
    // because constructing the delegate already sends the UI language to the link; tests that
    // compare exact lists therefore take a start index first.
    std::unique_ptr<Fixture> makeFixture(QStringList preferred = {}, bool withUI = false,
                                         std::function<bool()> shouldHandleReopen = {});

    // Each of these three rests on the one before it: the defaults file lies under the
    // environment's path, and the locale storage is built on the defaults.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<LocaleStorage> m_localeStorage;
};

void TestStartup::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_defaults = std::make_unique<UserDefaults>(m_env->path(QStringLiteral("defaults.ini")));
    m_localeStorage = std::make_unique<LocaleStorage>(*m_defaults);
}

void TestStartup::cleanup()
{
    // The localizer is shared by the whole process and outlives this test's storage. It has to let
    // go of the storage before that is destroyed, or the next use of the localizer could reach a
    // dead object.
    linguaset::Localizer::shared().setLocaleStorage(nullptr);
    // From here on the order is the reverse of init, so nothing is destroyed while something built
    // on it still stands. The delegate is already gone, as fixtures are local to the test
    // functions.
    m_localeStorage.reset();
    m_defaults.reset();
    m_env.reset();
}

std::unique_ptr<TestStartup::Fixture> TestStartup::makeFixture(QStringList preferred, bool withUI,
                                                               std::function<bool()> shouldHandleReopen)
{
    auto f = std::make_unique<Fixture>();
    // The callbacks below keep this plain pointer. Returning f moves only the owner and not the
    // Fixture itself, so the address stays good for as long as the fixture lives.
    Fixture *raw = f.get();
    // Made before the collaborators are filled in, since they take the handler's bare pointer.
    // What it reports is kept apart from the journal.
    f->exceptions =
        std::make_unique<ExceptionHandler>([raw](const QString &line) { raw->exceptionLines << line; });
    AppDelegate::Collaborators c;
    c.link = f->link;
    c.navigator = std::make_shared<FakeNavigator>(f->journal);
    c.launchOptions = std::make_shared<FakeLaunchOptions>(f->journal);
    c.serviceLayer = f->services;
    c.launchAgent = std::make_shared<FakeLaunchAgent>(f->journal);
    c.session = f->session;
    c.exceptionHandler = f->exceptions.get();
    c.defaults = m_defaults.get();
    c.localeStorage = m_localeStorage.get();
    c.scheduler = &f->scheduler;
    c.preferredLanguages = [preferred] { return preferred; };
    // Background work and posts to the main thread both run at once on the calling thread. Their
    // entries thus land at a fixed place in the journal, and a test has no thread to wait for.
    c.runInBackground = [](std::function<void()> work) { work(); };
    c.postToMain = [](std::function<void()> work) { work(); };
    c.exitProcess = [raw] { ++raw->exits; };
    c.setupNotifications = [raw] { raw->journal->append(QStringLiteral("notifier.setup")); };
    c.clearNotifications = [raw] { raw->journal->append(QStringLiteral("notifier.clear")); };
    c.shouldHandleReopen = std::move(shouldHandleReopen);
    c.removeNativeNotifications = [raw] { raw->journal->append(QStringLiteral("notifier.removeNative")); };
    c.setupGuiServicesEndpoint = [raw] {
        raw->journal->append(QStringLiteral("link.setupGuiServicesProviderEndpoint"));
    };
    // With the fake windows the journal gains ui entries, which the exact lists in the other tests
    // do not contain.
    if (withUI) {
        f->ui = std::make_shared<FakeUIComposition>(f->journal);
        c.ui = f->ui;
    }
    // The constructor already does work: it settles the UI language, tells the link and has the
    // windows made. Whatever it needs must be in c before this line.
    f->delegate = std::make_unique<AppDelegate>(std::move(c));
    return f;
}

// The two application callbacks move the phase from constructed to urlHandlerReady and on to
// waitingForDaemon. There it must stay, because the link's completion is not called in this test.
void TestStartup::nothingOfTheConnectedPhaseBeforeTheLinkStands()
{
    auto f = makeFixture();
    QCOMPARE(f->delegate->phase(), AppDelegate::Phase::constructed);
    f->delegate->applicationWillFinishLaunching();
    QCOMPARE(f->delegate->phase(), AppDelegate::Phase::urlHandlerReady);
    // Taken between the two callbacks, so entries of the construction and of the first callback
    // stay out of the comparison.
    const qsizetype start = f->journal->size();
    f->delegate->applicationDidFinishLaunching();
    // Five minutes pass on the fake scheduler alone. A timer that connected again or went on
    // without the link would add an entry and break the exact list below.
    f->scheduler.advance(std::chrono::minutes(5));

    QCOMPARE(f->delegate->phase(), AppDelegate::Phase::waitingForDaemon);
    const QStringList expected{
        QStringLiteral("cli.log:App launching finished -> Wrap main processing"),
        QStringLiteral("cli.log:Wrap Main processing finished -> Connect to daemon"),
        QStringLiteral("cli.log:Check conflicting apps"),
        QStringLiteral("services.hasConflictingApps"),
        QStringLiteral("services.startHealthMonitor"),
        QStringLiteral("link.connect(0)"),
    };
    // Comparing the whole list catches a missing entry, an extra one and a changed order alike.
    QCOMPARE(f->since(start), expected);
    QCOMPARE(f->exits, 0);
}

void TestStartup::connectedPhaseRunsInOrderOnce()
{
    auto f = makeFixture();
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    // Ends the test here if the link was never asked to connect, before the completion is called
    // below.
    QVERIFY(f->link->connectCompletion);
    const qsizetype start = f->journal->size();
    f->link->connectCompletion();
    // The first screen is chosen after the connected phase has finished.
    QVERIFY(!f->journal->contains(QStringLiteral("nav.navigateToInitialUIOnLaunch")));
    // The first navigation waits on the scheduler, so it needs this call to appear at all and is
    // the last entry of the list.
    f->scheduler.runDue();

    const QStringList expected{
        QStringLiteral("cli.log:XPC Connection established"),
        QStringLiteral("cli.applyLaunchOptions"),
        QStringLiteral("link.setLoginDelegate"),
        QStringLiteral("link.setupAppPath"),
        QStringLiteral("link.setupGuiServicesProviderEndpoint"),
        QStringLiteral("agent.register"),
        QStringLiteral("agent.enable"),
        QStringLiteral("services.markAppLaunched"),
        QStringLiteral("services.setOnCurrentConnectionStateUpdated"),
        QStringLiteral("nav.statistics"),
        QStringLiteral("nav.settings"),
        QStringLiteral("services.setup"),
        QStringLiteral("nav.changeAppMode(0)"),
        QStringLiteral("nav.setLoggedOutControllerMode"),
        QStringLiteral("notifier.clear"),
        QStringLiteral("link.analytics(7)"),
        QStringLiteral("link.analytics(%1)").arg(AnalyticsEvent::tzStartAgentApp().type),
        QStringLiteral("nav.navigateToInitialUIOnLaunch"),
    };
    QCOMPARE(f->since(start), expected);
    QCOMPARE(f->delegate->phase(), AppDelegate::Phase::connected);
    // Registering the defaults leaves no entry in the list above, so the defaults object itself is
    // asked.
    QVERIFY(m_defaults->registeredDefault(QStringLiteral("showWelcomePage")).isValid());

    // A regained link does not run the phase again.
    const qsizetype after = f->journal->size();
    // The same completion a second time must not add a single entry, log lines included.
    f->link->connectCompletion();
    f->scheduler.runDue();
    QCOMPARE(f->journal->size(), after);
}

// A restarted daemon knows nothing of this process: every reconnect registers it again, and the
// daemon's new snapshot (signed out) reaches the state as a change would.
void TestStartup::reconnectRegistersAgainAndFollowsTheSnapshot()
{
    auto f = makeFixture();
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    // The link's notification before the first connection stood belongs to start-up.
    qsizetype start = f->journal->size();
    NotificationCenter::defaultCenter().post(daemonConnectionSucceeded);
    QCOMPARE(f->since(start), QStringList());

    f->link->connectCompletion();
    f->scheduler.runDue();
    // Signs the state in by hand while the fake link still has no user. Without this the fall to
    // unauthenticated in the first round would be no change at all.
    f->delegate->stateManager()->updateState(
        [](GUIAppState &state) { state.auth = AuthState::authenticated(); });
    QCOMPARE(f->delegate->stateManager()->currentState().auth, AuthState::authenticated());

    // Two rounds, because the registration has to follow each reconnect and not just the first. In
    // the second round the state is already signed out, which shows that registering does not
    // depend on a sign-out taking place.
    for (int round = 0; round < 2; ++round) {
        start = f->journal->size();
        NotificationCenter::defaultCenter().post(daemonConnectionSucceeded);
        // Queued calls arrive as MetaCall events. Delivering them here puts their entries into the
        // journal before the comparison, without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const QStringList expected{
            QStringLiteral("cli.log:XPC Connection re-established"),
            QStringLiteral("link.setupLocale(en)"),
            QStringLiteral("link.setupAppPath"),
            QStringLiteral("link.setupGuiServicesProviderEndpoint"),
        };
        // The agent, the service setup and the navigation are missing from this list on purpose: a
        // reconnect repeats only what the daemon has to be told.
        QCOMPARE(f->since(start), expected);
        // The stand-in link's mirror is empty: no user is signed in any more.
        QTRY_COMPARE(f->delegate->stateManager()->currentState().auth, AuthState::unauthenticated());
    }
}

// A command runs in a process of its own (the program's main runs it before any tray starts):
// the tray always checks for another instance.
void TestStartup::conflictCheck_data()
{
    QTest::addColumn<bool>("conflicting");

    QTest::newRow("tray, alone") << false;
    QTest::newRow("tray, another instance") << true;
}

void TestStartup::conflictCheck()
{
    QFETCH(bool, conflicting);

    // Made before the fixture, so that lines logged from the delegate's construction on are
    // caught.
    LogCapture log(m_env->path(QStringLiteral("logs")), QStringLiteral("test"));
    auto f = makeFixture();
    // The check asks for this during applicationDidFinishLaunching, so setting it after
    // construction is early enough.
    f->services->conflicting = conflicting;
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    f->scheduler.runDue();
    // The tray runs no command: it always checks.
    QVERIFY(log.contains(QStringLiteral("isCLI: false, shouldSkipConfictingAppCheck: false")));

    QVERIFY(f->journal->contains(QStringLiteral("services.hasConflictingApps")));
    QVERIFY(f->journal->contains(QStringLiteral("cli.log:Check conflicting apps")));
    // Compared with the flag instead of being verified, so the row without a conflict fails if the
    // message is printed.
    QCOMPARE(f->journal->contains(QStringLiteral("cli.print:Found conflicting app running => terminating")),
             conflicting);
    QCOMPARE(f->exits, conflicting ? 1 : 0);
    // A forced quit does not ask the daemon, and nothing after the check runs.
    QVERIFY(!f->journal->contains(QStringLiteral("link.requestDaemonToTerminate")));
    // The exit function returns in this fixture. A missing connect therefore shows that the
    // delegate itself stops after the check and does not count on the process being gone.
    QCOMPARE(f->journal->contains(QStringLiteral("link.connect(0)")), !conflicting);
}

// The conflict check throws in the middle of the main processing. The exception must end up in the
// handler as three lines and lead to an exit, without the link being connected.
void TestStartup::exceptionInMainProcessingStopsTheLaunch()
{
    auto f = makeFixture();
    // Set before the launch, because the last check expects appWillReconnect to be stored for a
    // signed-in user.
    f->link->loggedIn = true;
    f->services->onConflictCheck = [] { throw std::runtime_error("detection failed"); };
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    f->scheduler.runDue();

    QCOMPARE(f->exceptionLines.size(), 3);
    QCOMPARE(f->exceptionLines.at(0), QStringLiteral("Uncaught exception intercepted: std::runtime_error"));
    // The test asks only that there is some text here, so the wording of this line is free to
    // change.
    QVERIFY(!f->exceptionLines.at(1).isEmpty());
    QCOMPARE(f->exceptionLines.at(2), QStringLiteral("detection failed"));
    QVERIFY(!f->journal->contains(QStringLiteral("link.connect(0)")));
    // Exactly one: as the exit function returns, a second request would be counted too.
    QCOMPARE(f->exits, 1);
    QVERIFY(m_defaults->boolValue(QStringLiteral("appWillReconnect")));
}

void TestStartup::connectionStatesReachTheirListeners()
{
    auto f = makeFixture();
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    f->link->connectCompletion();
    // The delegate hands this callback over in the connected phase, so it is there only once the
    // completion has run.
    QVERIFY(f->services->connectionCallback);

    // The statistics are reached in all four states, the settings only in connected and
    // disconnected. The two states in between, connecting and reconnecting, must leave the
    // settings alone.
    const struct
    {
        XQVPNConnectionState state;
        QStringList expected;
    } cases[] = {
        {XQVPNConnectionState::connected, {QStringLiteral("nav.statistics"), QStringLiteral("nav.settings")}},
        {XQVPNConnectionState::connecting, {QStringLiteral("nav.statistics")}},
        {XQVPNConnectionState::reconnecting, {QStringLiteral("nav.statistics")}},
        {XQVPNConnectionState::disconnected,
         {QStringLiteral("nav.statistics"), QStringLiteral("nav.settings")}},
    };
    for (const auto &c : cases) {
        // A fresh index for each case keeps the entries of the earlier states out of its list.
        const qsizetype start = f->journal->size();
        f->services->connectionCallback(c.state);
        QCOMPARE(f->since(start), c.expected);
    }
}

// One delegate goes through the whole sequence, with the power-off that counts at the end, since
// it leads to the exit.
void TestStartup::lifecycleEvents()
{
    auto f = makeFixture();
    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    // Before the link stands nobody follows the session.
    f->session->firePowerOff();
    QCOMPARE(f->exits, 0);
    f->link->connectCompletion();
    f->scheduler.runDue();

    qsizetype start = f->journal->size();
    f->session->fireSleep();
    QCOMPARE(f->since(start), QStringList{QStringLiteral("link.analytics(34)")});
    // Twice, because the silent update has to start on each wake and not just on the first.
    for (int i = 0; i < 2; ++i) {
        start = f->journal->size();
        f->session->fireWake();
        QCOMPARE(f->since(start), (QStringList{QStringLiteral("link.analytics(35)"),
                                               QStringLiteral("services.startSilentUpdate")}));
    }
    // A new language withdraws what was shown in the old one, through the registered observer.
    start = f->journal->size();
    // With no preferred language the fixture starts in en, so fr is a real change and going back
    // to en is another. Each adds its own pair of entries, four in all.
    linguaset::Localizer::shared().setLocale(linguaset::AppLocale::fr);
    linguaset::Localizer::shared().setLocale(linguaset::AppLocale::en);
    QCOMPARE(f->since(start),
             (QStringList{QStringLiteral("notifier.clear"), QStringLiteral("notifier.removeNative"),
                          QStringLiteral("notifier.clear"), QStringLiteral("notifier.removeNative")}));
    f->link->loggedIn = true;
    f->session->firePowerOff();
    // The count was 0 after the early power-off, so this 1 belongs to the second one; the first
    // was not kept and made up for later.
    QCOMPARE(f->exits, 1);
    QVERIFY(!f->journal->contains(QStringLiteral("link.requestDaemonToTerminate")));
    QVERIFY(m_defaults->boolValue(QStringLiteral("appWillReconnect")));
}

void TestStartup::reopenAndActivation_data()
{
    QTest::addColumn<bool>("rule");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("reopen rule true: the full window")
        << true
        << QStringList{QStringLiteral("nav.openLastClosedWindow"), QStringLiteral("nav.changeAppMode(1)")};
    QTest::newRow("reopen rule false: the mode stays")
        << false << QStringList{QStringLiteral("nav.openLastClosedWindow")};
}

// Another start's activation is the reopen request; activity changes reach the home screen.
void TestStartup::reopenAndActivation()
{
    QFETCH(bool, rule);
    // The rule is the only thing that differs between the rows. No launch callback is called, so
    // reopening has to work on a delegate that has merely been constructed.
    auto f = makeFixture({}, false, [rule] { return rule; });
    qsizetype start = f->journal->size();
    // True under both rules: the rule decides about the change of mode, not about whether the
    // request was handled.
    QVERIFY(f->delegate->applicationShouldHandleReopen(true));
    QTEST(f->since(start), "expected");
    start = f->journal->size();
    // Must give the same entries as the reopen request above, so both are held against the same
    // column.
    f->delegate->activate();
    QTEST(f->since(start), "expected");

    start = f->journal->size();
    f->delegate->applicationWillBecomeActive();
    f->delegate->applicationDidResignActive();
    QCOMPARE(f->since(start),
             (QStringList{QStringLiteral("nav.willBecomeActive"), QStringLiteral("nav.didResignActive")}));
}

// An empty stored text stands for a user who never chose a language.
void TestStartup::uiLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("expected");

    // A known stored choice wins, so fr-FR is not used.
    QTest::newRow("stored choice") << QStringLiteral("de") << QStringList{QStringLiteral("fr-FR")}
                                   << QStringLiteral("de");
    // xx is no language the application knows, so the choice passes to the preferred list, where
    // fr-FR is reduced to fr.
    QTest::newRow("unknown stored, preferred")
        << QStringLiteral("xx") << QStringList{QStringLiteral("fr-FR")} << QStringLiteral("fr");
    // The underscore form of a region is understood like the hyphen: it_CH becomes it.
    QTest::newRow("preferred region variant")
        << QString() << QStringList{QStringLiteral("it_CH")} << QStringLiteral("it");
    // pt-BR finds no match and the search ends there. es is not tried, although it stands second,
    // and the result is en.
    QTest::newRow("only the first preferred counts")
        << QString() << QStringList{QStringLiteral("pt-BR"), QStringLiteral("es")} << QStringLiteral("en");
    QTest::newRow("no preferred languages") << QString() << QStringList{} << QStringLiteral("en");
}

void TestStartup::uiLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, preferred);
    QFETCH(QString, expected);
    // Has to come before makeFixture, whose delegate reads the choice while it is constructed.
    // Nothing is written for an empty text, so the last check can expect no value at all; in the
    // xx row it expects xx to be still there.
    if (!stored.isEmpty())
        m_defaults->setValue(stored, QStringLiteral("selectedLanguage"));
    auto f = makeFixture(preferred);
    QCOMPARE(linguaset::Localizer::shared().languageCode(), expected);
    // The daemon has to get the same code the localizer settled on: for it_CH the entry is
    // link.setupLocale(it).
    QVERIFY(f->journal->contains(QStringLiteral("link.setupLocale(") + expected + u')'));
    // The choice is not written back.
    QCOMPARE(m_defaults->string(QStringLiteral("selectedLanguage")),
             stored.isEmpty() ? std::nullopt : std::optional(stored));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"

// The windows and the sign-in services are made in construction, in the chosen language; the
// daemon delegates stand before the state management, and callback URLs reach the handler.
void TestStartup::trayUserInterfaceAtItsStartupSteps()
{
    auto f = makeFixture({}, true);
    // After the UI language went to the link.
    QCOMPARE(f->journal->size(), 2);
    QVERIFY(f->journal->first().startsWith(QStringLiteral("link.setupLocale")));
    QCOMPARE(f->journal->last(), QStringLiteral("ui.create"));
    // The delegate must have made its state manager before it asks for the windows.
    QVERIFY(f->ui->stateManagerAtCreate);
    QCOMPARE(f->delegate->appNavigator(), f->ui->navigator.get());

    f->delegate->applicationWillFinishLaunching();
    f->delegate->applicationDidFinishLaunching();
    f->link->connectCompletion();
    f->scheduler.runDue();
    // A reference to the live list and not a copy, so the last line of this test sees the entry
    // that handleCallbackURL adds.
    const QStringList &j = *f->journal;
    // Gives the position of the first entry equal to the text, or -1 if there is none.
    const auto at = [&j](const char *entry) { return j.indexOf(QString::fromLatin1(entry)); };
    QVERIFY(at("notifier.setup") < at("ui.willFinishLaunching"));
    QVERIFY(at("ui.willFinishLaunching") < at("cli.log:App launching finished -> Wrap main processing"));
    QVERIFY(at("services.hasConflictingApps") < at("ui.observeDaemonConnection"));
    QVERIFY(at("ui.observeDaemonConnection") < at("link.connect(0)"));
    // The + 1 asks for direct neighbours: nothing may come between applying the launch options,
    // installing the daemon delegates and setting the login delegate.
    QCOMPARE(at("ui.installDaemonDelegates"), at("cli.applyLaunchOptions") + 1);
    QCOMPARE(at("link.setLoginDelegate"), at("ui.installDaemonDelegates") + 1);
    QVERIFY(at("nav.navigateToInitialUIOnLaunch") > at("link.setLoginDelegate"));

    f->delegate->handleCallbackURL(QStringLiteral("orvelquadevyse://x?state=1"));
    QCOMPARE(j.last(), QStringLiteral("ui.callback:orvelquadevyse://x?state=1"));
}
