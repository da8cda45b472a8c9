// The quick-access sections against the real stand-in daemon (kestrovad-sim --control): signed in
// by token, then disconnected, connecting, connected, connected with Always-On on a trusted wired
// network, posture compliant and not, and a forced update; each section follows.

#include "SectionsHost.h"

#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/quickaccess/KestrovaQAUISectionActions.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QDir>
#include <QJsonDocument>
#include <QLayout>
#include <QStandardItemModel>
#include <QToolButton>

#include <QtTest>

using namespace qauirows;
using State = XQVPNConnectionState;

namespace {

// Expected texts come from the same localizer the host is given, so the comparisons hold in
// whatever language is active.
QString tx(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// Returns one value per row in order, so comparing it with a list also checks the number of rows.
QStringList column(const QStandardItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->item(row)->data(role).toString();
    return values;
}

// A row's value, or nothing while the section has fewer rows (a retry reads it again).
QVariant cell(const QStandardItemModel *model, int row, int role)
{
    const QStandardItem *item = model->item(row);
    return item ? item->data(role) : QVariant();
}

void save(QWidget &host, const QString &state)
{
    const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Applies any pending layout change first; otherwise the grab could show a section at its
    // earlier height.
    host.layout()->activate();
    const QImage image = host.grab().toImage();
    image.save(QDir(dir).filePath(
        u"qaui-sections-sim-%1@%2x.png"_qs.arg(state).arg(qRound(image.devicePixelRatio()))));
}

} // namespace

// One long scenario drives a running daemon process. Commands go out through the control client or
// KestrovaXPC, changes come back through the model, and the sections are read through their row
// models. Each step starts from the state the previous one left, so steps can't be reordered or
// run alone.
class TestQuickAccessSectionsWithSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    // Declared after the environment, so it is created later and would be destroyed first.
    std::unique_ptr<SimLink> m_sim;

private Q_SLOTS:
    void initTestCase()
    {
        qRegisterMetaType<XQVPNConnectionState>();
        qRegisterMetaType<DPCComplianceStatus>();
        // The connect delay holds the daemon in the connecting state long enough for the checks of
        // that state to see it.
        m_sim = std::make_unique<SimLink>(simsteps::connectDelay(800));
        QVERIFY(m_sim->started());
    }

    // Runs after each test function, so the daemon's log is printed next to the failure it helps
    // explain.
    void cleanup() { m_sim->printLogIfFailed(); }
    void cleanupTestCase() { m_sim.reset(); }

    void sectionsFollowTheDaemon()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        QVERIFY(m_sim->signIn());
        // Sign-in reaches the model asynchronously. The steps below use the location list without
        // another check, so all three must be present first.
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn() && model.currentLocation() && model.locations(), 10000);

        const auto commandClient = m_sim->openCommandClient();
        QVERIFY(commandClient);
        daemonlink::DaemonClient &control = *commandClient;
        // QVERIFY returns from the lambda, not from the test body. Each use is therefore followed
        // by a wait for the change to show.
        auto state = [&](const QJsonObject &changes) {
            QVERIFY(!simsteps::call(control, u"control.state"_qs, {{u"changes"_qs, changes}})
                         .contains(u"failed"_qs));
        };

        int connectTaps = 0;
        // The callback stands in for the home screen's connect action and only counts presses.
        KestrovaQAUISectionActions actions([&connectTaps](QObject *) { ++connectTaps; });
        FakeSectionActions unused;
        // The host is built with the main scheduler and system clock, so debounces take real time
        // and the checks have to wait for them.
        SectionsHost host(model, linguaset::Localizer::shared(), Scheduler::main(), Clock::system(), unused);
        // The constructor takes fake actions; the status and network sections are switched to the
        // real ones before appear(), so their first rows already come from the daemon's flags.
        host.status->setActions(&actions);
        host.network->setActions(&actions);
        host.appear();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QStandardItemModel *status = host.status->rowsModel();
        QStandardItemModel *network = host.network->rowsModel();
        QStandardItemModel *recent = host.recent->rowsModel();

        // Disconnected: collapsed status, no network section, the recent list whole.
        QTRY_COMPARE(host.status->height(), 91);
        QCOMPARE(column(status, TitleRole), (QStringList{tx(LocalizationKey::secureInternetAccessTitle),
                                                         tx(LocalizationKey::devicePostureCheckTitle)}));
        QCOMPARE(cell(status, 1, BadgeTextRole).toString(), tx(LocalizationKey::devicePostureHealthy));
        QVERIFY(host.network->isHidden());
        QTRY_COMPARE(column(recent, TitleRole), QStringList{u"London"_qs});
        // One recent location gives 50 + 33 = 83.
        QCOMPARE(host.recent->height(), 83);
        save(host, u"disconnected"_qs);

        // Connecting to London from the recent list.
        host.recent->selectRow(0);
        // The host only records the choice. The test makes the daemon calls that carry it out in
        // the lines below.
        QCOMPARE(host.choices, QStringList{u"gb-lon"_qs});
        const std::shared_ptr<ZQNetworksModel> locations = model.locations();
        const QList<ZQNetworkItem> lastUsed = locations->lastUsedNetworks();
        // Both are needed before the calls below, which take the first entry and dereference its
        // configuration.
        QVERIFY(!lastUsed.isEmpty() && lastUsed.first().vpnConfig);
        // The current network is set before connecting, so the network section can name London
        // while the connection is still being made.
        KestrovaXPC::setCurrentNetwork(lastUsed.first());
        KestrovaXPC::manualConnect(*lastUsed.first().vpnConfig);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::connecting, 5000);
        // Asks for the list to be rebuilt, which otherwise waits for the menu service to relay a
        // reload.
        host.reloadLastUsedLocations();
        QTRY_COMPARE(host.network->height(), 85);
        QVERIFY(!host.network->isHidden());
        QCOMPARE(cell(network, 0, TitleRole).toString(), u"London"_qs);
        QCOMPARE(cell(network, 0, ValueRole).toString(), tx(LocalizationKey::connectingStatusTitle));
        // London was the only recent location and is now in use, so nothing is left to list and
        // the section hides.
        QTRY_VERIFY(host.recent->isHidden());
        save(host, u"connecting"_qs);

        // Connected: three rows; the address the daemon reports shows after the debounce.
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::connected, 10000);
        QTRY_COMPARE(host.network->height(), 137);
        const std::optional<QString> address = KestrovaXPC::publicIPAddress();
        QVERIFY(address && !address->isEmpty());
        // The address and the time are handed to the section by the test. Only the address's value
        // comes from the daemon.
        host.network->updateIpAddress(ZQPublicIPInfo(*address));
        host.network->updateTimeConnected(u"00:00:03"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(cell(network, 1, ValueRole).toString(), *address, 3000);
        QTRY_COMPARE(cell(network, 2, ValueRole).toString(), u"00:00:03"_qs);
        // Checked before the hover below, because the button face replaces the check icon.
        QCOMPARE(cell(network, 0, CheckIconRole).toBool(), true);
        // Hovering the location in use offers to disconnect; the press goes to the home screen.
        host.network->networkOptionsTableView()->setHighlightedRow(0);
        QCOMPARE(cell(network, 0, ValueRole).toString(),
                 tx(LocalizationKey::connectButtonStatusDisconnectLabel));
        // The row's network is the current one and the state is connected, so the decision is the
        // home connect action, counted once here.
        host.network->onConnectButtonClick(host.network->rowNetwork());
        QCOMPARE(connectTaps, 1);
        save(host, u"connected"_qs);
        // Clears the highlight, so later checks start from the resting face.
        host.network->networkOptionsTableView()->setHighlightedRow(-1);

        // Always-On on a trusted wired network, expanded: the Always-On row stands for the trusted
        // network and no disconnect is offered.
        std::shared_ptr<ZQSettings> settings = model.settings();
        QVERIFY(settings);
        // Edits a copy, because the original settings are sent back unchanged at the end of the
        // posture step.
        ZQSettings alwaysOn = *settings;
        alwaysOn.alwaysOn.value = true;
        // The trusted wired flag and the setting together are what rename the row, so they are
        // sent in one change.
        state({{u"enableAlwaysON"_qs, true},
               {u"isTrustedWiredNetwork"_qs, true},
               {u"settings"_qs, alwaysOn.toJson()}});
        // Waits for the setting to reach the model before the section is expanded and its rows are
        // read.
        QTRY_VERIFY(model.settings() && model.settings()->alwaysOn.value);
        host.status->hideStatusViewButton()->click();
        QTRY_COMPARE(host.status->height(), 163);
        QCOMPARE(cell(status, 2, TitleRole).toString(), tx(LocalizationKey::trustedNetworkTitle));
        QCOMPARE(cell(status, 2, BadgeTextRole).toString(), tx(LocalizationKey::statusOptionOn));
        host.network->networkOptionsTableView()->setHighlightedRow(0);
        // The pointer is on the location in use, but Always-On withholds the button, so the
        // connected text stays.
        QCOMPARE(cell(network, 0, IsButtonRole).toBool(), false);
        QCOMPARE(cell(network, 0, ValueRole).toString(), tx(LocalizationKey::connectedTitle));
        save(host, u"connected-always-on-trusted-wired"_qs);
        host.network->networkOptionsTableView()->setHighlightedRow(-1);

        // Posture not compliant, then a value outside the table.
        state({{u"dpcComplianceStatus"_qs, 2}});
        QTRY_COMPARE(cell(status, 1, BadgeTextRole).toString(), tx(LocalizationKey::devicePostureAtRisk));
        save(host, u"connected-posture-at-risk"_qs);
        // 9 has no entry in the badge table, so the badge must fall back to inactive instead of
        // keeping the at-risk look of the step before.
        state({{u"dpcComplianceStatus"_qs, 9}});
        QTRY_COMPARE(cell(status, 1, BadgeTextRole).toString(), tx(LocalizationKey::devicePostureInactive));
        // Restores posture, flags and settings together, so Always-On no longer affects the steps
        // that follow. The status section stays expanded.
        state({{u"dpcComplianceStatus"_qs, 1},
               {u"enableAlwaysON"_qs, false},
               {u"isTrustedWiredNetwork"_qs, false},
               {u"settings"_qs, settings->toJson()}});
        QTRY_COMPARE(cell(status, 1, BadgeTextRole).toString(), tx(LocalizationKey::devicePostureHealthy));

        // A forced update: the state area's button reads Upgrade.
        QVERIFY(!simsteps::call(control, u"control.event"_qs,
                                {{u"delegate"_qs, u"settings"_qs},
                                 {u"callback"_qs, u"onUpdated"_qs},
                                 {u"changes"_qs, QJsonObject{{u"isForcedUpdateAvailable"_qs, true}}}})
                     .contains(u"failed"_qs));
        // The hover below reads the flag at once, so the test first waits until it has arrived.
        QTRY_VERIFY(KestrovaXPC::isForcedUpdateAvailable());
        host.network->networkOptionsTableView()->setHighlightedRow(0);
        // The daemon is still connected to this location, where a hover offered disconnect
        // earlier; the forced update takes precedence over it.
        QCOMPARE(cell(network, 0, ValueRole).toString(), tx(LocalizationKey::upgradeTitle));
        save(host, u"forced-update"_qs);
        host.network->networkOptionsTableView()->setHighlightedRow(-1);

        // Disconnected again: the section goes, the recent list is whole again; it shows once the
        // menu service next relays its reload.
        KestrovaXPC::manualDisconnect();
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::disconnected, 10000);
        QTRY_VERIFY(host.network->isHidden());
        // The list's rows are whole again as soon as the state changes, but the section is only
        // required to be visible after the reload below.
        QTRY_COMPARE(column(recent, TitleRole), QStringList{u"London"_qs});
        host.reloadLastUsedLocations();
        QVERIFY(!host.recent->isHidden());
        QTRY_COMPARE(host.recent->height(), 83);
    }
};

// The sections are real widgets, so this test needs a full application object.
QTEST_MAIN(TestQuickAccessSectionsWithSim)
#include "test_sections_sim.moc"
