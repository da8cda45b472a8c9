// The quick-access sections over a DaemonModel fed by a fake daemon, on a fake scheduler: rows and
// heights by state, the status arrow, the IP debounce, the time row, the state area's faces and
// button, and the recent list over a connect sequence.

#include "FakeLink.h"
#include "SectionsHost.h"

#include "support/FakeScheduler.h"

#include "shared/LocalizationKey.h"
#include "ui/quickaccess/sections/QAUIFlagLoader.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUINetworkItemViewCell.h"
#include "ui/quickaccess/sections/QAUIQuickAccessNetworkItemViewCell.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;
using namespace qauirows;
using State = XQVPNConnectionState;

namespace {

// The sections and the expected texts use the same localizer, so a language change reaches both.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

// Looks the text up at the time of the call, so an expectation must be built after a language
// switch and not before it.
QString tx(int key)
{
    return text().text(key);
}

// Three locations with distinct ids, names and flags, so that a row can be traced back to its
// location by any of them.
const ZQNetworkItem frankfurt = sectionLocation(u"de-fra"_qs, u"Frankfurt"_qs, u"de"_qs);
const ZQNetworkItem paris = sectionLocation(u"fr-par"_qs, u"Paris"_qs, u"fr"_qs);
const ZQNetworkItem london = sectionLocation(u"gb-lon"_qs, u"London"_qs, u"gb"_qs);

// The state most tests start from: signed in, disconnected, posture compliant, Frankfurt current.
// In connectionState 0 is disconnected, 1 connecting, 2 connected and 3 reconnecting. The
// last-used ids run from oldest to newest, so the recent list reads London, Paris, Frankfurt.
QJsonObject startState()
{
    ZQSettings settings;
    return {{u"isLoggedIn"_qs, true},
            {u"connectionState"_qs, 0},
            {u"networks"_qs,
             sectionLocationsJson({frankfurt, paris, london}, {frankfurt.id, paris.id, london.id})},
            {u"currentNetwork"_qs, frankfurt.toJson()},
            {u"settings"_qs, settings.toJson()},
            {u"dpcComplianceStatus"_qs, 1},
            {u"siaFeatureData"_qs, SIAFeatureData().toJson()}};
}

// Reads one role from top to bottom, so a single comparison covers the number of rows, their order
// and their content. A row without the role gives an empty string.
QStringList column(const QStandardItemModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->item(row)->data(role).toString();
    return values;
}

// Holds every flag request until the test answers it.
class HeldFlagLoader : public QAUIFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override
    {
        // Nothing is answered here: the row stays without a flag until the test calls answer(),
        // which lets a test choose an awkward order.
        pending << qMakePair(network.id, std::move(completion));
    }
    // Answers the latest request for id with an image.
    void answer(const QString &id)
    {
        // Searches from the newest request back, because a reused row may have asked for the same
        // location before. With requests for paris, london, paris it takes the third and leaves
        // the first pending.
        for (qsizetype i = pending.size() - 1; i >= 0; --i) {
            if (pending.at(i).first == id) {
                QImage image(8, 8, QImage::Format_ARGB32);
                image.fill(Qt::red);
                // Taken out of the list before it is called, so a completion that asks for another
                // flag can append to pending without disturbing this entry.
                auto completion = pending.takeAt(i).second;
                completion(NSImage(image));
                // Lets anything the completion has queued run before the test looks at the row.
                QCoreApplication::processEvents();
                return;
            }
        }
        QFAIL("no such flag request");
    }
    QList<QPair<QString, Completion>> pending;
};

// Everything one test needs. The members are built in declaration order: the host comes last
// because it needs the link's model, the scheduler and the actions, and it is destroyed first,
// while all of these still exist.
struct Fixture
{
    explicit Fixture(TestEnvironment &env, const QJsonObject &state = startState())
        : link(env, state), host(*link.model, text(), scheduler, scheduler.clock(), actions)
    {
        // Set before a test calls appear(), so the flags that its rows ask for are held instead of
        // loaded.
        host.recent->setFlagLoader(&flags);
        host.network->setFlagLoader(&flags);
    }
    void change(const QJsonObject &changes)
    {
        link.change(changes);
        // The sections put their rebuilds on the scheduler, so without this the rows and heights
        // would still be those of the old state. Work with a delay needs advance() instead.
        scheduler.runDue();
    }
    // Searches from the newest report back. It returns -1 when the section has never reported,
    // which keeps that apart from 0, the height of an empty or hidden section.
    int lastHeight(const char *className) const
    {
        for (auto it = host.reports.crbegin(); it != host.reports.crend(); ++it) {
            if (it->first == QLatin1String(className))
                return it->second;
        }
        return -1;
    }

    // Declared ahead of the host, which keeps references to the scheduler and its clock.
    FakeScheduler scheduler;
    FakeSectionActions actions;
    HeldFlagLoader flags;
    FakeLink link;
    SectionsHost host;
};

} // namespace

// Each test builds its own Fixture, and with it a new daemon, model and host. The usual course is
// to change the state or the actions, refresh the section, run the scheduler and only then
// compare, because a refresh alone does not yet rebuild the rows.
class TestQuickAccessSections : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests; the counter in FakeLink keeps their socket names apart.
    TestEnvironment m_env;

private Q_SLOTS:
    void initTestCase()
    {
        // Registered by name so that signals carrying these enums can pass through queued
        // connections.
        qRegisterMetaType<XQVPNConnectionState>();
        qRegisterMetaType<DPCComplianceStatus>();
    }

    // The heights are 43 plus 24 for each row: two rows give 91, three 115, five 163 and six 187.
    // An active policy adds the trusted network row in second place, and expanding adds three rows
    // at the end.
    void statusRowsFollowThePolicy_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<bool>("policy");
        QTest::addColumn<QList<int>>("titles");
        QTest::addColumn<int>("height");
        using K = LocalizationKey;
        QTest::newRow("collapsed") << true << false
                                   << QList<int>{K::secureInternetAccessTitle, K::devicePostureCheckTitle}
                                   << 91;
        QTest::newRow("collapsed, policy")
            << true << true
            << QList<int>{K::secureInternetAccessTitle, K::trustedNetworkTitle, K::devicePostureCheckTitle}
            << 115;
        QTest::newRow("expanded") << false << false
                                  << QList<int>{K::secureInternetAccessTitle, K::devicePostureCheckTitle,
                                                K::alwaysOnVpnTitle, K::splitTunnelingTitle,
                                                K::dnsFilteringTitle}
                                  << 163;
        QTest::newRow("expanded, policy")
            << false << true
            << QList<int>{K::secureInternetAccessTitle, K::trustedNetworkTitle, K::devicePostureCheckTitle,
                          K::alwaysOnVpnTitle,          K::splitTunnelingTitle, K::dnsFilteringTitle}
            << 187;
    }

    void statusRowsFollowThePolicy()
    {
        QFETCH(bool, collapsed);
        QFETCH(bool, policy);
        QFETCH(QList<int>, titles);
        QFETCH(int, height);
        Fixture f(m_env);
        f.actions.statusHidden = collapsed;
        f.actions.policyActive = policy;
        // The host relays model signals only, so after changing the fake actions the test has to
        // ask for the refresh itself.
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        QStringList expected;
        for (int key : titles)
            expected << tx(key);
        QCOMPARE(column(f.host.status->rowsModel(), TitleRole), expected);
        // The same height is checked three times: as reported to the host, as computed by the
        // section, and as applied back to it by the host.
        QCOMPARE(f.lastHeight("QAUIStatusView"), height);
        QCOMPARE(f.host.status->contentHeight(), height);
        QCOMPARE(f.host.status->heightConstraint(), height);
        // A hidden section asks for no room.
        f.host.status->setSectionVisible(false);
        QCOMPARE(f.host.status->contentHeight(), 0);
    }

    // The section starts collapsed, so the first press expands it to five rows (43 + 5 * 24 = 163)
    // and the second brings it back to two (91). Comparing the whole list of reports also catches
    // an extra report for one press.
    void arrowTogglesAndReportsOncePerPress()
    {
        Fixture f(m_env);
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        // Drops the reports of the first build, so that only those caused by the presses are
        // compared.
        f.host.reports.clear();
        f.host.status->hideStatusViewButton()->click();
        f.scheduler.runDue();
        QVERIFY(!f.actions.statusHidden);
        f.host.status->hideStatusViewButton()->click();
        f.scheduler.runDue();
        QVERIFY(f.actions.statusHidden);
        const QList<QPair<QString, int>> expected{{u"QAUIStatusView"_qs, 163}, {u"QAUIStatusView"_qs, 91}};
        QCOMPARE(f.host.reports, expected);
    }

    void statusBadges_data()
    {
        QTest::addColumn<int>("posture");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("word");
        QTest::newRow("0 pending") << 0 << NSColor::secondaryGray()
                                   << int(LocalizationKey::devicePostureInactive);
        QTest::newRow("1 compliant") << 1 << NSColor::successGreen()
                                     << int(LocalizationKey::devicePostureHealthy);
        QTest::newRow("2 not compliant")
            << 2 << NSColor::alertRed() << int(LocalizationKey::devicePostureAtRisk);
        // A number outside the known values falls back to the same grey badge and word as pending.
        QTest::newRow("7 unknown") << 7 << NSColor::secondaryGray()
                                   << int(LocalizationKey::devicePostureInactive);
    }

    void statusBadges()
    {
        QFETCH(int, posture);
        QFETCH(QColor, color);
        QFETCH(int, word);
        Fixture f(m_env);
        f.change({{u"dpcComplianceStatus"_qs, posture}});
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        // Row 1 is the posture row only while no policy is active, since the trusted network row
        // would take its place; the kind is checked first for that reason.
        QStandardItem *row = f.host.status->rowsModel()->item(1);
        QCOMPARE(row->data(KindRole).toInt(), int(QAUIStatusViewItem::dpc));
        QCOMPARE(row->data(BadgeColorRole).value<QColor>(), color);
        QCOMPARE(row->data(BadgeTextRole).toString(), tx(word));
    }

    void trustedWiredNetworkStandsForAlwaysOn()
    {
        QJsonObject state = startState();
        ZQSettings settings;
        // Differs on purpose from the alwaysOn of the fake actions below, which shows which of the
        // two the row reads.
        settings.alwaysOn.value = true;
        state.insert(u"settings"_qs, settings.toJson());
        // This location turns split tunnelling on and does not touch DNS filtering, so the two
        // rows must show different values.
        state.insert(u"currentNetwork"_qs, [] {
            ZQNetworkItem hq = sectionLocation(u"hq"_qs, u"HQ"_qs);
            hq.splitTunneling = true;
            return hq.toJson();
        }());
        Fixture f(m_env, state);
        f.actions.statusHidden = false;
        f.actions.trustedWired = true;
        f.actions.alwaysOn = false;
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        QStandardItemModel *rows = f.host.status->rowsModel();
        // Expanded and without a policy, the rows are internet access, posture, Always-On, split
        // tunnelling and DNS filtering. On a trusted wired network row 2 keeps its place but
        // changes its title and reads on, though alwaysOn is false.
        QCOMPARE(rows->item(2)->data(TitleRole).toString(), tx(LocalizationKey::trustedNetworkTitle));
        QCOMPARE(rows->item(2)->data(BadgeTextRole).toString(), tx(LocalizationKey::statusOptionOn));
        QCOMPARE(rows->item(2)->data(BadgeColorRole).value<QColor>(), NSColor::successGreen());
        // Split tunnelling and DNS filtering follow the current location.
        QCOMPARE(rows->item(3)->data(IsOnRole).toBool(), true);
        QCOMPARE(rows->item(4)->data(IsOnRole).toBool(), false);

        // Off the wired network the row is Always-On again and reads the daemon's flag.
        f.actions.trustedWired = false;
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        QCOMPARE(rows->item(2)->data(TitleRole).toString(), tx(LocalizationKey::alwaysOnVpnTitle));
        // Matches the false alwaysOn of the actions, while the settings in the daemon's state say
        // true.
        QCOMPARE(rows->item(2)->data(BadgeTextRole).toString(), tx(LocalizationKey::statusOptionOff));

        // Without a current location both flags read off.
        f.change({{u"currentNetwork"_qs, QJsonValue::Null}});
        f.host.status->refreshStatusView();
        f.scheduler.runDue();
        // This row was on above, so the check shows that it is cleared; the DNS row was off
        // already.
        QCOMPARE(rows->item(3)->data(IsOnRole).toBool(), false);
    }

    // The heights are 59 plus 26 for each row: one row while connecting gives 85, three rows while
    // connected give 137. Disconnected reports 0. The host's connections do the refreshing here,
    // so the test only changes the state.
    void networkSectionRowsAndHeights()
    {
        Fixture f(m_env);
        f.host.appear();
        f.scheduler.runDue();
        QCOMPARE(f.lastHeight("QAUINetworkView"), 0);
        QVERIFY(f.host.network->isHidden());

        f.change({{u"connectionState"_qs, 1}});
        QCOMPARE(f.lastHeight("QAUINetworkView"), 85);
        QVERIFY(!f.host.network->isHidden());
        QCOMPARE(column(f.host.network->rowsModel(), TitleRole), QStringList{u"Frankfurt"_qs});
        QCOMPARE(column(f.host.network->rowsModel(), ValueRole),
                 QStringList{tx(LocalizationKey::connectingStatusTitle)});

        f.change({{u"connectionState"_qs, 2}});
        QCOMPARE(f.lastHeight("QAUINetworkView"), 137);
        QCOMPARE(f.host.network->rowsModel()->rowCount(), 3);
        QCOMPARE(f.host.network->rowsModel()->item(0)->data(CheckIconRole).toBool(), true);

        // Reconnecting: one row, the status in words, no check icon; hidden by the panel.
        f.change({{u"connectionState"_qs, 3}});
        // The section still reports room for its one row; hiding it is the host's decision in
        // refreshNetworkView().
        QCOMPARE(f.lastHeight("QAUINetworkView"), 85);
        QVERIFY(f.host.network->isHidden());
        QCOMPARE(f.host.network->rowsModel()->item(0)->data(ValueRole).toString(),
                 tx(LocalizationKey::reconnectingStatusTitle));
        QCOMPARE(f.host.network->rowsModel()->item(0)->data(CheckIconRole).toBool(), false);

        // No current location reads N/A.
        f.change({{u"connectionState"_qs, 1}, {u"currentNetwork"_qs, QJsonValue::Null}});
        QCOMPARE(f.host.network->rowsModel()->item(0)->data(TitleRole).toString(), u"N/A"_qs);
    }

    // Seven updates arrive 500 ms apart, from 0 to 3000 ms. Each one restarts a wait of 1500 ms,
    // so none of the first six is drawn, and the single redraw comes at 3000 + 1500 = 4500 ms with
    // the last address.
    void publicIpIsRedrawnOnceAfterTheBurst()
    {
        QJsonObject state = startState();
        state.insert(u"connectionState"_qs, 2);
        Fixture f(m_env, state);
        f.host.appear();
        // Lets the work started by appear() run out, so that it cannot be mistaken for a redraw
        // during the burst.
        f.scheduler.advance(2s);
        QStandardItemModel *rows = f.host.network->rowsModel();
        QCOMPARE(rows->item(1)->data(ValueRole).toString(),
                 tx(LocalizationKey::connectionIpAddressRefreshingLabel));

        QList<qint64> redrawnAt;
        QObject::connect(rows, &QStandardItemModel::dataChanged, rows,
                         [&](const QModelIndex &from, const QModelIndex &, const QList<int> &) {
                             // Only the address row counts; changes to the location or time row
                             // are ignored.
                             if (from.row() == 1)
                                 redrawnAt << f.scheduler.clock().now().toMSecsSinceEpoch();
                         });
        const qint64 start = f.scheduler.clock().now().toMSecsSinceEpoch();
        for (int i = 0; i <= 6; ++i) {
            f.host.network->updateIpAddress(ZQPublicIPInfo(u"198.51.100.%1"_qs.arg(i)));
            f.scheduler.advance(500ms);
        }
        // The last update came at 3 s.
        f.scheduler.advance(999ms);
        QVERIFY(redrawnAt.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(redrawnAt.size(), 1);
        QCOMPARE(redrawnAt.first() - start, 4500);
        QCOMPARE(rows->item(1)->data(ValueRole).toString(), u"198.51.100.6"_qs);

        // While not connected the address reads "Refreshing..." again; while connected nothing changes.
        f.host.network->updateVPNState();
        // Longer than the 1500 ms wait, so a delayed reset of the address would have shown by now.
        f.scheduler.advance(2s);
        QCOMPARE(rows->item(1)->data(ValueRole).toString(), u"198.51.100.6"_qs);
    }

    // The two extremes of length: no text at all, and far more than fits a section 320 pixels
    // wide.
    void badIpTextsAreShownSafely_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("very long") << QString(5000, u'9');
    }

    void badIpTextsAreShownSafely()
    {
        QFETCH(QString, address);
        QJsonObject state = startState();
        state.insert(u"connectionState"_qs, 2);
        Fixture f(m_env, state);
        f.host.appear();
        f.host.show();
        f.host.network->updateIpAddress(ZQPublicIPInfo(address));
        // Passes the 1500 ms wait after which a new address is written into its row.
        f.scheduler.advance(2s);
        // The model keeps the address in full, so any shortening happens in the drawing alone.
        QCOMPARE(f.host.network->rowsModel()->item(1)->data(ValueRole).toString(), address);
        // Drawn elided within the section.
        const QImage picture = f.host.network->grab().toImage();
        // grab() returns device pixels, so this comparison holds at a device pixel ratio of 1. The
        // height of 137 is that of the usual three rows, so the long text has not wrapped and
        // stretched the section.
        QCOMPARE(picture.width(), SectionsHost::width);
        QCOMPARE(f.host.network->height(), 137);
    }

    // While connecting there is no time row, so a tick is only remembered. Once connected, the new
    // row starts with the remembered time, and each later tick changes that row alone.
    void timeTickRedrawsTheTimeRowAloneWhileConnected()
    {
        Fixture f(m_env);
        f.change({{u"connectionState"_qs, 1}});
        QStandardItemModel *rows = f.host.network->rowsModel();
        QSignalSpy changed(rows, &QStandardItemModel::dataChanged);
        f.host.network->updateTimeConnected(u"00:00:01"_qs);
        f.scheduler.runDue();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(f.host.network->timeConnectedValue(), u"00:00:01"_qs);

        f.change({{u"connectionState"_qs, 2}});
        QCOMPARE(rows->item(2)->data(ValueRole).toString(), u"00:00:01"_qs);
        // Forgets the changes made by the state change itself, so that only the next tick is
        // counted.
        changed.clear();
        f.host.network->updateTimeConnected(u"00:00:02"_qs);
        f.scheduler.runDue();
        QCOMPARE(changed.size(), 1);
        // The first argument of dataChanged is the top left index of the changed range.
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(rows->item(2)->data(ValueRole).toString(), u"00:00:02"_qs);
    }

    // Covers what hovering turns the state area into. A forced update offers the upgrade even
    // while connecting, and Always-On while connected takes the button away and leaves the plain
    // status word.
    void stateAreaFaces_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("button");
        QTest::addColumn<int>("word");
        using K = LocalizationKey;
        QTest::newRow("connected: disconnect offered")
            << 2 << false << false << true << int(K::connectButtonStatusDisconnectLabel);
        QTest::newRow("connected, Always-On: status stays")
            << 2 << true << false << false << int(K::connectedTitle);
        QTest::newRow("disconnected: connect") << 0 << false << false << true << int(K::connectLabel);
        QTest::newRow("disconnected, forced update: upgrade")
            << 0 << false << true << true << int(K::upgradeTitle);
        QTest::newRow("connecting, forced update: upgrade")
            << 1 << false << true << true << int(K::upgradeTitle);
    }

    void stateAreaFaces()
    {
        QFETCH(int, state);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, forced);
        QFETCH(bool, button);
        QFETCH(int, word);
        QJsonObject start = startState();
        start.insert(u"connectionState"_qs, state);
        Fixture f(m_env, start);
        // The fake actions must be set before appear(), which builds the rows from them.
        f.actions.alwaysOn = alwaysOn;
        f.actions.forcedUpdate = forced;
        f.host.appear();
        f.scheduler.runDue();
        // Disconnected hides the section in the host, but its first row is still in the model, so
        // these cases can be checked without showing anything.
        QStandardItem *row = f.host.network->rowsModel()->item(0);
        // Stands in for the mouse entering the row, so no window is needed.
        f.host.network->networkOptionsTableView()->setHighlightedRow(0);
        QCOMPARE(row->data(IsButtonRole).toBool(), button);
        QCOMPARE(row->data(ValueRole).toString(), tx(word));
        // The end of hovering brings the status line back.
        f.host.network->networkOptionsTableView()->setHighlightedRow(-1);
        QCOMPARE(row->data(IsButtonRole).toBool(), false);
    }

    // A click on the hovered row means two things: on the button it runs the connect action, and
    // elsewhere it reports the location as chosen. Real mouse events are sent, so the window must
    // be shown and exposed first.
    void stateAreaButtonAndRowClicks()
    {
        QJsonObject start = startState();
        start.insert(u"connectionState"_qs, 2);
        Fixture f(m_env, start);
        f.host.appear();
        f.host.show();
        f.scheduler.runDue();
        QAUIHoverListView *list = f.host.network->networkOptionsTableView();
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        const QRect rowRect = list->visualRect(list->model()->index(0, 0));
        // Parks the pointer outside the rows, so that the next move really enters the row and
        // triggers the hover.
        QTest::mouseMove(&f.host, QPoint(1, 1));
        QTest::mouseMove(list->viewport(), rowRect.center());
        QTRY_COMPARE(list->highlightedRow(), 0);
        // Read only once the row is highlighted, since hovering swaps the status word for the
        // button's label, and buttonRect() needs that label to place the button.
        const QString title = f.host.network->rowsModel()->item(0)->data(ValueRole).toString();
        QCOMPARE(title, tx(LocalizationKey::connectButtonStatusDisconnectLabel));
        const QRectF button = QAUINetworkItemViewCell::buttonRect(QRectF(rowRect), title);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center().toPoint());
        // The location in use while connected: the home screen's action, no choice.
        QCOMPARE(f.actions.connectTaps, 1);
        QVERIFY(f.host.choices.isEmpty());
        // A click elsewhere on a row hands the current location on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(rowRect.left() + 40, rowRect.center().y()));
        QCOMPARE(f.host.choices, QStringList{frankfurt.id});
        QCOMPARE(f.actions.connectTaps, 1);
    }

    // Follows one choice from the click to the end of the connection. The heights are 50 plus 33
    // for each row: 149 for three, 116 for two and 83 for one, while an empty list asks for 0 and
    // not 50.
    void recentListOverAConnectSequence()
    {
        Fixture f(m_env);
        f.host.appear();
        f.scheduler.runDue();
        QAUIQuickAccessView *recent = f.host.recent;
        // Most recent first.
        QCOMPARE(column(recent->rowsModel(), TitleRole),
                 (QStringList{u"London"_qs, u"Paris"_qs, u"Frankfurt"_qs}));
        QCOMPARE(f.lastHeight("QAUIQuickAccessView"), 149);

        recent->selectRow(1);
        // Choosing a row does two things: the host hears of the choice, and the section remembers
        // the location as being processed.
        QCOMPARE(f.host.choices, QStringList{paris.id});
        QCOMPARE(recent->processingNetwork()->id, paris.id);
        // Still disconnected at the rebuild 0.1 s later: the list stays whole.
        f.scheduler.advance(100ms);
        QCOMPARE(recent->lastUsedLocations().size(), 3);

        // Connecting to Paris: it drops out at the next rebuild.
        f.change({{u"connectionState"_qs, 1}});
        // The host reloads this list by itself only on disconnected, so the test asks for the
        // rebuild here and again once connected.
        recent->reloadLastUsedLocations();
        f.scheduler.runDue();
        QCOMPARE(column(recent->rowsModel(), TitleRole), (QStringList{u"London"_qs, u"Frankfurt"_qs}));
        QCOMPARE(f.lastHeight("QAUIQuickAccessView"), 116);
        QVERIFY(recent->processingNetwork().has_value());

        // Connected with Paris current: the mark clears, the current-location rule keeps it out.
        f.change({{u"connectionState"_qs, 2}, {u"currentNetwork"_qs, paris.toJson()}});
        recent->reloadLastUsedLocations();
        f.scheduler.runDue();
        QVERIFY(!recent->processingNetwork().has_value());
        QCOMPARE(column(recent->rowsModel(), TitleRole), (QStringList{u"London"_qs, u"Frankfurt"_qs}));

        // Disconnected: whole again.
        f.change({{u"connectionState"_qs, 0}});
        f.scheduler.runDue();
        QCOMPARE(recent->lastUsedLocations().size(), 3);
        QCOMPARE(f.lastHeight("QAUIQuickAccessView"), 149);

        // One location: 83; none (no locations at all): 0 and hidden.
        f.change({{u"networks"_qs, sectionLocationsJson({frankfurt}, {frankfurt.id})}});
        QCOMPARE(f.lastHeight("QAUIQuickAccessView"), 83);
        f.change({{u"networks"_qs, QJsonValue::Null}});
        QCOMPARE(f.lastHeight("QAUIQuickAccessView"), 0);
        QVERIFY(recent->isEmpty());
        QVERIFY(recent->isHidden());
    }

    // Rows are reused while flags are still loading, so a completion must check that its row still
    // shows the location it was asked for.
    void lateFlagForAnotherLocationIsDropped()
    {
        Fixture f(m_env);
        f.host.appear();
        f.scheduler.runDue();
        QStandardItemModel *rows = f.host.recent->rowsModel();
        QCOMPARE(rows->item(0)->data(NetworkIdRole).toString(), london.id);
        // The row is reused for Paris before London's flag arrives.
        f.change(
            {{u"networks"_qs, sectionLocationsJson({frankfurt, paris, london}, {frankfurt.id, paris.id})}});
        QCOMPARE(rows->item(0)->data(NetworkIdRole).toString(), paris.id);
        f.flags.answer(london.id);
        // London's image must not land on the row that now shows Paris, so the role is still
        // unset.
        QVERIFY(rows->item(0)->data(FlagRole).isNull());
        // Paris may have been asked for on its earlier row too; answer() takes the latest request,
        // the one for row 0.
        f.flags.answer(paris.id);
        QVERIFY(!rows->item(0)->data(FlagRole).value<NSImage>().isNull());
    }

    // The button on a recent row hands the choice on like selectRow(), but leaves the section as
    // it was: no location is marked as processing and no rebuild is scheduled.
    void connectButtonForwardsWithoutHidingTheRow()
    {
        Fixture f(m_env);
        f.host.appear();
        f.host.show();
        f.scheduler.runDue();
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QAUIHoverListView *list = f.host.recent->quickAccessTableView();
        const QRect rowRect = list->visualRect(list->model()->index(0, 0));
        QTest::mouseMove(&f.host, QPoint(1, 1));
        QTest::mouseMove(list->viewport(), rowRect.center());
        QTRY_COMPARE(list->highlightedRow(), 0);
        // The button's place depends on the label's text and on the cell's own row height, so both
        // are passed as the cell would use them.
        const QRectF button = QAUIQuickAccessNetworkItemViewCell::connectButtonRect(
            QRectF(rowRect.topLeft(), QSizeF(rowRect.width(), QAUIQuickAccessNetworkItemViewCell::rowHeight)),
            tx(LocalizationKey::connectLabel));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center().toPoint());
        QCOMPARE(f.host.choices, QStringList{london.id});
        // The highlight goes, the row stays, nothing is marked and no rebuild follows.
        QCOMPARE(list->highlightedRow(), -1);
        QVERIFY(!f.host.recent->processingNetwork().has_value());
        const qsizetype reports = f.host.reports.size();
        // Twice the 0.1 s after which a chosen row leads to a rebuild, so an unwanted one would
        // have added a report by now.
        f.scheduler.advance(200ms);
        QCOMPARE(f.host.reports.size(), reports);
        QCOMPARE(f.host.recent->rowsModel()->rowCount(), 3);
    }

    // Starts connected because a hidden network section would be left out of the tab order.
    // Frankfurt is then the current location, so the recent rows are London and Paris.
    void keyboardReachesTheRows()
    {
        QJsonObject start = startState();
        start.insert(u"connectionState"_qs, 2);
        Fixture f(m_env, start);
        f.host.appear();
        f.host.show();
        f.scheduler.runDue();
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        // Keyboard focus belongs to the active window; without this focusWidget() may be null.
        f.host.activateWindow();
        // Tab order: the status arrow, the network rows, the recent rows.
        f.host.status->hideStatusViewButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QAUIHoverListView *network = f.host.network->networkOptionsTableView();
        QCOMPARE(QApplication::focusWidget(), network);
        // Focus highlights the first row: its button face, which Return presses.
        QCOMPARE(network->highlightedRow(), 0);
        QTest::keyClick(network, Qt::Key_Return);
        QCOMPARE(f.actions.connectTaps, 1);

        QTest::keyClick(network, Qt::Key_Tab);
        QAUIHoverListView *recent = f.host.recent->quickAccessTableView();
        QCOMPARE(QApplication::focusWidget(), recent);
        // Focus has highlighted London on row 0, so one step down reaches Paris.
        QTest::keyClick(recent, Qt::Key_Down);
        QTest::keyClick(recent, Qt::Key_Return);
        QCOMPARE(f.host.choices, QStringList{paris.id});
        // Esc is left to the window.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A key event passes from the list up through its parents until one accepts it. Sending it
        // directly lets the test read the final flag, which shows that neither the list nor the
        // host took the key.
        QApplication::sendEvent(recent, &escape);
        QVERIFY(!escape.isAccepted());
    }

    void languageChangeKeepsTheStates()
    {
        Fixture f(m_env);
        f.host.appear();
        f.host.show();
        f.scheduler.runDue();
        // Kept from before the switch, to show that the label really changes and does not merely
        // equal the new lookup.
        const QString before = f.host.recent->quickAccessLabelField()->text();
        text().setLanguage(u"de"_qs);
        f.scheduler.runDue();
        QVERIFY(f.host.recent->quickAccessLabelField()->text() != before);
        // The badge still says healthy, now in the new language: the state survives and only its
        // wording changes.
        QCOMPARE(f.host.status->rowsModel()->item(1)->data(BadgeTextRole).toString(),
                 tx(LocalizationKey::devicePostureHealthy));
        QCOMPARE(f.host.recent->quickAccessLabelField()->text(),
                 tx(LocalizationKey::menuBarQuickAccessLabel));
        // The localizer is shared by the whole program, so English is put back for whatever runs
        // next.
        text().setLanguage(u"en"_qs);
    }
};

// Creates the QApplication and runs the private slots above. The class is declared in this source
// file, so its moc output has to be included here.
QTEST_MAIN(TestQuickAccessSections)
#include "test_sections.moc"
