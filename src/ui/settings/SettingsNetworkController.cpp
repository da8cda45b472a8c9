/*
 * Draws the network settings rows from daemon state and sends the user's changes back. Switch
 * changes enter through handleValueChanged and trusted-list changes through addCurrentNetwork or
 * removeTrustedNetwork; both end in reloadTable, which takes one snapshot from inputs() and lets
 * SettingsNetworkRules choose the rows. Daemon answers arrive later through callbacks holding a
 * QPointer, and m_appearance tells whether the page was closed in between. Wi-Fi name reads run
 * beside this, with getSSID feeding the trusted list row through m_ssidContainer. The page must
 * exist before rows can be drawn, so buildView fills the members that pageReleased later drops.
 */
#include "ui/settings/SettingsNetworkController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ServiceNotAnswering.h"
#include "ui/settings/SettingsNetworkViewCell.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsTrustedNetworksViewCell.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

void presentAlert(QWidget *parent, const QString &title, const QString &text, const QString &button)
{
    // No owner has to keep this pointer: open() returns at once, and WA_DeleteOnClose frees the
    // box when it is dismissed. The parent may be null if the page is gone, in which case the box
    // is a window of its own.
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without this Qt guesses the format, and text that looks like markup would be rendered as
    // rich text.
    box->setTextFormat(Qt::PlainText);
    box->addButton(button, QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

} // namespace

// The actions, scheduler and localizer are held as references, so they must outlive this
// controller. No widget is made here; that waits for buildView.
SettingsNetworkController::SettingsNetworkController(SettingsActions &actions, Scheduler &scheduler,
                                                     NotificationCenter &notifications,
                                                     linguaset::Localizer &localizer, QObject *parent)
    : SettingsTabPage(notifications, localizer, parent), m_actions(actions), m_scheduler(scheduler),
      m_localizer(localizer)
{
}

// Forgets the page's widgets without deleting them, because they belong to the page. m_cells must
// be emptied so that the next reloadTable starts from new rows. The last Wi-Fi name and
// m_ssidKnown are kept, so a page built again can show the name before a new read answers.
void SettingsNetworkController::pageReleased()
{
    m_messageLabel = nullptr;
    m_rowsLayout = nullptr;
    m_cells.clear();
}

void SettingsNetworkController::buildView()
{
    QVBoxLayout *column = m_page.create(QStringLiteral("settingsNetworkPage"));
    m_messageLabel = makeSettingsMessageLabel(m_page.widget(), QStringLiteral("settingsNetworkMessage"));
    column->addWidget(m_messageLabel);
    m_rowsLayout = addSettingsRowsArea(column, QStringLiteral("settingsTableView"));
    // The stretch goes in before any row. reloadTable inserts rows from index 0, which keeps the
    // stretch last and the rows packed at the top.
    m_rowsLayout->addStretch(1);
    reloadTable();
}

// Redraws first, because "settingsUpdated" is followed only between here and viewWillDisappear and
// changes reported outside that span may have been missed. If the page was closed and opened again
// within the cooldown, getSSID starts no new read and the known name stays.
void SettingsNetworkController::viewWillAppear()
{
    logweave::uiLogger().info(QStringLiteral("SettingsNetworkController will appear"));
    reloadTable();
    m_settingsUpdates.start(this, [this] { handleSettingsUpdatedNotification(); });
    logweave::uiLogger().info(QStringLiteral("Triggering initial SSID fetch on appear"));
    getSSID();
}

void SettingsNetworkController::viewWillDisappear()
{
    logweave::uiLogger().info(QStringLiteral("SettingsNetworkController will disappear"));
    m_settingsUpdates.stop();
    // Requests remember the count at which they were sent, so raising it here marks their answers
    // as late. A change sent at count 2 whose error arrives after closing finds 3 and shows no
    // message, even if the page is open again.
    ++m_appearance;
}

// Hands the refresh to the scheduler with no delay instead of redrawing inside the notification.
// The QPointer covers a controller destroyed before the task runs. Several notifications in a row
// each cause a reload, but the cooldown in getSSID limits the Wi-Fi reads.
void SettingsNetworkController::handleSettingsUpdatedNotification()
{
    logweave::uiLogger().info(QStringLiteral("SettingsUpdate: Received 'settingsUpdated' notification"));
    QPointer<SettingsNetworkController> self(this);
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (!self)
                return;
            logweave::uiLogger().info(
                QStringLiteral("SettingsUpdate: Reloading settings table view on main queue"));
            self->reloadTable();
            logweave::uiLogger().info(
                QStringLiteral("SettingsUpdate: Re-fetching SSID after settings update"));
            self->getSSID();
        },
        this);
}

void SettingsNetworkController::vpnStatusChanged()
{
    logweave::uiLogger().info(QStringLiteral("VPN status changed — refreshing settingsTableView"));
    QPointer<SettingsNetworkController> self(this);
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (self)
                self->reloadTable();
        },
        this);
}

// Stores nothing itself: handleValueChanged has already passed the change to the daemon. The
// reload draws the values the daemon reports now, so a switch may return to its former position
// until the new value is reported.
void SettingsNetworkController::saveSettings()
{
    logweave::uiLogger().info(QStringLiteral("SettingsUpdate: Saving settings and reload table"));
    reloadTable();
}

void SettingsNetworkController::updateLocale()
{
    // The list row needs its own call, because reloadTable runs configure() on switch rows only
    // and gives the list row just its networks and Wi-Fi name.
    if (auto *trusted = trustedNetworksCell())
        trusted->setupTexts();
    reloadTable();
}

// Gathers a snapshot from two kinds of source: switch values come from the unapplied settings,
// while the network count comes from the applied list as seen through m_editor. If there are no
// unapplied settings, pending keeps its default values.
SettingsNetworkInputs SettingsNetworkController::inputs() const
{
    SettingsNetworkInputs in;
    if (const std::shared_ptr<const ZQSettings> pending = m_actions.unappliedSettings())
        in.pending = *pending;
    in.trustedNetworkCount = int(m_editor.currentList(appliedTrustedNetworks()).size());
    in.connectionState = m_actions.connectionState();
    in.alwaysOnInForce = m_actions.enableAlwaysOn();
    in.killSwitchInForce = m_actions.enableKillSwitch();
    in.settingsChangingDisabled = m_actions.vpnSettingsChangingDisabled();
    return in;
}

QList<ZQWiFiNetwork> SettingsNetworkController::appliedTrustedNetworks() const
{
    // The settings may be absent; the list then counts as empty, and isTrustedListLocked likewise
    // answers false.
    const std::shared_ptr<const ZQSettings> applied = m_actions.settings();
    return applied ? applied->trustedWifiList.networks : QList<ZQWiFiNetwork>();
}

bool SettingsNetworkController::isTrustedListLocked() const
{
    const std::shared_ptr<const ZQSettings> applied = m_actions.settings();
    return applied && applied->isTrustedNetworksLocked;
}

// Brings the rows in line with the rules while reusing existing widgets. Rows that dropped out are
// deleted, missing ones are created and connected once, and each shown row is given current values
// and put at its place. It does nothing while there is no page, so late callbacks may call it.
void SettingsNetworkController::reloadTable()
{
    if (!m_page.widget())
        return;
    // One snapshot serves both the choice of rows and their contents, so the two cannot disagree
    // within a reload.
    const SettingsNetworkInputs in = inputs();
    const QList<SettingsNetworkItem> shown = SettingsNetworkRules::rows(in);

    // Rows no longer shown go; the others are laid out again in order.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!shown.contains(it->first)) {
            // The widget is deleted before its map entry is erased, since erasing a QPointer does
            // not free what it points to. If this is the list row, m_ssidContainer becomes null by
            // itself.
            delete it->second.data();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    int position = 0;
    QWidget *previous = nullptr;
    for (const SettingsNetworkItem item : shown) {
        // Indexing adds an empty entry for an item not yet shown. The cast below then yields null,
        // as it also does when the widget was destroyed elsewhere, and a new row is made. The
        // reference stays valid because std::map does not move its entries.
        QPointer<QWidget> &slot = m_cells[item];
        if (item == SettingsNetworkItem::trustedNetworksList) {
            auto *trusted = qobject_cast<SettingsTrustedNetworksViewCell *>(slot.data());
            if (!trusted) {
                trusted = new SettingsTrustedNetworksViewCell(m_localizer, m_scheduler);
                trusted->setObjectName(QStringLiteral("SettingsTrustedNetworksViewCell"));
                connect(trusted, &SettingsTrustedNetworksViewCell::addRequested, this,
                        &SettingsNetworkController::addCurrentNetwork);
                connect(trusted, &SettingsTrustedNetworksViewCell::removeRequested, this,
                        &SettingsNetworkController::removeTrustedNetwork);
                slot = trusted;
            }
            trusted->setNetworks(m_editor.currentList(appliedTrustedNetworks()), isTrustedListLocked());
            // Skipped only while the first read is still unanswered within its cooldown, so a
            // missing name is not presented as a result. Once a read has answered, even with no
            // name, or the cooldown has ended, the row gets the current value.
            if (m_ssidKnown || !m_ssidUpdateInProgress)
                trusted->updateSSID(m_currentSSID);
            m_ssidContainer = trusted;
        } else {
            auto *cell = qobject_cast<SettingsNetworkViewCell *>(slot.data());
            if (!cell) {
                cell = new SettingsNetworkViewCell(m_localizer);
                cell->setObjectName(QStringLiteral("SettingsNetworkViewCell_") +
                                    SettingsNetworkRules::name(item));
                connect(cell, &SettingsNetworkViewCell::valueChanged, this,
                        [this](SettingsNetworkItem changed, bool on) {
                            logweave::uiLogger().info(
                                QStringLiteral("Settings: %1 - changed to %2")
                                    .arg(m_localizer.text(SettingsNetworkRules::titleKey(changed)),
                                         boolText(on)));
                            handleValueChanged(changed, on);
                        });
                slot = cell;
            }
            cell->configure(item, in);
        }
        // Taking the row out and inserting it at its index gives the right order whatever the old
        // one was. With three rows shown and the list row new, positions 0 to 2 are refilled and
        // the list lands at 3, ahead of the stretch.
        m_rowsLayout->removeWidget(slot.data());
        m_rowsLayout->insertWidget(position++, slot.data());
        slot->show();
        // Keyboard focus would otherwise follow the order of creation, which differs from the
        // visible order once a row has been removed and made again.
        if (previous)
            QWidget::setTabOrder(previous, slot.data());
        previous = slot.data();
    }
}

QList<QWidget *> SettingsNetworkController::rowViews() const
{
    QList<QWidget *> list;
    if (!m_rowsLayout)
        return list;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        // The trailing stretch is a layout item without a widget and is left out here.
        if (QWidget *widget = m_rowsLayout->itemAt(i)->widget())
            list.append(widget);
    }
    return list;
}

SettingsNetworkViewCell *SettingsNetworkController::cell(SettingsNetworkItem item) const
{
    const auto it = m_cells.find(item);
    // Asking for the list item gives null even when it is shown, because its widget is of another
    // class; trustedNetworksCell finds that one.
    return it == m_cells.end() ? nullptr : qobject_cast<SettingsNetworkViewCell *>(it->second.data());
}

SettingsTrustedNetworksViewCell *SettingsNetworkController::trustedNetworksCell() const
{
    const auto it = m_cells.find(SettingsNetworkItem::trustedNetworksList);
    return it == m_cells.end() ? nullptr : qobject_cast<SettingsTrustedNetworksViewCell *>(it->second.data());
}

QString SettingsNetworkController::messageText() const
{
    return shownSettingsMessage(m_messageLabel);
}

// Logs the error before looking for the label, so a failure is recorded even without a page. The
// user sees either the no-answer text or two generic sentences joined by a space; the error's own
// description goes to the log only.
void SettingsNetworkController::showFailure(const QString &what, const ZQError &error)
{
    logweave::uiLogger().warning(
        QStringLiteral("SettingsUpdate: %1 failed: %2").arg(what, error.description()));
    if (!m_messageLabel)
        return;
    m_messageLabel->setText(servicenotanswering::isNoAnswer(error)
                                ? servicenotanswering::text(m_localizer)
                                : m_localizer.text(LocalizationKey::genericErrorNotification) +
                                      QLatin1Char(' ') +
                                      m_localizer.text(LocalizationKey::genericErrorNotificationLower));
    m_messageLabel->show();
}

void SettingsNetworkController::clearFailure()
{
    if (m_messageLabel)
        m_messageLabel->hide();
}

void SettingsNetworkController::sendAnalytics(AnalyticsEventType type, const AnalyticsTrigger &trigger,
                                              AnalyticsParameters parameters)
{
    m_actions.sendAnalytics(AnalyticsEvent(AnalyticsCategory::userInteraction, type, std::nullopt, trigger,
                                           std::move(parameters)));
}

// Sends a switch change to the daemon, redraws, then reports it to analytics without waiting for
// the answer. Also called by handleNetworksChange, so emptying the trusted list takes the same
// path as switching it off by hand.
void SettingsNetworkController::handleValueChanged(SettingsNetworkItem item, bool newValue)
{
    const QString title = m_localizer.text(SettingsNetworkRules::titleKey(item));
    logweave::uiLogger().debug(
        QStringLiteral("SettingsUpdate: '%1' changed to %2").arg(title, boolText(newValue)));
    clearFailure();
    if (const std::optional<ZQSettingsNetworkItem> daemonItem = SettingsNetworkRules::daemonItem(item)) {
        QPointer<SettingsNetworkController> self(this);
        m_actions.setNetworkSetting(
            *daemonItem, newValue, [self, title, shown = m_appearance](std::optional<ZQError> error) {
                // Success needs nothing here, since the new value arrives with "settingsUpdated".
                // Only an error on the same showing of the page leads to a message and a redraw.
                if (!self || !error)
                    return;
                if (shown != self->m_appearance) {
                    logweave::uiLogger().info(
                        QStringLiteral("SettingsUpdate: the answer for a closed page is dropped"));
                    return;
                }
                self->showFailure(QStringLiteral("'%1'").arg(title), *error);
                self->reloadTable(); // the switch shows the daemon's value again
            });
    } else {
        logweave::uiLogger().warning(QStringLiteral("SettingsUpdate: Unhandled setting type: ") +
                                     SettingsNetworkRules::name(item));
    }
    saveSettings();
    // The kill switch and the list row have no event type, so nothing is sent for them.
    if (const std::optional<AnalyticsEventType> type = SettingsNetworkRules::analyticsType(item, newValue)) {
        logweave::uiLogger().info(
            QStringLiteral("SettingsUpdate: Sending analytics event: %1").arg(int(*type)));
        sendAnalytics(*type, AnalyticsTrigger::button(title));
    }
}

// Starts a read unless the cooldown is running. The flag is cleared by the timer, not by the
// answer: a reply after 1 s still leaves it set until 5 s, and a reply after 7 s finds it already
// cleared.
void SettingsNetworkController::getSSID()
{
    if (m_ssidUpdateInProgress) {
        logweave::uiLogger().info(QStringLiteral("SSID update already in progress"));
        return;
    }
    m_ssidUpdateInProgress = true;
    // The loading state is shown only when no name is held; a known name stays visible while it is
    // read again.
    if (!m_currentSSID) {
        logweave::uiLogger().info(QStringLiteral("Resetting SSID view state"));
        if (m_ssidContainer)
            m_ssidContainer->showLoadingSSID();
    }
    QPointer<SettingsNetworkController> self(this);
    m_scheduler.scheduleAfter(
        ssidCooldown,
        [self] {
            if (!self)
                return;
            self->m_ssidUpdateInProgress = false;
            logweave::uiLogger().info(QStringLiteral("SSID update cooldown expired, flag reset"));
            if (self->m_ssidContainer) {
                logweave::uiLogger().info(QStringLiteral("Refreshing SSID container after cooldown"));
                // If the daemon has not answered by now, this ends the loading state with whatever
                // is held, possibly no name. A later answer still updates the row.
                self->m_ssidContainer->updateSSID(self->m_currentSSID);
            }
        },
        this);
    logweave::uiLogger().info(QStringLiteral("Awaiting current SSID from KestrovaXPC"));
    m_actions.currentWiFiSSID([self](std::optional<QString> ssid) {
        if (!self)
            return;
        const bool changed = ssid != self->m_currentSSID;
        self->m_currentSSID = ssid;
        // Set even when the answer holds no name, so that reloadTable can tell "no Wi-Fi name"
        // from "not answered yet".
        self->m_ssidKnown = true;
        logweave::uiLogger().info(changed ? QStringLiteral("SSID changed, refreshing UI")
                                          : QStringLiteral("SSID unchanged, ensuring UI is synced"));
        if (self->m_ssidContainer) {
            self->m_ssidContainer->updateSSID(self->m_currentSSID);
        } else {
            logweave::uiLogger().info(QStringLiteral("SSID container not ready — reloading table view"));
            // The list row may be absent because the rules leave it out or because there is no
            // page. The reload then creates it only if the rules ask for it, and that row picks up
            // the name just stored.
            self->reloadTable();
        }
    });
}

void SettingsNetworkController::addCurrentNetwork()
{
    SettingsTrustedNetworksViewCell *row = trustedNetworksCell();
    // The name is taken from the row, not from m_currentSSID, and only while the row reports a
    // Wi-Fi connection. Otherwise nullopt goes to the editor; the dereferences of ssid at the end
    // rely on add() refusing that case.
    const std::optional<QString> ssid = row && row->isConnectedToWifi() ? row->currentSSID() : std::nullopt;
    const TrustedNetworksEditor::Outcome outcome =
        m_editor.add(ssid, appliedTrustedNetworks(), isTrustedListLocked());
    // A duplicate is the one refusal the user is told about; the others end silently below.
    if (outcome.refusal == TrustedNetworksEditor::Refusal::duplicate) {
        const QString title = m_localizer.text(LocalizationKey::trustedNetworkNotificationTitle);
        const QString text = m_localizer.text(LocalizationKey::trustedNetworkNotificationDescription);
        const QString button = m_localizer.text(LocalizationKey::okButton);
        if (m_alertPresenter)
            m_alertPresenter(title, text, button);
        else
            presentAlert(m_page.widget(), title, text, button);
        return;
    }
    if (outcome.refusal)
        return;
    clearFailure();
    // The editor must know the new list before handleNetworksChange reloads, because currentList()
    // is what the row and its count are drawn from. The request itself goes out last.
    m_editor.sent(outcome.networks);
    handleNetworksChange(outcome.networks);
    sendTrustedNetworks(outcome.networks);
    sendAnalytics(AnalyticsEventType::trustedNetworkAdded, AnalyticsTrigger::button(*ssid),
                  {{AnalyticsParameter::wifiSSID, *ssid}});
}

// Follows the same steps as adding, but each refusal is silent. Removing the last network sends
// two requests: handleNetworksChange first switches trusted networks off, then the empty list is
// sent.
void SettingsNetworkController::removeTrustedNetwork(const ZQWiFiNetwork &network)
{
    const TrustedNetworksEditor::Outcome outcome =
        m_editor.remove(network, appliedTrustedNetworks(), isTrustedListLocked());
    if (outcome.refusal)
        return;
    clearFailure();
    m_editor.sent(outcome.networks);
    handleNetworksChange(outcome.networks);
    sendTrustedNetworks(outcome.networks);
    sendAnalytics(AnalyticsEventType::trustedNetworkRemoved, AnalyticsTrigger::button(network.displayText()),
                  {{AnalyticsParameter::wifiSSID, network.ssid}});
}

void SettingsNetworkController::sendTrustedNetworks(const QList<ZQWiFiNetwork> &networks)
{
    QPointer<SettingsNetworkController> self(this);
    m_actions.updateTrustedNetworks(networks, [self, shown = m_appearance](std::optional<ZQError> error) {
        if (!self)
            return;
        // Runs before the check for a closed page, because the editor counts this update as
        // outstanding whether or not anyone sees the result.
        self->m_editor.completed();
        if (error && shown != self->m_appearance)
            logweave::uiLogger().info(
                QStringLiteral("SettingsUpdate: the answer for a closed page is dropped"));
        else if (error)
            self->showFailure(QStringLiteral("Trusted networks update"), *error);
        // The applied list, or the last one sent while another update is outstanding.
        self->reloadTable();
    });
}

// A local change of the trusted list: an empty list switches trusted networks off, once.
void SettingsNetworkController::handleNetworksChange(const QList<ZQWiFiNetwork> &networks)
{
    logweave::uiLogger().info(QStringLiteral("Trusted networks changed: count = %1").arg(networks.size()));
    // Asks the rules afresh instead of looking at the widgets. The list row, when present, is
    // last, so any other last item means the list is not in use and no switch is changed.
    const QList<SettingsNetworkItem> shown = rows();
    if (shown.isEmpty() || shown.last() != SettingsNetworkItem::trustedNetworksList) {
        logweave::uiLogger().warning(
            QStringLiteral("Expected last item to be .trustedNetworksList, but it's not"));
        return;
    }
    if (networks.isEmpty()) {
        logweave::uiLogger().info(
            QStringLiteral("Trusted networks list is empty — disabling trustedNetworks toggle"));
        // This also sends the switch-off analytics event, ahead of the removal event sent by the
        // caller.
        handleValueChanged(SettingsNetworkItem::trustedNetworks, false);
    }
    reloadTable();
}
