/*
 * Computes the next whole list for an add or a remove without changing any state itself. The
 * caller sends a list it got, reports that with sent(), and calls completed() once per update; the
 * count of open updates decides which list the next edit builds on.
 */
#include "ui/settings/TrustedNetworksEditor.h"

QList<ZQWiFiNetwork> TrustedNetworksEditor::currentList(const QList<ZQWiFiNetwork> &applied) const
{
    // With [A] applied and [A, B] sent but not completed, adding C gives [A, B, C].
    return m_outstanding > 0 ? m_lastSent : applied;
}

TrustedNetworksEditor::Outcome TrustedNetworksEditor::add(const std::optional<QString> &ssid,
                                                          const QList<ZQWiFiNetwork> &applied,
                                                          bool locked) const
{
    if (locked)
        return {Refusal::locked, {}};
    if (!ssid || ssid->isEmpty())
        return {Refusal::noNetwork, {}};
    QList<ZQWiFiNetwork> list = currentList(applied);
    for (const ZQWiFiNetwork &network : std::as_const(list)) {
        if (network.ssid == *ssid)
            return {Refusal::duplicate, {}};
    }
    list.append(ZQWiFiNetwork(*ssid, *ssid));
    return {std::nullopt, list};
}

TrustedNetworksEditor::Outcome TrustedNetworksEditor::remove(const ZQWiFiNetwork &network,
                                                             const QList<ZQWiFiNetwork> &applied,
                                                             bool locked) const
{
    if (locked)
        return {Refusal::locked, {}};
    // An SSID that is not in the list is no refusal: the outcome is then the unchanged list.
    QList<ZQWiFiNetwork> list = currentList(applied);
    list.removeIf([&](const ZQWiFiNetwork &entry) { return entry.ssid == network.ssid; });
    return {std::nullopt, list};
}

void TrustedNetworksEditor::sent(const QList<ZQWiFiNetwork> &networks)
{
    m_lastSent = networks;
    ++m_outstanding;
}

void TrustedNetworksEditor::completed()
{
    // Two sends need two completions before the applied list counts again. A completion with
    // nothing outstanding is ignored, so the count stays at zero or above.
    if (m_outstanding > 0 && --m_outstanding == 0)
        m_lastSent.clear();
}
