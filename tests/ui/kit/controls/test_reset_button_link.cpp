/*
 * Clicks the reset button of a ResetButtonView and follows the click to both ends: the requests
 * that reach a FakeDaemon over a socket, and the forced quit that comes back to a recording
 * router. The link hub and the service layer are shared by the process, so init points them at
 * this fixture's daemon, notification centre and router, and cleanup takes them away again.
 * Answers arrive asynchronously, hence the QTRY macros around whatever crosses the link.
 */
#include "FakeDaemon.h"

#include "app/ApplicationResetAgentActions.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/servicelayer/ServiceLayerRouting.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/views/ResetButtonView.h"

#include <QJsonObject>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>

using namespace daemonlink;

namespace {

// Only the forced quit matters to these tests; the other routes must exist but do nothing.
class RecordingRouter : public ServiceLayerRouting
{
public:
    void enableForceUpdateUI() override {}
    void disableForceUpdateUI() override {}
    void showUpdateAvailableNotification() override {}
    void performUserInitiatedLogout() override {}
    void quitForced() override { ++quits; }

    int quits = 0;
};

// An event without a numeric type is listed as 0 rather than dropped, so the size of the list is
// still the number of events sent.
QList<int> analyticsTypes(const FakeDaemon &daemon)
{
    QList<int> types;
    for (const FakeDaemon::Request &request : daemon.requests(QStringLiteral("sendAnalytics")))
        types
            << request.params.value(QStringLiteral("event")).toObject().value(QStringLiteral("type")).toInt();
    return types;
}

} // namespace

// The reset button with the application's own actions, over the daemon link to a fake daemon.
class TestResetButtonLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DaemonLinkHub::shared().reset();
        // The counter goes up first, giving k1.sock, k2.sock and so on, so no row listens on a
        // path that an earlier row used.
        m_daemon = std::make_unique<FakeDaemon>(
            m_environment.path(QStringLiteral("k%1.sock").arg(++m_socketNumber)));
        QVERIFY(m_daemon->listen());
        // The path is read from m_daemon when the factory is called, not when it is set, so
        // m_daemon must not be null at that time.
        DaemonLinkHub::shared().setOptionsFactory([this](int) {
            DaemonClientOptions options;
            options.socketPath = m_daemon->path();
            options.notificationCenter = &m_center;
            return options;
        });
        // Shared with the callback, which may still fire after a timed-out wait has left this
        // function; a local flag would be gone by then.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                               [launched] { *launched = true; });
        QTRY_VERIFY(launched->load());
        ServiceLayer::shared().setAppRouter(&m_router);
        // The router lives as long as the test object, so its count would carry over from the row
        // before.
        m_router.quits = 0;
    }

    void cleanup()
    {
        // Workers go first: one still running could otherwise use the hub, router or daemon while
        // they are being taken down.
        QThreadPool::globalInstance()->waitForDone();
        ServiceLayer::shared().setAppRouter(nullptr);
        DaemonLinkHub::shared().reset();
        m_daemon.reset();
    }

    // The click event depends only on where the button is placed, the quit only on the daemon's
    // answer; a refused reset still sends both events.
    void clickResetsTheAgent_data()
    {
        QTest::addColumn<bool>("placedInSettings");
        QTest::addColumn<int>("daemonAnswer");
        QTest::addColumn<int>("clickEvent");
        QTest::addColumn<int>("quits");
        const int support = int(AnalyticsEventType::clickResetFromSupportTab);
        const int main = int(AnalyticsEventType::clickResetFromMainTab);
        const int accepted = int(ServiceTerminationValidationResult::accepted);
        const int refused = int(ServiceTerminationValidationResult::refused);
        QTest::newRow("support tab, accepted") << true << accepted << support << 1;
        QTest::newRow("quick-access view, accepted") << false << accepted << main << 1;
        QTest::newRow("support tab, refused") << true << refused << support << 0;
    }

    void clickResetsTheAgent()
    {
        QFETCH(bool, placedInSettings);
        QFETCH(int, daemonAnswer);
        QFETCH(int, clickEvent);
        QFETCH(int, quits);
        m_daemon->setAnswer(QStringLiteral("resetAgent"), [daemonAnswer](const FakeDaemon::Request &) {
            return std::optional(QJsonObject{{QStringLiteral("result"), daemonAnswer}});
        });

        ResetButtonView view(std::make_shared<ApplicationResetAgentActions>(),
                             linguaset::Localizer::shared());
        view.setPlacedInSettings(placedInSettings);
        QTest::mouseClick(view.resetButton(), Qt::LeftButton);

        QTRY_COMPARE(m_daemon->requests(QStringLiteral("resetAgent")).size(), 1);
        // The size check above returns from the test on failure, so the list is not empty here.
        const QJsonObject params = m_daemon->requests(QStringLiteral("resetAgent")).first().params;
        QCOMPARE(params.value(QStringLiteral("quitDaemon")).toBool(), true);
        QTRY_COMPARE(analyticsTypes(*m_daemon).size(), 2);
        // The model's reset event (on the worker) and the click event (at once) may come in either order.
        QList<int> types = analyticsTypes(*m_daemon);
        std::sort(types.begin(), types.end());
        QList<int> expected{int(AnalyticsEventType::resetAgent), clickEvent};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(types, expected);
        // The reset's answer comes before the ping's: once the ping is back, a quit is on its way.
        auto pinged = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::pingDaemon([pinged](bool) { *pinged = true; });
        QTRY_VERIFY(pinged->load());
        QTRY_COMPARE(m_router.quits, quits);
        // With a refusal the expected count is 0 and the wait above passes at once; running the
        // pending events lets a wrongly queued quit, or a second one, show up before the count is
        // checked again.
        QCoreApplication::processEvents();
        QCOMPARE(m_router.quits, quits);
    }

private:
    TestEnvironment m_environment;
    int m_socketNumber = 0;
    std::unique_ptr<FakeDaemon> m_daemon;
    NotificationCenter m_center;
    RecordingRouter m_router;
};

QTEST_MAIN(TestResetButtonLink)
#include "test_reset_button_link.moc"
