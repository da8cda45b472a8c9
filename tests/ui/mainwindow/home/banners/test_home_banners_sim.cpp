// The home tab's daemon-link banners against the real stand-in daemon: the daemon stops under a
// built home tab, the link's retrying and failed reports reach the banner through the
// application's daemon-event handler, and the banner goes when the daemon is back.

#include "sim/SimHarness.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/RouterDoubles.h"
#include "support/TestEnvironment.h"
#include "ui/mainwindow/MainWindowDoubles.h"

#include "app/routing/DaemonEventHandler.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QLabel>
#include <QtTest>

using namespace std::chrono_literals;
using Kind = NotificationPopupType::Kind;

namespace {

// A window router whose home tab is the real one.
class HomeNavigator : public RecordingNavigator
{
public:
    HomeNavigator(CallLog &log, MainSubController &home) : RecordingNavigator(log), m_home(home) {}
    appnav::HomeTabScreen *mainSubController() const override { return &m_home; }

private:
    MainSubController &m_home;
};

} // namespace

class TestHomeBannersWithSim : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;

private Q_SLOTS:
    void daemonLinkLostAndBack()
    {
        // Quick retries, so the "failed" report comes within the test, yet the "retrying" banner
        // stays for about two seconds, long enough to be seen on a loaded machine.
        SimLink sim({}, [](daemonlink::DaemonClientOptions &options) {
            options.retryInitialDelay = 400ms;
            options.retryMaxDelay = 600ms;
            options.quickRetries = 4;
        });
        QVERIFY(sim.started());
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        QVERIFY(sim.signIn());
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn() && model.currentLocation().has_value(), 10000);

        NotificationCenter center;
        KestrovaMainWindowActions actions;
        FakeMainWindowRouting routing;
        linguaset::Localizer &text = linguaset::Localizer::shared();
        ConnectionEvents connectionEvents;
        NullHomeStatusLink statusLink;
        MainSubController home(model, connectionEvents, actions, routing, Scheduler::main(), Clock::system(),
                               center, text, statusLink);
        auto *view = static_cast<MainHomeView *>(home.view());
        view->resize(540, 720);
        view->show();

        // The application's answers to the link's reports, wired as the tray application does.
        CallLog calls;
        HomeNavigator navigator(calls, home);
        DaemonEventHandler::Environment environment;
        environment.navigator = [&navigator]() -> appnav::AppNavigatorUIProtocol * { return &navigator; };
        environment.text = [&text](int key) { return text.text(key); };
        DaemonEventHandler events(std::move(environment));
        NotificationCenter &linkCenter = NotificationCenter::defaultCenter();
        const QList<NotificationCenter::Token> tokens{
            linkCenter.addObserver(
                daemonConnectionRetrying, this,
                [&events](const QVariantMap &) { events.handleDaemonConnectionRetrying(); }),
            linkCenter.addObserver(daemonConnectionFailed, this,
                                   [&events](const QVariantMap &) { events.handleDaemonConnectionFailed(); }),
            linkCenter.addObserver(
                daemonConnectionSucceeded, this,
                [&events](const QVariantMap &) { events.handleDaemonConnectionSucceeded(); }),
        };
        auto shown = [&home]() -> std::optional<Kind> {
            MainErrorView *banner = home.errorView();
            if (!banner || !banner->isVisible())
                return std::nullopt;
            return banner->notificationType().kind;
        };
        QCOMPARE(shown(), std::nullopt);

        // The daemon goes: retrying, then failed once the quick retries are spent.
        sim.process().stop();
        QTRY_COMPARE_WITH_TIMEOUT(shown(), std::optional<Kind>(Kind::daemonConnecting), 5000);
        QCOMPARE(home.errorView()->titleField()->toolTip(),
                 text.text(LocalizationKey::daemonConnectionRetryingTitle));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), std::optional<Kind>(Kind::daemonConnectionFailed), 10000);
        QCOMPARE(home.errorView()->titleField()->toolTip(),
                 text.text(LocalizationKey::daemonConnectionFailedTitle));

        // The daemon is back: the link reconnects and the banner goes.
        QVERIFY2(sim.process().start(), sim.log().constData());
        QTRY_COMPARE_WITH_TIMEOUT(shown(), std::nullopt, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(model.isDaemonReachable(), 5000);

        for (NotificationCenter::Token token : tokens)
            linkCenter.removeObserver(token);
    }
};

QTEST_MAIN(TestHomeBannersWithSim)
#include "test_home_banners_sim.moc"
