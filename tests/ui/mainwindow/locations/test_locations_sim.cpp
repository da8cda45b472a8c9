// The locations tab against the real stand-in daemon (kestrovad-sim --control) with 10,000
// locations: the list fills, the search narrows it, a click connects, a click on another
// location switches with connectToAnotherLocation. With a list long enough that a search reads it
// on a worker: a new list arriving while the user types ends with the new list's matches, and no
// row is ever drawn as current but the current location's.

#include "LocationsDoubles.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Scheduler.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace std::chrono_literals;
using State = XQVPNConnectionState;

namespace {

// A list of tens of thousands of locations is decoded whole by the link before the state frames
// behind it, and a connect sends the whole list again (with its recent locations): on a busy
// two-core machine under the sanitizers one such list takes over ten seconds.
constexpr int kListWaitMs = 60000;

// The test's control connection only sends control requests: it leaves the lists it receives
// undecoded, as a command does, rather than decode each one beside the link under test.
std::unique_ptr<daemonlink::DaemonClient> openControlClient(SimLink &sim)
{
    daemonlink::DaemonClientOptions options;
    options.socketPath = sim.socketPath();
    options.agentType = 1;
    options.postNotifications = false;
    options.decodeLocationsOnArrival = false;
    options.name = u"control"_qs;
    auto client = std::make_unique<daemonlink::DaemonClient>(options);
    client->start();
    if (QTest::qWaitFor([&] { return client->isConnected(); }, kListWaitMs))
        return client;
    qWarning().noquote() << "the control client did not connect; kestrovad-sim log:\n" << sim.log();
    return nullptr;
}

// count locations "Gateway <i>", every third private; names holds the exceptions.
QJsonObject manyLocations(int count = 10000,
                          const QHash<int, QString> &names = {{7777, u"Valparaiso Harbour"_qs}})
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const QString id = u"gw-%1"_qs.arg(i);
        const QString name = names.value(i, u"Gateway %1"_qs.arg(i));
        QJsonObject config;
        config.insert(u"identifier"_qs, id);
        config.insert(u"gatewayLocation"_qs, u"Region %1"_qs.arg(i % 40));
        config.insert(u"hostname"_qs, QString(id + u".gw.example"_qs));
        config.insert(u"vpnProtocol"_qs, 1);
        QJsonObject location;
        location.insert(u"id"_qs, id);
        location.insert(u"name"_qs, name);
        location.insert(u"displayName"_qs, name);
        location.insert(u"iconSource"_qs, u":/flags/de.svg"_qs);
        location.insert(u"isPrivate"_qs, i % 3 == 0);
        location.insert(u"vpnConfig"_qs, config);
        list.append(location);
    }
    return QJsonObject{{u"networks"_qs, list}, {u"favoriteIds"_qs, QJsonArray{u"gw-1"_qs, u"gw-2"_qs}}};
}

QStringList rowIds(const LocationsModel &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.append(rows.isHeader(r) ? u"#"_qs : rows.item(r)->id);
    return out;
}

// The Locations tab over the shared link, shown; its routing calls go into log.
struct ShownTab
{
    DaemonModel model{daemonlink::DaemonLinkHub::shared()};
    QStringList log;
    KestrovaMainWindowActions actions;
    LocationsRouting routing;
    LocationsSubController tab{model, actions, routing, Scheduler::main(), linguaset::Localizer::shared()};
    LocationsPageView *view = static_cast<LocationsPageView *>(tab.view());

    ShownTab()
    {
        routing.log = &log;
        view->resize(800, 600);
        view->show();
    }
};

} // namespace

class TestLocationsWithSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<SimLink> m_sim;

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<SimLink>(simsteps::connectDelay(200));
        QVERIFY(m_sim->started());
        QVERIFY(m_sim->signIn());
    }

    void cleanup() { m_sim->printLogIfFailed(); }
    void cleanupTestCase() { m_sim.reset(); }

    void fillsSearchesConnectsAndSwitches()
    {
        ShownTab shown;
        const DaemonModel &model = shown.model;
        QStringList &log = shown.log;
        LocationsSubController &tab = shown.tab;
        LocationsPageView *view = shown.view;
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn(), 10000);

        const auto commandClient = openControlClient(*m_sim);
        QVERIFY(commandClient);
        daemonlink::DaemonClient &control = *commandClient;
        QVERIFY(!simsteps::call(control, u"control.state"_qs,
                                {{u"changes"_qs, QJsonObject{{u"networks"_qs, manyLocations()}}}},
                                kListWaitMs)
                     .contains(u"failed"_qs));

        // Quick Access (2), private (3,334) and shared (6,666), each under its header.
        LocationsModel &rows = tab.networksModel();
        QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), 10000 + 2 + 3, kListWaitMs);
        QCOMPARE(view->content(), locations::PageContent::list);

        view->searchBarView()->searchField()->setText(u"  valparaiso "_qs);
        QCOMPARE(rows.rowCount(), 2);
        LocationsListView *list = view->networksTableView();
        // Rows are laid out in batches on later event-loop turns, after a longer list's too.
        QTRY_VERIFY(list->visualRect(rows.index(1, 0)).isValid());
        const QRect row = list->visualRect(rows.index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(u"tab home"_qs), qPrintable(log.join(u", "_qs)), 5000);
        QCOMPARE(log.value(0), u"select gw-7777"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::connected, kListWaitMs);
        QCOMPARE(model.currentLocation()->id, u"gw-7777"_qs);
        QTRY_VERIFY(rows.index(1, 0).data(LocationsModel::IsCurrentRole).toBool());

        // Another location while connected: a switch, no disconnect in between on our side.
        log.clear();
        view->searchBarView()->searchField()->setText(u"Gateway 42"_qs);
        QVERIFY(rows.rowCount() > 1);
        QTRY_VERIFY(list->visualRect(rows.index(1, 0)).isValid());
        const int target = 1;
        const QString id = rows.item(target)->id;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(rows.index(target, 0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(model.currentLocation().value_or(ZQNetworkItem()).id, id, kListWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::connected, kListWaitMs);
        const QJsonArray requests =
            simsteps::call(control, u"control.requests"_qs, {}, 10000).value(u"requests"_qs).toArray();
        int switches = 0;
        for (const QJsonValue &request : requests)
            switches += request.toObject().value(u"method"_qs).toString() == u"connectToAnotherLocation"_qs;
        QCOMPARE(switches, 2);
        control.stop();
    }

    // The stand-in sends a new list while a search is typed: the user types on in the same turn
    // the list arrives, before its matches are read. The rows end as the new list's matches of
    // the last text, the old rows stay until then, and at every change of the rows only the
    // current location's row is drawn as current.
    void newListWhileTyping()
    {
        ShownTab shown;
        const DaemonModel &model = shown.model;
        QStringList &log = shown.log;
        LocationsSubController &tab = shown.tab;
        LocationsPageView *view = shown.view;
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn(), 10000);
        LocationsModel &rows = tab.networksModel();
        LocationsListView *list = view->networksTableView();
        auto *field = view->searchBarView()->searchField();

        QStringList stale;
        const auto checkCurrent = [&] {
            const QString current = model.currentLocation().value_or(ZQNetworkItem()).id;
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QModelIndex at = rows.index(r, 0);
                if (at.data(LocationsModel::IsCurrentRole).toBool() && rows.item(r)->id != current)
                    stale.append(rows.item(r)->id);
            }
        };
        connect(&rows, &QAbstractItemModel::modelReset, this, checkCurrent);
        connect(&rows, &QAbstractItemModel::dataChanged, this, checkCurrent);

        const auto commandClient = openControlClient(*m_sim);
        QVERIFY(commandClient);
        daemonlink::DaemonClient &control = *commandClient;
        const auto sendList = [&](const QJsonObject &networks) {
            return !simsteps::call(control, u"control.state"_qs,
                                   {{u"changes"_qs, QJsonObject{{u"networks"_qs, networks}}}}, kListWaitMs)
                        .contains(u"failed"_qs);
        };
        const int count = LocationsModel::walkAsideFrom + 1000;
        QVERIFY(sendList(manyLocations(count)));
        QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), count + 2 + 3, kListWaitMs);

        // The first letters read the whole list on a worker.
        field->setText(u"harb"_qs);
        QVERIFY(rows.isWalking());
        QTRY_COMPARE(rowIds(rows), (QStringList{u"#"_qs, u"gw-7777"_qs}));
        QTRY_VERIFY(list->visualRect(rows.index(1, 0)).isValid());
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.index(1, 0)).center());
        QTRY_COMPARE_WITH_TIMEOUT(model.currentLocation().value_or(ZQNetworkItem()).id, u"gw-7777"_qs,
                                  kListWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), State::connected, kListWaitMs);
        QTRY_VERIFY(rows.index(1, 0).data(LocationsModel::IsCurrentRole).toBool());
        // The connect's list differs only in its recent locations: the rows stay, nothing is walked.
        QTRY_VERIFY_WITH_TIMEOUT(model.locations()->lastUsedIds().contains(u"gw-7777"_qs), kListWaitMs);
        QVERIFY(!rows.isWalking());
        QCOMPARE(resets.count(), 0);

        // The new list: the current location no longer matches; two others do. The user types on
        // in the turn the list arrives, after the rows model took it.
        bool walkedWhenTyping = false;
        QStringList rowsWhenTyping;
        const auto typing = connect(&model, &DaemonModel::locationsChanged, this, [&] {
            walkedWhenTyping = rows.isWalking();
            rowsWhenTyping = rowIds(rows);
            field->setText(u"harbour"_qs);
        });
        QVERIFY(
            sendList(manyLocations(count + 1, {{5, u"Valparaiso Harbour"_qs}, {6, u"Harbour Point"_qs}})));
        QTRY_VERIFY_WITH_TIMEOUT(!rowsWhenTyping.isEmpty(), kListWaitMs);
        disconnect(typing);
        QVERIFY(walkedWhenTyping);
        QCOMPARE(rowsWhenTyping, (QStringList{u"#"_qs, u"gw-7777"_qs}));
        QTRY_VERIFY(!rows.isWalking());
        QCOMPARE(rows.searchText(), u"harbour"_qs);
        QCOMPARE(rowIds(rows), (QStringList{u"#"_qs, u"gw-6"_qs, u"#"_qs, u"gw-5"_qs}));
        QCOMPARE(rows.locations()->networks()->size(), count + 1);
        QCOMPARE(rows.currentNetworkRow(), -1);
        QCOMPARE(view->content(), locations::PageContent::list);

        // A click on a new row switches to it; its row, and only it, is drawn as current.
        log.clear();
        QTRY_VERIFY(list->visualRect(rows.index(3, 0)).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.index(3, 0)).center());
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(u"tab home"_qs), qPrintable(log.join(u", "_qs)), 5000);
        QCOMPARE(log.value(0), u"select gw-5"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(model.currentLocation().value_or(ZQNetworkItem()).id, u"gw-5"_qs, 10000);
        QTRY_VERIFY(rows.index(3, 0).data(LocationsModel::IsCurrentRole).toBool());
        QCOMPARE(rows.currentNetworkRow(), 3);
        checkCurrent();
        QCOMPARE(stale, QStringList());
        control.stop();
    }
};

QTEST_MAIN(TestLocationsWithSim)
#include "test_locations_sim.moc"
