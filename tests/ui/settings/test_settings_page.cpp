// The settings page and its Network tab, offscreen, over a fake daemon: tab switching, what each
// change sends, the Wi-Fi name's cooldown, trusted-list edits and refused changes.

#include "FakeSettingsActions.h"

#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/LocalizationKey.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/controls/SwitchControl.h"
#include "ui/kit/style/NSTextField.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsContainerController.h"
#include "ui/settings/SettingsMenuView.h"
#include "ui/settings/SettingsNetworkController.h"
#include "ui/settings/SettingsNetworkViewCell.h"
#include "ui/settings/SettingsProtocolController.h"
#include "ui/settings/SettingsProtocolViewCell.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsTabView.h"
#include "ui/settings/SettingsTrustedNetworksViewCell.h"
#include "ui/settings/TrustedNetworkItemDelegate.h"
#include "ui/settings/TrustedNetworksListModel.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace std::chrono_literals;
using Item = SettingsNetworkItem;

namespace {

// A tab that records what the page does with it.
class RecordingTab : public appnav::SettingsContainerSubController
{
public:
    // The view starts without a parent; embedding it in a page may give it one.
    explicit RecordingTab(QString name) : m_name(std::move(name)), m_view(new QWidget) {}
    // Qt deletes child widgets with their parent, so the view may already be gone. The QPointer is
    // null in that case and deleting null does nothing; otherwise the view is freed here.
    ~RecordingTab() override { delete m_view.data(); }
    QString description() const override { return m_name; }
    QWidget *view() const override { return m_view.data(); }
    void viewWillAppear() override { calls.append(u"willAppear"_qs); }
    void viewDidAppear() override { calls.append(u"didAppear"_qs); }
    void viewWillDisappear() override { calls.append(u"willDisappear"_qs); }
    void vpnStatusChanged() override { calls.append(u"vpnStatus"_qs); }
    // The calls in the order they came, so tests can compare whole sequences and also notice a
    // call too many.
    QStringList calls;

private:
    QString m_name;
    QPointer<QWidget> m_view;
};

// The page's tabs, one for each kind.
auto tabsOf(RecordingTab &general, RecordingTab &network, RecordingTab &protocols)
{
    // Captures the tabs by reference, so they must outlive the page that keeps this function. The
    // tests declare the tabs before the page, which destroys the page first.
    return [&general, &network, &protocols](SettingsMenuTab tab) -> appnav::SettingsContainerSubController * {
        return tab == SettingsMenuTab::general   ? &general
               : tab == SettingsMenuTab::network ? &network
                                                 : &protocols;
    };
}

ZQError refusal()
{
    // A positive status stands for an answer that says no. switchFollowsTheDaemon sets it against
    // the negative ones, which lead to a different message.
    return ZQError::fromStatus(4, u"Setting is enforced by policy"_qs, std::nullopt);
}

// Builds the list in the given order and keeps repeated names, which quickEditsAreKept needs for
// its two entries of "Home".
QList<ZQWiFiNetwork> named(const QStringList &ssids)
{
    QList<ZQWiFiNetwork> list;
    for (const QString &ssid : ssids)
        list.append(ZQWiFiNetwork(ssid, ssid));
    return list;
}

// Reduces a list to its names with order and duplicates kept, so a comparison catches a misplaced
// or leftover entry too.
QStringList ssidsOf(const QList<ZQWiFiNetwork> &list)
{
    QStringList ssids;
    for (const ZQWiFiNetwork &network : list)
        ssids.append(network.ssid);
    return ssids;
}

} // namespace

// init builds a new Network tab for each case. The page and protocol tests create their
// controllers locally on the same fakes and leave m_network unshown, so it makes no requests of
// its own there.
class TestSettingsPage : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    FakeScheduler m_scheduler;
    NotificationCenter m_notifications;
    FakeSettingsActions m_actions;
    std::unique_ptr<SettingsNetworkController> m_network;
    // Three strings for each alert, in the order title, text, button; one alert therefore gives a
    // list of three.
    QStringList m_alerts;

    // The Network tab shown and its first Wi-Fi read answered.
    void showNetwork(const std::optional<QString> &ssid = u"Cafe"_qs)
    {
        QWidget *page = m_network->view();
        page->resize(640, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        m_network->viewWillAppear();
        m_network->viewDidAppear();
        // Appearing must ask for the Wi-Fi name exactly once. The request is then taken out of the
        // list and answered, so later checks count new requests from zero. A nullopt answer means
        // that no network was detected.
        QCOMPARE(m_actions.ssidRequests.size(), 1);
        m_actions.ssidRequests.takeFirst()(ssid);
    }

    // Must run before the tab is shown, or be followed by a reload. Wi-Fi security and trusted
    // networks are both switched on, and both records get the same list, so the list row is there
    // from the start.
    void useTrustedNetworks(const QStringList &ssids, bool locked = false)
    {
        for (ZQSettings *s : {m_actions.applied.get(), m_actions.pending.get()}) {
            s->automaticWifiSecurity = ZQSettingBoolItem(true);
            s->trustedWifiStatus = ZQSettingBoolItem(true);
            s->trustedWifiList.networks = named(ssids);
            s->isTrustedNetworksLocked = locked;
        }
    }

    // Null while the tab has no list row, as with a pending Always-On; use it after
    // useTrustedNetworks.
    SettingsTrustedNetworksViewCell *trusted() { return m_network->trustedNetworksCell(); }

private Q_SLOTS:
    void init()
    {
        // The previous controller is already destroyed by cleanup, so replacing the recorded calls
        // and answers cannot disturb one still in use.
        m_actions = FakeSettingsActions();
        m_alerts.clear();
        m_network =
            std::make_unique<SettingsNetworkController>(m_actions, m_scheduler, m_notifications, m_localizer);
        // Alerts are collected instead of shown, so no test waits for somebody to press a button.
        m_network->setAlertPresenter([this](const QString &title, const QString &text,
                                            const QString &button) { m_alerts << title << text << button; });
    }

    void cleanup()
    {
        // The tab is destroyed before the clock moves. Ten seconds are more than the 5 s cooldown
        // and the longest release delay, so timers left by one case do not run in the next.
        m_network.reset();
        m_scheduler.advance(10s);
    }

    // First appearance shows General; a re-click changes nothing; one child at a time; the
    // connection change reaches only the tab shown.
    void tabSwitching()
    {
        RecordingTab general(u"general"_qs), network(u"network"_qs), protocols(u"protocols"_qs);
        SettingsContainerController page(tabsOf(general, network, protocols), m_localizer);
        page.vpnStatusChanged(); // no tab yet: ignored
        page.view()->resize(700, 500);
        page.viewWillAppear();
        page.viewDidAppear();
        QCOMPARE(page.tabType(), std::optional(SettingsMenuTab::general));
        // Nobody has chosen a tab yet, so General comes from the page's own default.
        QCOMPARE(page.embedViewController(), &general);
        QVERIFY(page.settingsTopMenuView()->generalTabView()->isSelected());
        QCOMPARE(page.settingsTitleField()->text(), u"Settings"_qs);

        QTest::mouseClick(page.settingsTopMenuView()->protocolTabView()->titleButton(), Qt::LeftButton);
        QCOMPARE(page.embedViewController(), &protocols);
        // General has been told to appear and to leave, each once. The connection change sent
        // before there was a tab is not in the list, so it was not kept for later.
        QCOMPARE(general.calls, (QStringList{u"willAppear"_qs, u"didAppear"_qs, u"willDisappear"_qs}));
        QVERIFY(page.settingsTopMenuView()->protocolTabView()->isSelected());
        QVERIFY(!page.settingsTopMenuView()->generalTabView()->isSelected());

        QTest::mouseClick(page.settingsTopMenuView()->generalTabView()->titleButton(), Qt::LeftButton);
        // The click before this one brought General back and added its own calls. They are dropped
        // so that the re-click is judged alone.
        general.calls.clear();
        QTest::mouseClick(page.settingsTopMenuView()->generalTabView()->titleButton(), Qt::LeftButton);
        QVERIFY(general.calls.isEmpty()); // already embedded
        QCOMPARE(page.childControllers(), (QList<appnav::SettingsContainerSubController *>{&general}));
        QVERIFY(protocols.view()->isHidden());

        // Switches from code instead of by a click. The status change after it must reach Network
        // as the last call and neither of the other two tabs.
        page.showTab(SettingsMenuTab::network);
        page.vpnStatusChanged();
        QCOMPARE(network.calls.last(), u"vpnStatus"_qs);
        QVERIFY(!general.calls.contains(u"vpnStatus"_qs) && !protocols.calls.contains(u"vpnStatus"_qs));

        // Leaving the page and coming back keeps the tab.
        page.viewWillDisappear();
        page.viewWillAppear();
        page.viewDidAppear();
        QCOMPARE(page.tabType(), std::optional(SettingsMenuTab::network));
        // The last three calls cover just the leaving and coming back; what went before, including
        // the status change, is cut off.
        QCOMPARE(network.calls.mid(network.calls.size() - 3),
                 (QStringList{u"willDisappear"_qs, u"willAppear"_qs, u"didAppear"_qs}));

        // A language change retitles the page and the tabs, keeping the selection.
        m_localizer.setLanguage(u"fr"_qs);
        QCOMPARE(page.settingsTitleField()->text(), m_localizer.text(18));
        QCOMPARE(page.settingsTopMenuView()->networkTabView()->titleButton()->text(), m_localizer.text(201));
        QVERIFY(page.settingsTopMenuView()->networkTabView()->isSelected());
        // Put back by hand: the localizer is shared by the whole class, and init and cleanup here
        // do not reset its language.
        m_localizer.setLanguage(u"en"_qs);
    }

    // A screen reader meets the tabs as page tabs of a tab list, named by their titles, the one
    // shown selected; its press action switches the tab as a click does.
    void tabsReadAsPageTabs()
    {
        RecordingTab general(u"general"_qs), network(u"network"_qs), protocols(u"protocols"_qs);
        SettingsContainerController page(tabsOf(general, network, protocols), m_localizer);
        page.viewWillAppear();
        page.viewDidAppear();
        SettingsMenuView *bar = page.settingsTopMenuView();
        const QList<SettingsTabView *> tabs{bar->generalTabView(), bar->networkTabView(),
                                            bar->protocolTabView()};
        // The tab list has no accessor, so it is found by its object name. Renaming that widget
        // breaks this lookup.
        QAccessibleInterface *list =
            QAccessible::queryAccessibleInterface(bar->findChild<QWidget *>(u"settingsTabList"_qs));
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        // Reads role, name and selected state afresh at each call, so the same helper serves
        // before and after the switch. A tab with the wrong role shows as "other" in the compared
        // text.
        const auto read = [&] {
            QStringList out;
            for (SettingsTabView *tab : tabs) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(tab->titleButton());
                out << QStringLiteral("%1 %2 %3")
                           .arg(a->role() == QAccessible::PageTab ? u"tab"_qs : u"other"_qs,
                                a->text(QAccessible::Name), a->state().selected ? u"selected"_qs : u"-"_qs);
            }
            return out;
        };
        QCOMPARE(read(),
                 (QStringList{u"tab General selected"_qs, u"tab Network -"_qs, u"tab Protocols -"_qs}));
        QAccessibleInterface *protocolsTab = QAccessible::queryAccessibleInterface(tabs.at(2)->titleButton());
        QVERIFY(protocolsTab->actionInterface());
        // Presses through the accessibility interface and not with the mouse, which is the way a
        // screen reader does it.
        protocolsTab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(page.embedViewController(), &protocols);
        QCOMPARE(read(),
                 (QStringList{u"tab General -"_qs, u"tab Network -"_qs, u"tab Protocols selected"_qs}));
    }

    void missingTabShowsAnEmptyOne()
    {
        // The function gives no tab for any kind. The page then has to embed a placeholder of its
        // own, so that there is still one child and no null controller.
        SettingsContainerController page([](SettingsMenuTab) { return nullptr; }, m_localizer);
        page.viewDidAppear();
        QVERIFY(page.embedViewController());
        QCOMPARE(page.childControllers().size(), 1);
    }

    void networkRows()
    {
        useTrustedNetworks({u"Home"_qs, u"Office"_qs, u"Lab"_qs});
        showNetwork();
        const QList<QWidget *> rows = m_network->rowViews();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.last(), trusted());
        // 81 for the fixed part and 38 for each network: three networks give 81 + 114 = 195, and
        // the table alone takes the 114.
        QCOMPARE(trusted()->height(), 81 + 3 * 38);
        QCOMPARE(trusted()->trustedNetworksTableView()->height(), 114);
        QCOMPARE(m_network->cell(Item::alwaysOn)->settingTitleField()->text(), u"Always-On VPN"_qs);

        // Always-On in force: the other rows show its badge with the tooltip.
        m_actions.alwaysOnInForce = true;
        // The tab is already shown and no report is posted, so the rows are asked to read the
        // changed fake.
        m_network->reloadTable();
        SettingsNetworkViewCell *wifi = m_network->cell(Item::wiFiSecurity);
        QVERIFY(wifi->settingSwitch()->isHidden());
        QCOMPARE(wifi->indicatorView()->indicatorType(), std::optional(ProtocolIndicatorViewState::alwaysOn));
        QCOMPARE(wifi->indicatorView()->indicatorButton()->popoverMsg(), m_localizer.text(196));
        // The trusted-networks row says why it is locked, not the protocol rows' text.
        SettingsNetworkViewCell *trustedRow = m_network->cell(Item::trustedNetworks);
        QCOMPARE(trustedRow->indicatorView()->indicatorType(),
                 std::optional(ProtocolIndicatorViewState::alwaysOn));
        QCOMPARE(trustedRow->indicatorView()->indicatorButton()->popoverMsg(),
                 m_localizer.text(LocalizationKey::settingsNetworkTrustedNetworksAlwaysOnDesc));
        QVERIFY(trustedRow->indicatorView()->indicatorButton()->popoverMsg() != m_localizer.text(196));
        // Always-On itself keeps its switch while the other rows show the badge in place of
        // theirs.
        QVERIFY(!m_network->cell(Item::alwaysOn)->settingSwitch()->isHidden());

        // Pending Always-On: three rows, Wi-Fi security on and disabled, trusted off and disabled.
        m_actions.alwaysOnInForce = false;
        // Now a setting that is pending, not Always-On in force. The rows keep their switches but
        // show fixed positions, and the list row disappears, which is why trusted() is null below.
        m_actions.pending->alwaysOn = ZQSettingBoolItem(true);
        m_network->reloadTable();
        QCOMPARE(m_network->rowViews().size(), 3);
        QVERIFY(!trusted());
        QVERIFY(wifi->settingSwitch()->on() && !wifi->settingSwitch()->isEnabled());
        SettingsSwitch *trustedSwitch = m_network->cell(Item::trustedNetworks)->settingSwitch();
        // The records still say that trusted networks are on, set by useTrustedNetworks. The row
        // shows off all the same, so the position comes from the pending Always-On and not from
        // the stored value.
        QVERIFY(!trustedSwitch->on() && !trustedSwitch->isEnabled());
    }

    void enforcedRowIsLocked()
    {
        // Value off and enforced. It is set in the pending record alone, which is enough to lock
        // the row.
        m_actions.pending->alwaysOn = ZQSettingBoolItem(false, true);
        showNetwork();
        SettingsNetworkViewCell *row = m_network->cell(Item::alwaysOn);
        // On this tab an enforced row hides its switch behind the administrator badge, whereas an
        // enforced row on the General tab keeps a disabled switch beside a lock. The hidden switch
        // must be disabled as well.
        QVERIFY(row->settingSwitch()->isHidden());
        QVERIFY(!row->settingSwitch()->isEnabled());
        QCOMPARE(row->indicatorView()->indicatorType(),
                 std::optional(ProtocolIndicatorViewState::setByAdmin));
        QCOMPARE(row->indicatorView()->indicatorButton()->popoverMsg(), m_localizer.text(197));
        QCOMPARE(row->indicatorView()->indicatorButton()->accessibleName(), m_localizer.text(195));
    }

    // Each change: one daemon call with the item's position, then its analytics event.
    void changesSent_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("daemonItem");
        QTest::addColumn<QList<int>>("analytics");
        // Read as: Always-On switched on sends position 0 with true and then event 49; switched
        // off it sends position 0 with false and event 50.
        QTest::newRow("Always-On on") << Item::alwaysOn << true << 0 << QList<int>{49};
        QTest::newRow("Always-On off") << Item::alwaysOn << false << 0 << QList<int>{50};
        QTest::newRow("kill switch: no event") << Item::killSwitch << true << 1 << QList<int>();
        QTest::newRow("Wi-Fi security on") << Item::wiFiSecurity << true << 2 << QList<int>{51};
        QTest::newRow("Wi-Fi security off") << Item::wiFiSecurity << false << 2 << QList<int>{52};
        QTest::newRow("trusted on") << Item::trustedNetworks << true << 3 << QList<int>{55};
        QTest::newRow("trusted off") << Item::trustedNetworks << false << 3 << QList<int>{56};
        // The list is a row without a switch value of its own. -1 marks that no daemon call is
        // expected, and the empty list that no event is.
        QTest::newRow("list: nothing") << Item::trustedNetworksList << true << -1 << QList<int>();
    }
    void changesSent()
    {
        QFETCH(Item, item);
        QFETCH(bool, value);
        QFETCH(int, daemonItem);
        showNetwork();
        // Given straight to the handler, so the case does not depend on the item having a visible
        // switch to click.
        m_network->handleValueChanged(item, value);
        if (daemonItem < 0) {
            QVERIFY(m_actions.networkChanges.isEmpty());
        } else {
            QCOMPARE(m_actions.networkChanges.size(), 1);
            QCOMPARE(int(m_actions.networkChanges.first().item), daemonItem);
            QCOMPARE(m_actions.networkChanges.first().isOn, value);
        }
        QTEST(m_actions.analyticsTypes(), "analytics");
        for (const AnalyticsEvent &event : std::as_const(m_actions.analytics)) {
            QCOMPARE(event.category, 0);
            QCOMPARE(event.triggeredBy->kind, AnalyticsTrigger::Kind::button);
            // The event carries the row's title as its trigger text, taken from the same rules
            // that give the row its title key.
            QCOMPARE(event.triggeredBy->text,
                     std::optional(m_localizer.text(SettingsNetworkRules::titleKey(item))));
        }
    }

    // A click sends the change; the switch shows the daemon's value, not its own guess, and a
    // refusal brings a message.
    void switchFollowsTheDaemon()
    {
        // Sets the pending record alone, the one this tab's switch follows. The General tab's
        // update button, by contrast, looks at the applied one.
        m_actions.pending->automaticWifiSecurity = ZQSettingBoolItem(false);
        showNetwork();
        SettingsSwitch *wifi = m_network->cell(Item::wiFiSecurity)->settingSwitch();
        QTest::mouseClick(wifi, Qt::LeftButton);
        QCOMPARE(m_actions.networkChanges.size(), 1);
        QVERIFY(m_actions.networkChanges.first().isOn);
        QVERIFY(!wifi->on()); // not applied yet

        // The daemon reports it: "settingsUpdated" redraws the row.
        m_actions.pending->automaticWifiSecurity = ZQSettingBoolItem(true);
        // The acceptance carries no value. The row takes its new position from the record once the
        // report has been posted and the scheduler has run.
        m_actions.networkChanges.first().completion(std::nullopt);
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        QVERIFY(wifi->on());
        QVERIFY(m_network->messageText().isEmpty());

        // A refused change: a message, the switch back at the daemon's value.
        wifi->setFocus();
        // Space on the focused switch has to act like a click. The switch is on, so the request is
        // for off; the refusal then leaves it on.
        QTest::keyClick(wifi, Qt::Key_Space);
        QCOMPARE(m_actions.networkChanges.size(), 2);
        QVERIFY(!m_actions.networkChanges.last().isOn);
        m_actions.networkChanges.last().completion(refusal());
        QVERIFY(wifi->on());
        QCOMPARE(m_network->messageText(), u"Something went wrong. Please try again later."_qs);
        // A daemon that does not answer (lost link, time-out, no link): the message says so.
        for (const int noAnswer : {-1, -2, -3}) {
            QTest::mouseClick(wifi, Qt::LeftButton);
            // The error text is a meaningless "x", so the long message below must be chosen by the
            // status and not copied from the daemon.
            m_actions.networkChanges.last().completion(ZQError::fromStatus(noAnswer, u"x"_qs, std::nullopt));
            QVERIFY(wifi->on());
            QCOMPARE(m_network->messageText(), u"Agent service unavailable. The agent service could not be "
                                               u"reached. It may still be starting: wait a moment and try "
                                               u"again, or restart your computer."_qs);
        }

        // A late answer after the page closed and opened again is not shown on the new page.
        QTest::mouseClick(wifi, Qt::LeftButton);
        // The new click has already cleared the message of the last failure, so a message seen
        // later could come from the late answer alone.
        QVERIFY(m_network->messageText().isEmpty());
        // The controller is the same object before and after, so checking that it still exists
        // would not stop the late answer. An answer has to belong to the appearance during which
        // its change was sent.
        m_network->viewWillDisappear();
        m_network->viewWillAppear();
        m_actions.networkChanges.last().completion(refusal());
        QVERIFY(m_network->messageText().isEmpty());
        QVERIFY(wifi->on());
    }

    void observesSettingsOnlyWhileShown()
    {
        showNetwork();
        QVERIFY(m_network->isObservingSettings());
        m_network->viewWillDisappear();
        QVERIFY(!m_network->isObservingSettings());
        // Asks the notification center itself, so a subscription left behind is noticed even if
        // the tab says that it has stopped observing.
        QCOMPARE(m_notifications.observerCount(settingsUpdatedNotification), 0);
    }

    // At most one Wi-Fi read per 5 s on the scheduler's clock.
    void ssidCooldown()
    {
        // An empty list still gives the row, because trusted networks are switched on. The test
        // needs that row for the name field and the add button.
        useTrustedNetworks({});
        // The first read is answered at once with no network, yet the cooldown keeps running: an
        // answer does not end it early.
        showNetwork(std::nullopt);
        QVERIFY(m_network->ssidUpdateInProgress());
        QVERIFY(!trusted()->isConnectedToWifi());
        QCOMPARE(trusted()->newTrustedNetworkTitleField()->text(), u"Not detected"_qs);
        QVERIFY(trusted()->addToTrustedButton()->isHidden());

        // Reports at 0 s and at 2 s, with the clock then moved on to 4 s: neither leads to a
        // second read. At 5 s the cooldown is over.
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.advance(2s);
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.advance(2s);
        QVERIFY(m_actions.ssidRequests.isEmpty());
        m_scheduler.advance(1s);
        QVERIFY(!m_network->ssidUpdateInProgress());
        // A new report after the cooldown brings the next read. The count of 1 also shows that the
        // two reports held back before were not made up for by extra reads.
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        QCOMPARE(m_actions.ssidRequests.size(), 1);
        m_actions.ssidRequests.takeFirst()(u"Cafe"_qs);
        QCOMPARE(m_network->currentSSID(), std::optional(u"Cafe"_qs));
        QCOMPARE(trusted()->newTrustedNetworkTitleField()->text(), u"Cafe"_qs);
        // The button appears with the name: with nothing detected there was nothing to add.
        QVERIFY(!trusted()->addToTrustedButton()->isHidden());
    }

    // Names are shown as text, whatever they hold; the network added is the name as the daemon
    // gave it.
    void oddSsids_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("shown");
        const QString r(QChar::ReplacementCharacter);
        QTest::newRow("markup") << u"<img src=x>Cafe"_qs << u"<img src=x>Cafe"_qs;
        // Line feed, carriage return and escape each become one replacement character, which gives
        // the three r. The printable "[2J" that followed the escape stays as it is.
        QTest::newRow("control characters") << u"Cafe\n\r\x1b[2J"_qs << (u"Cafe"_qs + r + r + r + u"[2J"_qs);
        // 32 bytes is the longest name the Wi-Fi standard allows. It must come through whole,
        // neither shortened nor marked as cut.
        QTest::newRow("32 bytes") << u"0123456789abcdef0123456789abcdef"_qs
                                  << u"0123456789abcdef0123456789abcdef"_qs;
    }
    void oddSsids()
    {
        QFETCH(QString, ssid);
        useTrustedNetworks({});
        showNetwork(ssid);
        QLabel *field = trusted()->newTrustedNetworkTitleField();
        // In its automatic mode a QLabel would take text such as "<img src=x>" for rich text.
        // Plain text makes the name appear letter by letter.
        QCOMPARE(field->textFormat(), Qt::PlainText);
        QTEST(field->text(), "shown");
        QTest::mouseClick(trusted()->addToTrustedButton(), Qt::LeftButton);
        QCOMPARE(m_actions.trustedUpdates.size(), 1);
        // The raw name goes to the daemon, control characters included. The cleaned form is for
        // display, and sending it would trust a network of another name.
        QCOMPARE(m_actions.trustedUpdates.first().networks, QList<ZQWiFiNetwork>{ZQWiFiNetwork(ssid, ssid)});
        // The list has its own path from name to text, so it is checked apart from the label. The
        // new entry is already there although the daemon has not answered.
        QTEST(trusted()->trustedNetworksTableView()->model()->index(0, 0).data().toString(), "shown");
    }

    void trustedListLocked()
    {
        useTrustedNetworks({u"Home"_qs}, true);
        showNetwork(u"Cafe"_qs);
        QVERIFY(trusted()->addToTrustedButton()->isHidden());
        const QModelIndex first = trusted()->trustedNetworksTableView()->model()->index(0, 0);
        QVERIFY(!first.data(TrustedNetworksListModel::RemovableRole).toBool());
        // Both calls go past the hidden button and the item that cannot be removed. The lock must
        // hold in the controller too, with neither an update nor an event.
        m_network->addCurrentNetwork();
        m_network->removeTrustedNetwork(ZQWiFiNetwork(u"Home"_qs));
        QVERIFY(m_actions.trustedUpdates.isEmpty());
        QVERIFY(m_actions.analytics.isEmpty());
    }

    void addTwiceShowsTheDuplicateAlert()
    {
        useTrustedNetworks({u"Home"_qs});
        showNetwork(u"Cafe"_qs);
        QTest::mouseClick(trusted()->addToTrustedButton(), Qt::LeftButton);
        QCOMPARE(m_actions.trustedUpdates.size(), 1);
        // The whole list is sent and not just the new name, with the addition at the end.
        QCOMPARE(ssidsOf(m_actions.trustedUpdates.first().networks), (QStringList{u"Home"_qs, u"Cafe"_qs}));
        // The row shows the edit before the daemon has confirmed it.
        QCOMPARE(ssidsOf(trusted()->networksUIValue()), (QStringList{u"Home"_qs, u"Cafe"_qs}));
        QCOMPARE(m_actions.analyticsTypes(), QList<int>{53});
        QCOMPARE(m_actions.analytics.first().parameters.value(AnalyticsParameter::wifiSSID).toString(),
                 u"Cafe"_qs);
        QCOMPARE(m_actions.analytics.first().triggeredBy->text, std::optional(u"Cafe"_qs));
        // The daemon has not reported back: the second press still sees "Cafe".
        QTest::mouseClick(trusted()->addToTrustedButton(), Qt::LeftButton);
        // Still one update: the duplicate is found against the list with the unconfirmed edit in
        // it, and the alert comes instead of a second call.
        QCOMPARE(m_actions.trustedUpdates.size(), 1);
        QCOMPARE(m_alerts, (QStringList{u"Network already trusted"_qs,
                                        u"This Wi-Fi network is already in your list of trusted networks."_qs,
                                        u"OK"_qs}));
    }

    // Two edits before the daemon answers are both kept; the removal takes every entry of the name.
    void quickEditsAreKept()
    {
        useTrustedNetworks({u"Home"_qs, u"Office"_qs, u"Home"_qs});
        showNetwork(u"Cafe"_qs);
        m_network->addCurrentNetwork();
        // Built from the name alone, while the entries were built with two arguments. The removal
        // still finds them, so it goes by the name.
        m_network->removeTrustedNetwork(ZQWiFiNetwork(u"Home"_qs));
        QCOMPARE(m_actions.trustedUpdates.size(), 2);
        // Home, Office, Home becomes Home, Office, Home, Cafe with the addition, and Office, Cafe
        // after the removal. The second update starts from the first edit and not from the
        // daemon's older list, which would lose "Cafe".
        QCOMPARE(ssidsOf(m_actions.trustedUpdates.at(1).networks), (QStringList{u"Office"_qs, u"Cafe"_qs}));
        QCOMPARE(m_actions.analyticsTypes(), (QList<int>{53, 54}));
        // The first update still contains "Home". Its acceptance must not bring that name back on
        // screen while the later removal is waiting for its answer.
        m_actions.acceptTrustedUpdate(0);
        QCOMPARE(ssidsOf(trusted()->networksUIValue()), (QStringList{u"Office"_qs, u"Cafe"_qs}));
        m_actions.acceptTrustedUpdate(1);
        QCOMPARE(ssidsOf(trusted()->networksUIValue()), (QStringList{u"Office"_qs, u"Cafe"_qs}));
        QCOMPARE(trusted()->height(), 81 + 2 * 38);
    }

    // The item's remove button, clicked: every entry of the name goes.
    void removeButtonClick()
    {
        useTrustedNetworks({u"Home"_qs, u"Office"_qs});
        showNetwork();
        QListView *list = trusted()->trustedNetworksTableView();
        // The delegate works out the button's place from the item's rectangle, so no other field
        // of the option is filled in.
        QStyleOptionViewItem option;
        option.rect = list->visualRect(list->model()->index(1, 0));
        const QPoint button = trusted()->itemDelegate()->removeButtonRect(option).center();
        // visualRect is in viewport coordinates, so the click goes to the viewport; sent to the
        // list itself, the point could be off by its frame.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button);
        // Waits with a time limit, because the removal may follow the click through the event
        // loop.
        QTRY_COMPARE(m_actions.trustedUpdates.size(), 1);
        QCOMPARE(ssidsOf(m_actions.trustedUpdates.first().networks), QStringList{u"Home"_qs});
        QCOMPARE(m_actions.analytics.last().triggeredBy->text, std::optional(u"Office"_qs));
    }

    // Removing the last network switches trusted networks off once, on the local change.
    void lastRemovalTurnsTrustedOffOnce()
    {
        useTrustedNetworks({u"Home"_qs});
        showNetwork();
        m_network->removeTrustedNetwork(ZQWiFiNetwork(u"Home"_qs));
        // The list is empty from the moment of the local edit, and the switch-off is sent then,
        // before the daemon has accepted the removal.
        QCOMPARE(m_actions.networkChanges.size(), 1);
        QCOMPARE(m_actions.networkChanges.first().item, ZQSettingsNetworkItem::trustedNetworks);
        QVERIFY(!m_actions.networkChanges.first().isOn);
        // The acceptance brings the empty list once more. The count must stay at 1, or trusted
        // networks would be switched off a second time.
        m_actions.acceptTrustedUpdate(0);
        QCOMPARE(m_actions.networkChanges.size(), 1);
        // The switch-off event 56 comes before the removal event 54.
        QCOMPARE(m_actions.analyticsTypes(), (QList<int>{56, 54}));
    }

    // Protocols tab: rows in order, 94 high; a change locks the list until the release delay after
    // the daemon's answer; a second click meanwhile sends nothing; re-selecting the row in use
    // sends again.
    void protocolChange_data()
    {
        QTest::addColumn<bool>("connected");
        // The time from the daemon's answer to the release of the list. It is longer with a
        // connection, 5000 ms against 500 ms.
        QTest::addColumn<int>("releaseMs");
        QTest::newRow("connected: 5 s") << true << 5000;
        QTest::newRow("disconnected: 0.5 s") << false << 500;
    }
    void protocolChange()
    {
        QFETCH(bool, connected);
        QFETCH(int, releaseMs);
        m_actions.protocolInUse = XQVPNProtocol::wireGuard;
        m_actions.connected = connected;
        SettingsProtocolController tab(m_actions, m_scheduler, m_notifications, m_localizer);
        tab.view()->resize(640, 500);
        tab.view()->show();
        tab.viewWillAppear();
        const QList<SettingsProtocolViewCell *> rows = tab.rows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->protocolTitleField()->text(), u"Automatic"_qs);
        // Descriptions are styled: maximum line height 40, line spacing 4, the row's own colour.
        for (SettingsProtocolViewCell *row : rows) {
            QLabel *field = row->protocolDescriptionField();
            QVERIFY(!NSTextField::stringValue(field).isEmpty());
            QCOMPARE(row->accessibleDescription(), NSTextField::stringValue(field));
            // Reads the style at the first character, which exists because the text was checked to
            // be non-empty above.
            const TextAttributes look = NSTextField::attributedStringValue(field).attributesAt(0);
            QVERIFY(look.paragraphStyle);
            QCOMPARE(look.paragraphStyle->maximumLineHeight, 40.0);
            QCOMPARE(look.paragraphStyle->lineSpacing, std::optional<qreal>(4));
            QCOMPARE(look.foregroundColor, std::optional(NSTextField::textColor(field)));
        }
        QCOMPARE(rows.at(1)->protocolType(), std::optional(VPNProtocols::wireguard));
        QCOMPARE(rows.at(2)->height(), 94);
        QCOMPARE(rows.at(1)->indicatorViewType(), std::optional(ProtocolIndicatorViewState::selected));
        QVERIFY(rows.at(1)->isRowSelected());
        rows.at(2)->setHighlight(true);
        QVERIFY(!rows.at(2)->selectButton()->isHidden());
        // The row in use offers no select button even when highlighted, in contrast to row 2 just
        // before.
        rows.at(1)->setHighlight(true);
        QVERIFY(rows.at(1)->selectButton()->isHidden());

        QTest::mouseClick(rows.at(2)->selectButton(), Qt::LeftButton);
        QVERIFY(tab.isProtocolChangeInProgress());
        QCOMPARE(m_actions.protocolChanges.size(), 1);
        QCOMPARE(m_actions.protocolChanges.first().first, XQVPNProtocol::openVPN);
        QCOMPARE(m_actions.analyticsTypes(), QList<int>{48});
        // The event names both ends of the change: 3 is OpenVPN, the new one, and 2 is WireGuard,
        // the one in use until now.
        QCOMPARE(m_actions.analytics.first().parameters.value(AnalyticsParameter::vpnProtocol).toInt(), 3);
        QCOMPARE(
            m_actions.analytics.first().parameters.value(AnalyticsParameter::previousVpnProtocol).toInt(), 2);
        QVERIFY(!tab.progressIndicator()->isHidden());
        // The progress badge sits on the row still in use and not on the one chosen, since the
        // daemon has not switched yet.
        QCOMPARE(rows.at(1)->indicatorViewType(),
                 std::optional(ProtocolIndicatorViewState::changeProtocolInProgress));

        // A second click while in progress sends nothing.
        tab.onProtocolsTableClicked(VPNProtocols::automatic);
        // Tries both ways in, the table's click handler and the selection itself, so the lock
        // cannot be passed by either.
        tab.protocolSelected(VPNProtocols::automatic);
        QCOMPARE(m_actions.protocolChanges.size(), 1);

        // The daemon answers: locked until the release delay has passed.
        m_actions.protocolInUse = XQVPNProtocol::openVPN;
        // The protocol in use was changed in the fake beforehand, so the tab finds OpenVPN when it
        // reads the state after the answer.
        m_actions.protocolChanges.first().second(std::nullopt);
        // One millisecond short of the delay, then the last one: for 5000 ms the list is still
        // locked at 4999 and free at 5000.
        m_scheduler.advance(std::chrono::milliseconds(releaseMs - 1));
        QVERIFY(tab.isProtocolChangeInProgress());
        m_scheduler.advance(std::chrono::milliseconds(1));
        QVERIFY(!tab.isProtocolChangeInProgress());
        QVERIFY(tab.progressIndicator()->isHidden());
        QCOMPARE(rows.at(2)->indicatorViewType(), std::optional(ProtocolIndicatorViewState::selected));

        // The row in use, clicked, sends again; a refusal shows a message.
        QTest::mouseClick(rows.at(2), Qt::LeftButton);
        QCOMPARE(m_actions.protocolChanges.size(), 2);
        QCOMPARE(m_actions.protocolChanges.last().first, XQVPNProtocol::openVPN);
        m_actions.protocolChanges.last().second(refusal());
        // The message is there at once, while the lock is released by the clock as after an
        // accepted change.
        QVERIFY(!tab.messageText().isEmpty());
        m_scheduler.advance(std::chrono::milliseconds(releaseMs));
        QVERIFY(!tab.isProtocolChangeInProgress());
    }

    // A screen reader meets the protocols as radio buttons named by their titles, the one in use
    // checked; pressing one chooses it as a click does.
    void protocolsReadAsRadioButtons()
    {
        m_actions.protocolInUse = XQVPNProtocol::wireGuard;
        SettingsProtocolController tab(m_actions, m_scheduler, m_notifications, m_localizer);
        tab.view()->resize(640, 500);
        tab.view()->show();
        tab.viewWillAppear();
        const QList<SettingsProtocolViewCell *> rows = tab.rows();
        QCOMPARE(rows.size(), 3);
        QStringList read;
        for (SettingsProtocolViewCell *row : rows) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(row);
            // "checked" needs both flags, so a row that is checked without being checkable reads
            // as "-" and fails the comparison.
            read << QStringLiteral("%1 %2 %3")
                        .arg(a->role() == QAccessible::RadioButton ? u"radio"_qs : u"other"_qs,
                             a->text(QAccessible::Name),
                             a->state().checkable && a->state().checked ? u"checked"_qs : u"-"_qs);
        }
        QCOMPARE(read, (QStringList{u"radio Automatic -"_qs, u"radio WireGuard checked"_qs,
                                    u"radio OpenVPN -"_qs}));
        QAccessibleInterface *openVpn = QAccessible::queryAccessibleInterface(rows.at(2));
        QVERIFY(openVpn->actionInterface());
        QVERIFY(
            openVpn->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The row's press action takes the place of the select button's click and must send the
        // same change.
        openVpn->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_actions.protocolChanges.size(), 1);
        QCOMPARE(m_actions.protocolChanges.first().first, XQVPNProtocol::openVPN);
        m_actions.protocolInUse = XQVPNProtocol::openVPN;
        m_actions.protocolChanges.first().second(std::nullopt);
        // Longer than either release delay, so the rows have settled whichever of the two applies.
        m_scheduler.advance(10s);
        QVERIFY(QAccessible::queryAccessibleInterface(rows.at(2))->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(rows.at(1))->state().checked);
    }

    void protocolLimitedNetwork()
    {
        m_actions.protocolInUse = XQVPNProtocol::wireGuard;
        SettingsProtocolController tab(m_actions, m_scheduler, m_notifications, m_localizer);
        tab.view()->resize(640, 500);
        tab.view()->show();
        tab.viewWillAppear();
        QVERIFY(tab.limitedNetworkInfoView()->isHidden());

        // The daemon says the network is limited: nothing changes until "settingsUpdated".
        m_actions.limitedNetwork = true;
        // A reload by itself does not pick up the limited network; the view stays hidden until the
        // report has been handled.
        tab.reloadList();
        QVERIFY(tab.limitedNetworkInfoView()->isHidden());
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        QVERIFY(!tab.limitedNetworkInfoView()->isHidden());
        QCOMPARE(tab.limitedNetworkInfoView()->findChild<QLabel *>(u"limitedNetworkTitleLabel"_qs)->text(),
                 m_localizer.text(371));
        const QList<SettingsProtocolViewCell *> rows = tab.rows();
        // The fake still says that WireGuard is in use. On a limited network the OpenVPN row is
        // shown as selected regardless.
        QCOMPARE(rows.at(2)->indicatorViewType(), std::optional(ProtocolIndicatorViewState::selected));
        QVERIFY(!rows.at(0)->alternateRoute()->isHidden());
        QVERIFY(rows.at(2)->alternateRoute()->isHidden());
        // Row 0 is not the selected one, yet highlighting it brings no select button. The click
        // and the direct call after it must send nothing either.
        rows.at(0)->setHighlight(true);
        QVERIFY(rows.at(0)->selectButton()->isHidden());
        QTest::mouseClick(rows.at(0), Qt::LeftButton);
        tab.protocolSelected(VPNProtocols::automatic);
        QVERIFY(m_actions.protocolChanges.isEmpty());
        tab.viewWillDisappear();
        QVERIFY(!tab.isObservingSettings());
    }

    void refusedTrustedUpdateKeepsTheDaemonsList()
    {
        useTrustedNetworks({u"Home"_qs});
        showNetwork(u"Cafe"_qs);
        m_network->addCurrentNetwork();
        // The unconfirmed addition is on screen first, so the check after the refusal shows a real
        // step back and not a list that had not changed.
        QCOMPARE(ssidsOf(trusted()->networksUIValue()), (QStringList{u"Home"_qs, u"Cafe"_qs}));
        m_actions.trustedUpdates.first().completion(refusal());
        // The refusal drops the local edit, and the row returns to the list in the daemon's
        // records, which the fake has not changed.
        QCOMPARE(ssidsOf(trusted()->networksUIValue()), QStringList{u"Home"_qs});
        QVERIFY(!m_network->messageText().isEmpty());
    }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
