/*
 * Holds the fixed lookups and the selection rule behind the option chips. homeChoice turns a set
 * of flags into an ordered list of chips, and the other functions answer how a single chip looks
 * and what it is called. Nothing here keeps state, so the functions can be called in any order. A
 * new chip needs a case in each switch, and its place in the enum decides whether it is drawn as
 * text or as an icon.
 */
#include "ui/mainwindow/home/chips/ConnectionOptionChipsType.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"

using Chip = ConnectionOptionChipsType;

bool ConnectionOptionChip::isStatusChip(Chip chip)
{
    // Relies on the enum's order: alwaysOn is 2 and passes, splitTunneling is 3 and does not. A
    // chip inserted before splitTunneling would push alwaysOn or its neighbours across this limit.
    return int(chip) < 3;
}

std::optional<int> ConnectionOptionChip::titleKey(Chip chip)
{
    switch (chip) {
    case Chip::swg:
        return LocalizationKey::secureInternetAccessTitle;
    case Chip::trustedWiredNetwork:
        return LocalizationKey::trustedNetworkOnTitle;
    case Chip::alwaysOn:
        return LocalizationKey::always_on_vpn_label;
    case Chip::splitTunneling:
    case Chip::dnsFiltering:
    case Chip::privateDNS:
        break;
    }
    return std::nullopt;
}

QString ConnectionOptionChip::title(Chip chip, linguaset::Localizer &localizer)
{
    // An icon chip has no key, so it gets an empty string and the localizer is not asked.
    const std::optional<int> key = titleKey(chip);
    return key ? localizer.text(*key) : QString();
}

QString ConnectionOptionChip::imageName(Chip chip)
{
    switch (chip) {
    case Chip::swg:
    case Chip::trustedWiredNetwork:
    case Chip::alwaysOn:
        return QStringLiteral("alwaysOnIcon");
    case Chip::splitTunneling:
        return QStringLiteral("splitTunnelingIcon");
    case Chip::dnsFiltering:
        return QStringLiteral("dnsIcon");
    case Chip::privateDNS:
        return QStringLiteral("customDNS");
    }
    // Reached only with a value outside the enum; the switches have no default, so a compiler can
    // warn about a forgotten chip.
    return QString();
}

QColor ConnectionOptionChip::titleColor(Chip chip)
{
    return isStatusChip(chip) ? NSColor::fromHex(QStringLiteral("#6F9CD9")) : QColor(Qt::transparent);
}

QColor ConnectionOptionChip::backgroundColor(Chip chip)
{
    return isStatusChip(chip) ? NSColor::fromHex(QStringLiteral("#283850")) : QColor(Qt::transparent);
}

PopoverState ConnectionOptionChip::tooltip(Chip chip)
{
    switch (chip) {
    case Chip::swg:
        return PopoverState::swg;
    case Chip::trustedWiredNetwork:
        return PopoverState::trustedWiredNetwork;
    case Chip::alwaysOn:
        return PopoverState::alwaysOn;
    case Chip::splitTunneling:
        return PopoverState::splitTunneling;
    case Chip::dnsFiltering:
        return PopoverState::dnsFiltering;
    case Chip::privateDNS:
        return PopoverState::privateDNS;
    }
    return PopoverState::alwaysOn;
}

QString ConnectionOptionChip::name(Chip chip)
{
    switch (chip) {
    case Chip::swg:
        return QStringLiteral("swg");
    case Chip::trustedWiredNetwork:
        return QStringLiteral("trustedWiredNetwork");
    case Chip::alwaysOn:
        return QStringLiteral("alwaysOn");
    case Chip::splitTunneling:
        return QStringLiteral("splitTunneling");
    case Chip::dnsFiltering:
        return QStringLiteral("dnsFiltering");
    case Chip::privateDNS:
        return QStringLiteral("privateDNS");
    }
    return QStringLiteral("unknown");
}

std::optional<Chip> ConnectionOptionChip::when(Chip chip, bool condition)
{
    return condition ? std::optional<Chip>(chip) : std::nullopt;
}

QList<Chip> ConnectionOptionChip::homeChoice(const Facts &facts)
{
    // The order of the appends is the order on screen, and it differs from the enum:
    // trustedWiredNetwork comes before swg.
    QList<Chip> chips;
    if (facts.trustedWired || facts.trustedPolicy)
        chips << Chip::trustedWiredNetwork;
    if (facts.swgActive)
        chips << Chip::swg;
    // Only the wired network hides Always-On. With trustedPolicy and alwaysOn set and trustedWired
    // clear, both chips are listed.
    if (facts.alwaysOn && !facts.trustedWired)
        chips << Chip::alwaysOn;
    if (facts.splitTunneling)
        chips << Chip::splitTunneling;
    if (facts.dnsFiltering)
        chips << Chip::dnsFiltering;
    if (facts.privateDNS)
        chips << Chip::privateDNS;
    return chips;
}
