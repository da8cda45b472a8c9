// The home tab's banners, forced-update display and location choice, over fakes.

#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/mainwindow/MainWindowDoubles.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "shared/LocalizationKey.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/banners/LocationChoice.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/HomeStatusPresenter.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using State = XQVPNConnectionState;
using Kind = NotificationPopupType::Kind;

namespace {

// The name is the id in upper case, so "a" appears as "A" in titles and log lines. The
// locationChoice test relies on this.
ZQNetworkItem location(const QString &id, bool isPrivate = false)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = id.toUpper();
    item.isPrivate = isPrivate;
    XQVPNConfig config;
    config.identifier = id;
    item.vpnConfig = config;
    return item;
}

// One user notification, kept with the texts and category it was asked for with.
struct Notice
{
    QString title;
    QString description;
    QAUINotificationCategory category;
};

// The home tab over fakes, with its banner environment recording what it is asked.
struct Home
{
    // Work the controller queues here runs when a test calls runDue(), which leaves room to change
    // the facts between a request and its execution.
    FakeScheduler scheduler;
    NotificationCenter center;
    FakeMainWindowActions actions;
    FakeMainWindowRouting routing;
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    ConnectionEvents events;
    NullHomeStatusLink statusLink;
    linguaset::Localizer &localizer;
    // Declared after the objects it is given by reference, so it is destroyed before them.
    std::unique_ptr<MainSubController> controller;

    // Answers of the banner environment. The lambdas read these fields at each call, so a test can
    // change them after construction.
    bool updateAvailable = true;
    bool silentUpdate = false;
    QString version = QStringLiteral("4.3.0");
    bool loggedIn = true;
    bool fullWindowShown = true;
    bool publicAllowed = true;
    bool trustedPolicy = false;
    // A one-time flag: clearSilentSuccessMessage sets it back to false, and tests check that this
    // has happened.
    bool silentSuccess = false;
    QList<Notice> notices;
    QStringList menus;
    int updateWindows = 0;

    // Without build the home tab's widgets are not made yet (the window was never opened).
    explicit Home(linguaset::Localizer &text, bool build = true) : localizer(text)
    {
        // Gives the tab a current location from the start; tests for the empty state reset it.
        actions.network = frankfurt();
        controller = std::make_unique<MainSubController>(model, events, actions, routing, scheduler,
                                                         scheduler.clock(), center, text, statusLink);
        HomeBannerEnvironment env;
        // The lambdas capture this, so the Home object has to stay where it was built for as long
        // as the controller may call them.
        env.isUpdateAvailable = [this] { return updateAvailable; };
        env.isSilentUpdateAvailable = [this] { return silentUpdate; };
        env.latestAppVersion = [this] { return version; };
        // Version and build are fixed, as silentUpdateSuccessShownOnce() expects both in the
        // banner's text.
        env.appVersion = [] { return QStringLiteral("4.8.0"); };
        env.appBuildNumber = [] { return QStringLiteral("1520"); };
        env.isLoggedIn = [this] { return loggedIn; };
        env.isFullUIWindowShown = [this] { return fullWindowShown; };
        env.isPublicLocationsAllowed = [this] { return publicAllowed; };
        env.hasStandaloneTrustedNetworkPolicy = [this] { return trustedPolicy; };
        env.showSilentSuccessMessage = [this] { return silentSuccess; };
        env.clearSilentSuccessMessage = [this] { silentSuccess = false; };
        env.showUserNotification = [this](const QString &title, const QString &description,
                                          QAUINotificationCategory category) {
            notices << Notice{title, description, category};
        };
        env.menusShowUpgrade = [this] { menus << QStringLiteral("upgrade"); };
        env.menusShowDisconnected = [this] { menus << QStringLiteral("disconnected"); };
        env.menusUpdateSelectedNetwork = [this] { menus << QStringLiteral("selected"); };
        // Counts the request and reports success, without opening a window.
        env.presentUpdateWindow = [this](QWidget *) {
            ++updateWindows;
            return true;
        };
        // Handed over before view() is first called, so the environment is in place when the
        // widgets are built.
        controller->setBannerEnvironment(std::move(env));
        // view() creates the widgets on first use. Skipping it leaves the controller without a
        // view, which the tests on early banners need.
        if (build)
            controller->view()->resize(640, 720);
    }
    MainHomeView *view() { return controller->homeView(); }
    // Null until the view is built.
    MainErrorView *banner() { return controller->errorView(); }
    // Asks isHidden() and not isVisible(): the window is never shown here, and a child of an
    // unshown window is not visible even when it is meant to be seen.
    bool bannerShown() { return banner() && !banner()->isHidden(); }
    // Reads through banner() without a check, so it may be called only once the view exists.
    Kind kind() { return banner()->notificationType().kind; }
};

// One localizer is shared by the tests in this process, so a language set in one lasts until
// cleanup() sets it back.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

} // namespace

// Lets the action be used as a column type in test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(LocationChoice::Action)

class TestHomeBanners : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;
    // Created in initTestCase() and declared after m_env, whose folder it logs into, so it is
    // destroyed first.
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("home"));
    }
    // Runs after each test function and each data row. Without it, the French set by the language
    // tests would reach the tests that follow.
    void cleanup() { text().setLanguage(QStringLiteral("en")); }

    // --- location choice ---------------------------------------------------------------------

    void locationChoice_data()
    {
        // The last log line separates rows that show the same location for different reasons.
        QTest::addColumn<bool>("publicAllowed");
        QTest::addColumn<QString>("current"); // "" none; "!id" a private one
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<LocationChoice::Action>("action");
        QTest::addColumn<QString>("shown"); // "" the empty state
        QTest::addColumn<QString>("lastLog");
        using A = LocationChoice::Action;
        QTest::newRow("public, listed") << true << u"b"_qs << QStringList{u"a"_qs, u"b"_qs} << A::show
                                        << u"b"_qs << u"Using last used location"_qs;
        // The current location is private while the listed "b" is not; with public locations
        // allowed, the match by id is enough.
        QTest::newRow("public, listed private") << true << u"!b"_qs << QStringList{u"a"_qs, u"b"_qs}
                                                << A::show << u"b"_qs << u"Using last used location"_qs;
        // "z" is not in the list, so the first entry is taken, and the log names it "A".
        QTest::newRow("public, not listed") << true << u"z"_qs << QStringList{u"a"_qs, u"b"_qs} << A::show
                                            << u"a"_qs << u"Fallback to first available location: A"_qs;
        // With nothing to fall back to, the action is keep: the screen stays as it is, and the
        // empty state is not shown.
        QTest::newRow("public, not listed, empty list")
            << true << u"z"_qs << QStringList{} << A::keep << u""_qs
            << u"Last used location is in network list: false"_qs;
        QTest::newRow("public, no current") << true << u""_qs << QStringList{u"a"_qs} << A::show << u"a"_qs
                                            << u"Fallback to first available location: A"_qs;
        // Neither a location nor a list: nothing changes and nothing is logged.
        QTest::newRow("public, no current, empty list")
            << true << u""_qs << QStringList{} << A::keep << u""_qs << u""_qs;
        // A private current location is used although the list does not contain "z".
        QTest::newRow("private only, current private")
            << false << u"!z"_qs << QStringList{u"a"_qs} << A::show << u"z"_qs
            << u"Using private last used location: Z"_qs;
        // Here "b" is in the list, but it is not private, so being the current location does not
        // help it. The first entry is shown instead.
        QTest::newRow("private only, current public")
            << false << u"b"_qs << QStringList{u"a"_qs, u"b"_qs} << A::show << u"a"_qs
            << u"Fallback to private first available location: A"_qs;
        // The action is show with no location, which asks for the empty state. This is what sets
        // it apart from the keep rows above.
        QTest::newRow("private only, no current, empty")
            << false << u""_qs << QStringList{} << A::show << u""_qs
            << u"No available private networks — selecting nil"_qs;
    }
    // Checks the decision on its own first, then the same facts through the home tab, so a failure
    // shows whether the choice or its display went wrong.
    void locationChoice()
    {
        QFETCH(bool, publicAllowed);
        QFETCH(QString, current);
        QFETCH(QStringList, list);
        QFETCH(LocationChoice::Action, action);
        QFETCH(QString, shown);
        QFETCH(QString, lastLog);
        LocationChoice::Facts facts;
        facts.publicLocationsAllowed = publicAllowed;
        // The mark is cut off and becomes the private flag: "!z" gives the id "z" with isPrivate
        // true.
        if (!current.isEmpty())
            facts.current =
                location(current.startsWith(u'!') ? current.mid(1) : current, current.startsWith(u'!'));
        for (const QString &id : list)
            facts.list << location(id);
        const LocationChoice::Outcome outcome = LocationChoice::decide(facts);
        QCOMPARE(outcome.action, action);
        // A missing location is compared as an empty string, matching the "" used in the table.
        QCOMPARE(outcome.location ? outcome.location->id : QString(), shown);
        QCOMPARE(outcome.logLines.isEmpty() ? QString() : outcome.logLines.last(), lastLog);

        // Through the home tab: what is shown, one analytics record per shown location, and the
        // daemon's current location untouched.
        Home home(text());
        home.publicAllowed = publicAllowed;
        home.actions.network = facts.current;
        // Building the tab may already have recorded something. Clearing both lists means that
        // what is counted below comes from the list update.
        home.actions.events.clear();
        home.menus.clear();
        home.controller->networksListUpdated(ZQNetworksModel(facts.list));
        QCOMPARE(home.actions.network.has_value(), facts.current.has_value());
        if (facts.current)
            QCOMPARE(home.actions.network->id, facts.current->id);
        // The show action with an empty id means the empty state, which must bring neither an
        // analytics record nor a menu update.
        const bool shownLocation = action == LocationChoice::Action::show && !shown.isEmpty();
        QCOMPARE(home.actions.events.size(), shownLocation ? 1 : 0);
        QCOMPARE(home.menus.contains(QStringLiteral("selected")), shownLocation);
        if (shownLocation) {
            QCOMPARE(home.actions.events.first().type, int(AnalyticsEventType::locationShown));
            QCOMPARE(home.view()->networkTitleField()->text(), shown.toUpper());
        }
        // Found by its object name. It may be missing when it was not needed yet, so a null
        // pointer counts as not shown.
        QWidget *empty = home.view()->findChild<QWidget *>(QStringLiteral("emptyNetworksView"));
        QCOMPARE(empty && !empty->isHidden(), action == LocationChoice::Action::show && shown.isEmpty());
    }
    void privateCurrentGoneOnReread()
    {
        LocationChoice::Facts facts;
        facts.current = location(QStringLiteral("p"), true);
        facts.list = {location(QStringLiteral("a"))};
        // The current location is private when the decision starts, but asking again gives none.
        // The choice must then move on to "a" and not return the vanished "p".
        facts.rereadCurrent = [] { return std::optional<ZQNetworkItem>(); };
        const LocationChoice::Outcome outcome = LocationChoice::decide(facts);
        QCOMPARE(outcome.location->id, QStringLiteral("a"));
    }

    void emptyStateKeepsChipsUnderPolicy()
    {
        Home home(text());
        // No public locations, no current one and an empty list lead to the empty state; the
        // trusted-network policy is what keeps the container with the chips on screen.
        home.publicAllowed = false;
        home.trustedPolicy = true;
        home.actions.network.reset();
        home.controller->networksListUpdated(ZQNetworksModel(QList<ZQNetworkItem>{}));
        QVERIFY(home.controller->isInEmptyNetworksChipHostLayout());
        QVERIFY(!home.view()->controllerContainerView()->isHidden());
        QVERIFY(home.view()->networkTitleField()->isHidden());
        QVERIFY(home.view()->connectButton()->isHidden());
        // Leaving it while connected brings the panel back.
        home.actions.state = State::connected;
        // Giving the tab a location ends the empty state, and the title and connect button must
        // both come back.
        home.controller->updateNetwork(frankfurt());
        QVERIFY(!home.controller->isInEmptyNetworksChipHostLayout());
        QVERIFY(!home.view()->networkTitleField()->isHidden());
        QVERIFY(!home.view()->connectButton()->isHidden());
    }

    // A gateway change with no current location shows the empty state, not a blank title over
    // the graphic; with a current location the shown one stays.
    void gatewayChangeWithoutALocationShowsTheEmptyState()
    {
        Home home(text());
        home.actions.network = frankfurt();
        home.controller->updateNetwork(frankfurt());
        home.controller->onSwgStatusUpdated();
        QWidget *empty = home.view()->findChild<QWidget *>(QStringLiteral("emptyNetworksView"));
        // A null pointer passes here, because the empty view need not exist before it is first
        // used.
        QVERIFY(!empty || empty->isHidden());
        QVERIFY(!home.view()->networkView()->isHidden());

        // The daemon no longer has a current location, while the tab still shows Frankfurt until
        // the next update.
        home.actions.network.reset();
        home.controller->onSwgStatusUpdated();
        // Looked up again, since the widget may have been created by the call just before.
        empty = home.view()->findChild<QWidget *>(QStringLiteral("emptyNetworksView"));
        QVERIFY(empty && !empty->isHidden());
        QVERIFY(home.view()->networkView()->isHidden());
    }

    // A new list refreshes the chips whatever it does to the shown location.
    void listUpdateRefreshesTheChips_data()
    {
        // The rows cover the outcomes keep, empty state and show, so the chips cannot depend on
        // one path through the decision.
        QTest::addColumn<bool>("publicAllowed");
        QTest::addColumn<bool>("withCurrent");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("keeps the shown location (current not listed)") << true << true << QStringList{};
        QTest::newRow("keeps the shown location (nothing at all)") << true << false << QStringList{};
        QTest::newRow("empty state without a policy") << false << false << QStringList{};
        QTest::newRow("shows a location") << true << false << QStringList{u"a"_qs};
    }
    void listUpdateRefreshesTheChips()
    {
        QFETCH(bool, publicAllowed);
        QFETCH(bool, withCurrent);
        QFETCH(QStringList, list);
        Home home(text());
        home.publicAllowed = publicAllowed;
        if (!withCurrent)
            home.actions.network.reset();
        // Builds the chips while always-on is off, which gives the empty list checked next.
        // Changing the field afterwards tells nobody, so the chip can only appear through
        // networksListUpdated().
        home.controller->refreshOptionsView();
        QVERIFY(home.view()->connectionOptionsView()->options().isEmpty());
        home.actions.alwaysOn = true; // changed since the chips were last built
        QList<ZQNetworkItem> items;
        for (const QString &id : list)
            items << location(id);
        home.controller->networksListUpdated(ZQNetworksModel(items));
        QCOMPARE(home.view()->connectionOptionsView()->options(),
                 QList<ConnectionOptionChipsType>{ConnectionOptionChipsType::alwaysOn});
    }

    void emptyStateHidesTheAlwaysOnReconnectBanner_data()
    {
        QTest::addColumn<bool>("trustedPolicy");
        QTest::newRow("without a policy: container hidden") << false;
        QTest::newRow("with a policy: container keeps the chips") << true;
    }
    void emptyStateHidesTheAlwaysOnReconnectBanner()
    {
        QFETCH(bool, trustedPolicy);
        Home home(text());
        home.trustedPolicy = trustedPolicy;
        // Puts the reconnect banner up through the presenter, so there is something for the empty
        // state to take down.
        home.controller->presenter().presentAlwaysOnReconnect();
        QVERIFY(home.controller->isAlwaysOnReconnectShown());
        QVERIFY(!home.view()->alwaysOnReconnectView()->isHidden());
        // An empty optional is the request for the empty state.
        home.controller->updateNetwork(std::optional<ZQNetworkItem>());
        QVERIFY(!home.controller->isAlwaysOnReconnectShown());
        QVERIFY(home.view()->alwaysOnReconnectView()->isHidden());
        // Hiding the banner is not enough: the flag kept by the actions must be off as well, or
        // the reconnect would still count as in progress.
        QVERIFY(!home.actions.autoReconnect);
        // With a policy the container stays, so the banner cannot rely on its parent to disappear;
        // that is why its own hidden flag is checked above.
        QCOMPARE(home.view()->controllerContainerView()->isHidden(), !trustedPolicy);
        QVERIFY(home.view()->networkView()->isHidden());
        QWidget *empty = home.view()->findChild<QWidget *>(QStringLiteral("emptyNetworksView"));
        QVERIFY(empty && !empty->isHidden());
    }

    // --- forced update -------------------------------------------------------------------------

    void forcedUpdateWhileConnectedKeepsTheConnection()
    {
        Home home(text());
        // The field answers later reads and the signal announces the change. The fake does not
        // link the two, so the test does both.
        home.actions.state = State::connected;
        Q_EMIT home.model.connectionStateChanged(State::connected);
        home.scheduler.runDue();
        // Kept to prove later that the same label returns once the forced update ends.
        const QString connectedLabel = home.view()->connectionStateField()->text();
        home.actions.forcedUpdate = true;
        // The change of the display is queued, so it takes effect with the runDue() below.
        home.controller->enableForceUpdateUI();
        home.scheduler.runDue();
        // The expected title is taken from ConnectButtonLook itself, so the test holds when the
        // wording changes.
        ConnectButtonLook::Facts forced;
        forced.forcedUpdate = true;
        QCOMPARE(home.view()->connectButton()->look().titleKey,
                 ConnectButtonLook::forState(ConnectButtonStates::update, forced).titleKey);
        QVERIFY(home.view()->changeNetworkButton()->isHidden());
        QCOMPARE(home.menus, QStringList{QStringLiteral("upgrade")});
        // A tap asks for the update window, not a disconnect.
        home.view()->connectButton()->click();
        QCOMPARE(home.updateWindows, 1);
        // The state is still connected, so a tap treated as usual would have disconnected.
        QCOMPARE(home.actions.disconnects, 0);

        home.actions.forcedUpdate = false;
        home.controller->disableForceUpdateUI();
        home.scheduler.runDue();
        // The connection was never dropped, so the button goes back to offering a disconnect.
        QCOMPARE(home.view()->connectButton()->currentState(), ConnectButtonStates::disconnect);
        QCOMPARE(home.view()->connectionStateField()->text(), connectedLabel);
        // The menus leave the upgrade state (they show the connection as the daemon has it).
        QCOMPARE(home.menus, (QStringList{QStringLiteral("upgrade"), QStringLiteral("disconnected")}));
        QVERIFY(!home.view()->changeNetworkButton()->isHidden());
    }

    // Tries both directions: the fact changes after the request was queued and before it runs. The
    // queued work must read it again and do nothing when it no longer fits, which the empty menu
    // list shows.
    void forcedUpdateChecksAgainWhenItRuns()
    {
        Home home(text());
        home.actions.forcedUpdate = false;
        home.controller->disableForceUpdateUI();
        home.actions.forcedUpdate = true; // back before the queued work runs
        home.scheduler.runDue();
        QVERIFY(home.menus.isEmpty());
        home.controller->enableForceUpdateUI();
        home.actions.forcedUpdate = false;
        home.scheduler.runDue();
        QVERIFY(home.menus.isEmpty());
    }

    // --- banners -------------------------------------------------------------------------------

    void updateBannerFillsTheVersionEverywhere()
    {
        // A translation whose message names the version twice.
        QTemporaryDir dir;
        // The localizer made below reads its texts from this folder, which is removed when the
        // test ends.
        QFile file(dir.filePath(QStringLiteral("en.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("updateAvailableMessage"),
                                              QStringLiteral("|version| of %1 is ready; get |version| now")}})
                       .toJson());
        // Closing writes out the buffered text before the localizer reads the file.
        file.close();
        // A localizer of its own keeps this special text away from the shared one used by the
        // other tests.
        linguaset::Localizer localizer(dir.path());
        Home home(localizer);
        // With the window hidden, the same text must also reach a user notification, so both
        // places can be compared.
        home.fullWindowShown = false;
        home.controller->showUpdateAvailableNotification();
        QVERIFY(home.bannerShown());
        QCOMPARE(home.kind(), Kind::update);
        // Both |version| markers become 4.3.0, and %1 is filled as well. Replacing only the first
        // marker would fail here.
        const QString expected = QStringLiteral("4.3.0 of Orvel Quade Vyse is ready; get 4.3.0 now");
        QCOMPARE(home.banner()->descriptionField()->text(), expected);
        QCOMPARE(home.notices.size(), 1);
        QCOMPARE(home.notices.first().description, expected);
        QCOMPARE(home.notices.first().category, QAUINotificationCategory::doUpdate);
    }

    void updateBannerRules_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<int>("notices");
        QTest::newRow("window shown: banner only") << true << false << u"4.3.0"_qs << true << true << 0;
        QTest::newRow("window hidden: banner and notice")
            << true << false << u"4.3.0"_qs << false << true << 1;
        // The window is hidden, which would otherwise add a notice, so this row and the next two
        // show that both the banner and the notice are held back.
        QTest::newRow("silent update: nothing") << true << true << u"4.3.0"_qs << false << false << 0;
        QTest::newRow("no update: nothing") << false << false << u"4.3.0"_qs << false << false << 0;
        // Two spaces count as no version, so a test for an empty string alone would not do.
        QTest::newRow("empty version: nothing") << true << false << u"  "_qs << false << false << 0;
        // A version with tags must appear with the characters as they are; as rich text, the tags
        // would vanish from view.
        QTest::newRow("markup version: shown as text")
            << true << false << u"<b>9</b>"_qs << true << true << 0;
    }
    void updateBannerRules()
    {
        QFETCH(bool, available);
        QFETCH(bool, silent);
        QFETCH(QString, version);
        QFETCH(bool, windowShown);
        QFETCH(bool, banner);
        QFETCH(int, notices);
        Home home(text());
        home.updateAvailable = available;
        home.silentUpdate = silent;
        home.version = version;
        home.fullWindowShown = windowShown;
        home.controller->showUpdateAvailableNotification();
        QCOMPARE(home.bannerShown(), banner);
        QCOMPARE(home.notices.size(), notices);
        // The text is checked only when a banner is expected.
        if (banner) {
            QVERIFY(home.banner()->descriptionField()->text().contains(version));
            QCOMPARE(home.banner()->descriptionField()->textFormat(), Qt::PlainText);
        }
    }

    void errorBannerNotifiesOnlyWhenNobodySeesIt_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("notified");
        // Of the rows here, only this one notifies: the window is hidden and the user is signed
        // out.
        QTest::newRow("hidden, signed out") << false << false << true;
        QTest::newRow("shown, signed out") << true << false << false;
        QTest::newRow("hidden, signed in") << false << true << false;
    }
    void errorBannerNotifiesOnlyWhenNobodySeesIt()
    {
        QFETCH(bool, windowShown);
        QFETCH(bool, loggedIn);
        QFETCH(bool, notified);
        Home home(text());
        home.fullWindowShown = windowShown;
        home.loggedIn = loggedIn;
        // The empty title asks for the default one, which is checked below; the description is
        // shown as given.
        home.controller->showErrorView(QString(), QStringLiteral("Gateway unreachable"));
        QVERIFY(home.bannerShown());
        QCOMPARE(home.kind(), Kind::error);
        QCOMPARE(home.banner()->titleField()->text(), text().text(LocalizationKey::mainErrorTitleDefault));
        QCOMPARE(home.notices.size(), notified ? 1 : 0);
        if (notified) {
            QCOMPARE(home.notices.first().title, QStringLiteral("Orvel Quade Vyse"));
            QCOMPARE(home.notices.first().category, QAUINotificationCategory::error);
        }
        // The close button works directly, without queued work to run first.
        home.banner()->closeButton()->click();
        QVERIFY(!home.bannerShown());
    }

    void silentUpdateSuccessShownOnce()
    {
        Home home(text());
        home.silentSuccess = true;
        home.controller->viewDidAppear();
        QVERIFY(home.bannerShown());
        QCOMPARE(home.kind(), Kind::silentUpdateSucccess);
        // Version and build come from the environment, in this order.
        QCOMPARE(home.banner()->descriptionField()->text(),
                 text().text(LocalizationKey::silentUpdateSuccessSubtitle,
                             {QStringLiteral("4.8.0"), QStringLiteral("1520")}));
        // Showing the message uses up the flag.
        QVERIFY(!home.silentSuccess);
        // Hides the banner, then lets the view appear again: with the flag cleared it must not
        // return.
        home.controller->hideErrorView();
        home.controller->viewDidAppear();
        QVERIFY(!home.bannerShown());
    }

    // The first row has a banner without a stored notification, and there trying again means
    // connecting. A stored notification takes over the tap, even when it carries no action.
    void tryAgain_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<int>("connects");
        QTest::addColumn<int>("actions");
        QTest::newRow("no notification: connect") << false << false << 1 << 0;
        QTest::newRow("notification with action") << true << true << 0 << 1;
        QTest::newRow("notification without action") << true << false << 0 << 0;
    }
    void tryAgain()
    {
        QFETCH(bool, stored);
        QFETCH(bool, withAction);
        QFETCH(int, connects);
        QFETCH(int, actions);
        Home home(text());
        int ran = 0;
        if (stored) {
            NotificationData data;
            data.id = QStringLiteral("cert");
            data.title = QStringLiteral("Certificate");
            data.message = QStringLiteral("Install it");
            data.buttonTitle = QStringLiteral("Install");
            // Without this the action stays an empty function, which the tap must not call.
            if (withAction)
                data.action = [&ran] { ++ran; };
            home.controller->presentNotification(data);
            QCOMPARE(home.banner()->tryAgainButton()->text(), QStringLiteral("Install"));
        } else {
            home.controller->showErrorView(QStringLiteral("T"), QStringLiteral("d"));
        }
        // Calls the handler directly, in place of a click on the button.
        home.controller->banners().tryAgainTap();
        QCOMPARE(home.actions.connects.size(), connects);
        QCOMPARE(ran, actions);
        // A tap does not use up the notification: it stays stored, and the banner remains on
        // screen.
        QCOMPARE(home.controller->notificationData().has_value(), stored);
        QVERIFY(home.bannerShown());
    }

    void removeNotificationById()
    {
        Home home(text());
        NotificationData data;
        data.id = QStringLiteral("cert");
        data.title = QStringLiteral("t");
        home.controller->presentNotification(data);
        // An id that does not match must leave the banner alone.
        home.controller->removeNotification(QStringLiteral("other"));
        QVERIFY(home.bannerShown());
        home.controller->removeNotification(QStringLiteral("cert"));
        QVERIFY(!home.bannerShown());
        QVERIFY(!home.controller->notificationData());
        // This banner has no notification behind it, so there is no id to match it by.
        home.controller->showDaemonConnectingMessage();
        home.controller->removeNotification(QString()); // none: whatever is shown
        QVERIFY(!home.bannerShown());
    }

    void trustedNetworkHideLeavesOtherKinds()
    {
        Home home(text());
        home.controller->showUpdateAvailableNotification();
        // The update banner is showing, so the call must do nothing; it hides only the
        // trusted-network kind.
        home.controller->hideStandaloneTrustedNetworkBannerIfNeeded();
        QVERIFY(home.bannerShown());
        home.controller->showStandaloneTrustedNetworkBanner();
        QCOMPARE(home.kind(), Kind::trustedNetwork);
        home.controller->hideStandaloneTrustedNetworkBannerIfNeeded();
        QVERIFY(!home.bannerShown());
    }

    void languageChangeReshowsOnlyItsOwnTexts_data()
    {
        // An index into the list of calls in the test; its order and these numbers have to stay in
        // step.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("follows");
        QTest::newRow("update") << 0 << true;
        QTest::newRow("silent success") << 1 << true;
        QTest::newRow("daemon connecting") << 2 << true;
        QTest::newRow("daemon failed") << 3 << true;
        QTest::newRow("trusted network") << 4 << true;
        // The error's texts come from the caller as finished strings, so there is nothing to look
        // up in another language.
        QTest::newRow("error") << 5 << false;
    }
    void languageChangeReshowsOnlyItsOwnTexts()
    {
        QFETCH(int, which);
        QFETCH(bool, follows);
        Home home(text());
        // Set for the silent success row, whose message belongs to this flag.
        home.silentSuccess = true;
        const QList<std::function<void()>> show{
            [&] { home.controller->showUpdateAvailableNotification(); },
            [&] { home.controller->showSilentUpdateSuccessMessage(); },
            [&] { home.controller->showDaemonConnectingMessage(); },
            [&] { home.controller->showDaemonConnectionFailedMessage(); },
            [&] { home.controller->showStandaloneTrustedNetworkBanner(); },
            [&] { home.controller->showErrorView(QStringLiteral("Plain"), QStringLiteral("As given")); },
        };
        show.at(which)();
        // The tool tip is compared because it carries the full title, as
        // bannerAskedForBeforeTheViewIsKept() also checks.
        const QString englishTitle = home.banner()->titleField()->toolTip();
        const Kind kind = home.kind();
        home.silentSuccess = true; // shown again on the change, as the flag would say
        // No runDue() follows, so the banner has to change its texts during this call.
        text().setLanguage(QStringLiteral("fr"));
        QCOMPARE(home.kind(), kind);
        QVERIFY(home.bannerShown());
        // Works both ways: texts of the application must change, and the given error title must
        // stay the same.
        QCOMPARE(home.banner()->titleField()->toolTip() != englishTitle, follows);
    }

    // A banner asked for before the widgets exist is kept and shown when they are built; one
    // hidden again before then stays hidden.
    void bannerAskedForBeforeTheViewIsKept_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("hiddenAgain");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("titleKey");        // -1: the given title
        QTest::addColumn<QString>("description"); // "": not checked
        const int error = int(Kind::error);
        QTest::newRow("connect error") << 0 << false << error << -1 << u"Gateway unreachable"_qs;
        QTest::newRow("daemon link lost") << 1 << false << int(Kind::daemonConnecting)
                                          << int(LocalizationKey::daemonConnectionRetryingTitle) << u""_qs;
        QTest::newRow("daemon link failed") << 2 << false << int(Kind::daemonConnectionFailed)
                                            << int(LocalizationKey::daemonConnectionFailedTitle) << u""_qs;
        QTest::newRow("update offer")
            << 3 << false << int(Kind::update) << int(LocalizationKey::updateAvailableTitle) << u""_qs;
        QTest::newRow("notification") << 4 << false << error << -1 << u"Install it"_qs;
        QTest::newRow("trusted network") << 5 << false << int(Kind::trustedNetwork)
                                         << int(LocalizationKey::trustedNetworkOnTitle) << u""_qs;
        // In the rows that hide the banner again, kind and titleKey are only placeholders: the
        // test returns before it reads them.
        QTest::newRow("daemon link lost, then back") << 1 << true << 0 << 0 << u""_qs;
        QTest::newRow("notification, then removed") << 4 << true << 0 << 0 << u""_qs;
        QTest::newRow("trusted network, then dismissed") << 5 << true << 0 << 0 << u""_qs;
    }
    void bannerAskedForBeforeTheViewIsKept()
    {
        QFETCH(int, which);
        QFETCH(bool, hiddenAgain);
        QFETCH(int, kind);
        QFETCH(int, titleKey);
        QFETCH(QString, description);
        // With false the widgets are not built, so a request can only be remembered.
        Home home(text(), false);
        // The lambda for the notification captures this by reference, so it is filled before that
        // lambda runs.
        NotificationData data;
        data.id = QStringLiteral("cert");
        data.title = QStringLiteral("Certificate");
        data.message = QStringLiteral("Install it");
        data.buttonTitle = QStringLiteral("Install");
        // Both lists are indexed by the same number, so entry n of the second undoes entry n of
        // this one. A new kind needs a place in both and in the table.
        const QList<std::function<void()>> show{
            [&] {
                home.controller->showErrorView(QStringLiteral("No route"),
                                               QStringLiteral("Gateway unreachable"));
            },
            [&] { home.controller->showDaemonConnectingMessage(); },
            [&] { home.controller->showDaemonConnectionFailedMessage(); },
            [&] { home.controller->showUpdateAvailableNotification(); },
            [&] { home.controller->presentNotification(data); },
            [&] { home.controller->showStandaloneTrustedNetworkBanner(); },
        };
        const QList<std::function<void()>> hide{
            [&] { home.controller->hideErrorView(); },
            [&] { home.controller->hideErrorView(); },
            [&] { home.controller->hideErrorView(); },
            [&] { home.controller->hideErrorView(); },
            [&] { home.controller->removeNotification(QStringLiteral("cert")); },
            [&] { home.controller->hideStandaloneTrustedNetworkBannerIfNeeded(); },
        };
        show.at(which)();
        if (hiddenAgain)
            hide.at(which)();
        // Neither showing nor hiding may create the view as a side effect; the check below also
        // confirms that the banner does not exist yet.
        QVERIFY(!home.controller->isViewLoaded());
        QVERIFY(!home.banner());

        // The first call to view() builds the widgets, and a remembered banner has to appear with
        // them.
        home.controller->view()->resize(640, 720);
        QCOMPARE(home.bannerShown(), !hiddenAgain);
        // No banner is expected from here on, so there is nothing left to compare.
        if (hiddenAgain)
            return;
        QCOMPARE(int(home.kind()), kind);
        // With -1 there is no key, so the widget is checked against the title kept in the banner
        // state. Other rows look the key up in the current language.
        QCOMPARE(home.banner()->titleField()->toolTip(),
                 titleKey < 0 ? home.controller->bannerState()->title.value() : text().text(titleKey));
        if (!description.isEmpty())
            QCOMPARE(home.banner()->descriptionField()->text(), description);
        // For a notification, the button text and the stored data must survive the wait too, or a
        // tap would have nothing to run.
        if (which == 4) {
            QCOMPARE(home.banner()->tryAgainButton()->text(), QStringLiteral("Install"));
            QVERIFY(home.controller->notificationData());
        }
    }

    // The language changes between the request and the building of the view. Keeping the finished
    // English title would fail, so the text has to follow the language in use when it is shown.
    void bannerKeptBeforeTheViewFollowsTheLanguage()
    {
        Home home(text(), false);
        home.controller->showDaemonConnectionFailedMessage();
        text().setLanguage(QStringLiteral("fr"));
        home.controller->view()->resize(640, 720);
        QVERIFY(home.bannerShown());
        QCOMPARE(home.banner()->titleField()->toolTip(),
                 text().text(LocalizationKey::daemonConnectionFailedTitle));
    }

    void bannerSitsOnTopAndFollowsItsHeight()
    {
        Home home(text());
        home.controller->showErrorView(QStringLiteral("T"), QStringLiteral("short"));
        // The height with one short line, as the measure for the long text of 40 words below.
        const int shortHeight = home.banner()->height();
        QString longText;
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("word ");
        // Replaces the banner already on screen, so the height has to be worked out again and not
        // kept from the first one.
        home.controller->showErrorView(QStringLiteral("T"), longText);
        QVERIFY(home.banner()->height() > shortHeight);
        QCOMPARE(home.banner()->height(), home.banner()->requiredHeight());
        QVERIFY(home.banner()->geometry().right() < home.view()->width());
        // A wider view changes where the text wraps, so the height must follow the new width
        // without the banner being shown again.
        home.view()->resize(900, 720);
        QCOMPARE(home.banner()->height(), home.banner()->requiredHeight());
    }

    void updateNowRoutesAndCloses()
    {
        Home home(text());
        home.controller->showUpdateAvailableNotification();
        // A click on the body opens the update window but keeps the banner, whereas updateNowTap()
        // below opens it and closes the banner too.
        QTest::mouseClick(home.banner(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(home.updateWindows, 1);
        QVERIFY(home.bannerShown()); // a click on the body leaves it
        home.controller->banners().updateNowTap();
        // The count includes the click above: one from the body, one from the handler.
        QCOMPARE(home.updateWindows, 2);
        QVERIFY(!home.bannerShown());
    }
};

// The generated file must follow the class, because the class is declared in this .cpp and not in
// a header.
QTEST_MAIN(TestHomeBanners)
#include "test_home_banners.moc"
