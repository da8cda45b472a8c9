/*
 * Keeps the row of chips in step with the connection. Each watched signal leads to refresh, which
 * rebuilds the whole row from choice instead of patching single chips. choice gathers the facts
 * and ConnectionOptionChip::homeChoice turns them into a list; an empty list hides the row.
 */
#include "ui/mainwindow/home/HomeOptionChips.h"

#include "platform/logging/Logger.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"

HomeOptionChips::HomeOptionChips(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                                 HomeStatusLink &statusLink, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_statusLink(statusLink)
{
    connect(&m_model, &DaemonModel::connectionStateChanged, this, &HomeOptionChips::refresh);
    connect(&m_model, &DaemonModel::currentLocationChanged, this, &HomeOptionChips::refresh);
    connect(&m_model, &DaemonModel::webGatewayChanged, this, &HomeOptionChips::refresh);
    connect(&m_model, &DaemonModel::settingsChanged, this, &HomeOptionChips::refresh);
    // The events object is used only for these connections and is not stored. They end by
    // themselves when either side is destroyed.
    connect(&events, &ConnectionEvents::alwaysOnStatusChanged, this, &HomeOptionChips::refresh);
    connect(&events, &ConnectionEvents::trustedWiredNetworkStatusUpdated, this, &HomeOptionChips::refresh);
}

// Signals that arrived before this call were ignored for want of a row, so the refresh here brings
// the new one up to date.
void HomeOptionChips::attach(MainConnectionOptionsView *row)
{
    m_row = row;
    refresh();
}

QList<ConnectionOptionChipsType> HomeOptionChips::choice() const
{
    ConnectionOptionChip::Facts facts;
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    // The wired network takes precedence: on one, the policy is not asked for and stays false.
    facts.trustedPolicy = !facts.trustedWired && m_statusLink.isConnectedUnderTrustedNetworkPolicy();
    facts.swgActive = m_statusLink.isSWGProtectionActive();
    // The log combines two facts that are passed on separately. Always-On on a trusted wired
    // network logs false here, while facts.alwaysOn stays true for homeChoice.
    logweave::uiLogger().info(QStringLiteral("Should show Always on chip result: ") +
                              boolText(facts.alwaysOn && !facts.trustedWired));
    logweave::uiLogger().info(QStringLiteral("MainSubController: isSWGEnabled: ") +
                              boolText(facts.swgActive));
    // Without a current location these three facts keep their defaults, and the others still
    // count.
    if (const std::optional<ZQNetworkItem> network = m_actions.currentNetwork()) {
        facts.splitTunneling = network->splitTunneling;
        facts.dnsFiltering = network->dnsFiltering;
        facts.privateDNS = network->privateDNS;
    }
    return ConnectionOptionChip::homeChoice(facts);
}

void HomeOptionChips::refresh()
{
    // m_row is a QPointer, so it is null before attach and again once the row is destroyed; a late
    // signal then does nothing.
    if (!m_row)
        return;
    logweave::uiLogger().info(QStringLiteral("MainSubController: refreshOptionsView"));
    const QList<ConnectionOptionChipsType> chips = choice();
    if (chips.isEmpty()) {
        logweave::uiLogger().info(QStringLiteral("No connection options available — hiding options view"));
        m_row->resetView();
        logweave::uiLogger().info(
            QStringLiteral("MainSubController: hideConnectedOptionsView called — hiding options view"));
        m_row->setHidden(true);
        return;
    }
    logweave::uiLogger().info(
        QStringLiteral("Configured and showing connection options view with %1 options").arg(chips.size()));
    ConnectionOptionChips options;
    for (ConnectionOptionChipsType chip : chips)
        options << chip;
    // Filled before it is unhidden, so a row coming back does not appear with its earlier content.
    m_row->configure(options);
    m_row->setHidden(false);
}
