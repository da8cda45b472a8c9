/*
 * Tells this run's connection from those of other clients by comparing the daemon's events with
 * the location last requested. requested() starts a fresh record, announced() advances it, and
 * connected() and stillOurs() judge the current location against it. The last two also note the
 * other location's name, so overtakenReason() has a name to show only after one of them found a
 * mismatch. One mutex guards the whole record.
 */
#include "appcli/commands/CLIConnectTracker.h"

#include "shared/StringExtensions.h"

CLIConnectTracker &CLIConnectTracker::shared()
{
    static CLIConnectTracker tracker;
    return tracker;
}

void CLIConnectTracker::requested(const ZQNetworkItem &network)
{
    std::lock_guard lock(m_mutex);
    m_requested = network;
    m_announced = false;
    m_otherIdentifier.reset();
    m_otherName.reset();
}

bool CLIConnectTracker::isTracking() const
{
    std::lock_guard lock(m_mutex);
    return m_requested.has_value();
}

void CLIConnectTracker::announced(const QString &identifier)
{
    std::lock_guard lock(m_mutex);
    if (!m_requested)
        return;
    const QString own = m_requested->vpnConfig ? m_requested->vpnConfig->identifier : m_requested->id;
    if (identifier == own) {
        // A repeated announcement of this run's location (prepared, then will connect).
        if (!m_otherIdentifier)
            m_announced = true;
        return;
    }
    // With A requested, the announcements B, A, C leave B ignored, set m_announced at A and keep C
    // as the other location.
    if (m_announced)
        m_otherIdentifier = identifier;
}

CLIConnectTracker::Verdict CLIConnectTracker::connected(const std::optional<ZQNetworkItem> &current)
{
    std::lock_guard lock(m_mutex);
    if (!m_requested)
        return Verdict::notOurs;
    const bool currentIsOurs = current && current->id == m_requested->id;
    if (m_announced) {
        // Without a current location, this run's announcement is enough as long as no other
        // location was announced after it.
        if (currentIsOurs || (!current && !m_otherIdentifier))
            return Verdict::ours;
        m_otherName = current ? current->name : m_otherIdentifier;
        return Verdict::overtaken;
    }
    // A daemon that announces nothing: the current location tells.
    return currentIsOurs ? Verdict::ours : Verdict::notOurs;
}

bool CLIConnectTracker::stillOurs(const std::optional<ZQNetworkItem> &current)
{
    std::lock_guard lock(m_mutex);
    if (!m_requested)
        return true;
    if (current && current->id == m_requested->id)
        return true;
    // A name already noted by connected() is kept.
    if (!m_otherName && current)
        m_otherName = current->name;
    return false;
}

QString CLIConnectTracker::overtakenReason() const
{
    std::lock_guard lock(m_mutex);
    const QString own = m_requested ? m_requested->name : QString();
    return QStringLiteral("the connection to %1 was overtaken by a connection to %2")
        .arg(quotedName(own), quotedName(m_otherName.value_or(QStringLiteral("another location"))));
}
