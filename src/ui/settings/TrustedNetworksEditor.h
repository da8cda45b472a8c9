#pragma once

#include "platform/daemonlink/types/ZQWiFiNetwork.h"

#include <QList>
#include <QString>

#include <optional>

// Builds the trusted Wi-Fi list edits. The daemon takes a whole list per update; while an update
// is outstanding, the next edit starts from the list last sent rather than the applied one (which
// does not have the earlier edit yet), so quick edits are all kept and the duplicate check sees
// them. Once every update has completed, the applied list is the truth again.
class TrustedNetworksEditor
{
public:
    enum class Refusal { locked, noNetwork, duplicate };

    struct Outcome
    {
        std::optional<Refusal> refusal; // nothing to send when set
        QList<ZQWiFiNetwork> networks;  // the new list to send
    };

    // The list an edit starts from and the list shows now.
    QList<ZQWiFiNetwork> currentList(const QList<ZQWiFiNetwork> &applied) const;

    // Adds the network the computer is on; its BSSID is its SSID. Refused while the list is
    // locked, without a network, or when an entry has that SSID (exact comparison).
    Outcome add(const std::optional<QString> &ssid, const QList<ZQWiFiNetwork> &applied, bool locked) const;
    // Drops every entry with that SSID, keeping the others in order. Refused while locked.
    Outcome remove(const ZQWiFiNetwork &network, const QList<ZQWiFiNetwork> &applied, bool locked) const;

    // The list was sent; an update is outstanding until completed() for it.
    void sent(const QList<ZQWiFiNetwork> &networks);
    void completed();
    bool isUpdateOutstanding() const { return m_outstanding > 0; }

private:
    QList<ZQWiFiNetwork> m_lastSent;
    int m_outstanding = 0;
};
