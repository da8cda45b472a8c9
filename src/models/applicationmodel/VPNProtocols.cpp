/*
 * Turns the protocol choice into stored and displayed texts and works out which protocol is in
 * use. The text functions share one pattern: two named cases return early and Automatic falls
 * through to the last return. The lookup of the protocol in use asks the daemon's number first and
 * the settings name second.
 */
#include "models/applicationmodel/VPNProtocols.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

namespace VPNProtocolTexts {

QString rawValue(VPNProtocols protocol)
{
    switch (protocol) {
    case VPNProtocols::openVPN:
        return QStringLiteral(" OpenVPN");
    case VPNProtocols::wireguard:
        return QStringLiteral(" WireGuard");
    case VPNProtocols::automatic:
        break;
    }
    return QStringLiteral(" Automatic");
}

// Compares against rawValue() itself, so both directions stay in step when a text changes. The
// match includes the leading blank: " OpenVPN" is found, "OpenVPN" is not.
std::optional<VPNProtocols> fromRawValue(const QString &value)
{
    for (const VPNProtocols protocol :
         {VPNProtocols::automatic, VPNProtocols::openVPN, VPNProtocols::wireguard}) {
        if (value == rawValue(protocol))
            return protocol;
    }
    return std::nullopt;
}

QString title(VPNProtocols protocol)
{
    const linguaset::Localizer &localizer = linguaset::Localizer::shared();
    switch (protocol) {
    case VPNProtocols::openVPN:
        return localizer.text(LocalizationKey::openvpnTitle);
    case VPNProtocols::wireguard:
        return localizer.text(LocalizationKey::wireguardTitle);
    case VPNProtocols::automatic:
        break;
    }
    return localizer.text(LocalizationKey::automaticTitle);
}

QString descriptionText(VPNProtocols protocol)
{
    const linguaset::Localizer &localizer = linguaset::Localizer::shared();
    switch (protocol) {
    case VPNProtocols::openVPN:
        return localizer.text(LocalizationKey::openvpnVpnProtocolDesc);
    case VPNProtocols::wireguard:
        return localizer.text(LocalizationKey::wireguardVpnProtocolDesc);
    case VPNProtocols::automatic:
        break;
    }
    return localizer.text(LocalizationKey::automaticVpnProtocolDesc);
}

const QList<VPNProtocols> &allProtocols()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QList<VPNProtocols> protocols{VPNProtocols::automatic, VPNProtocols::wireguard,
                                               VPNProtocols::openVPN};
    return protocols;
}

} // namespace VPNProtocolTexts

// A specific daemon number wins over the name: WireGuard from the daemon with "openvpn" in the
// settings gives WireGuard. Only when the daemon gives Automatic does the name count, so Automatic
// with "OpenVPN" gives OpenVPN.
VPNProtocols currentVPNProtocol(XQVPNProtocol daemonProtocol, const QString &settingsProtocolName)
{
    const VPNProtocols fromDaemon = vpnProtocolFromXpc(daemonProtocol);
    if (fromDaemon != VPNProtocols::automatic)
        return fromDaemon;
    // Lower case makes the comparison ignore letter case. The names have no leading blank here,
    // unlike the raw values.
    const QString name = settingsProtocolName.toLower();
    if (name == QLatin1String("openvpn"))
        return VPNProtocols::openVPN;
    if (name == QLatin1String("wireguard"))
        return VPNProtocols::wireguard;
    return VPNProtocols::automatic;
}

VPNProtocols currentVPNProtocol()
{
    // The settings pointer can be null. An empty name then matches neither protocol, and the
    // daemon's number alone decides.
    const std::shared_ptr<ZQSettings> settings = KestrovaXPC::settings();
    return currentVPNProtocol(KestrovaXPC::currentVPNProtocol(),
                              settings ? settings->vpnProtocol.value : QString());
}
