/*
 * Turns the networks model into the list of groups worth showing and gives each group its title,
 * icon and name. availableGroups() decides which rows exist; the other functions are plain lookups
 * that test for sharedNetworks and take the private variant otherwise, so a further enum value
 * would come out as private.
 */
#include "ui/quickaccess/QAUINetworkGroupsViewItem.h"

#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

namespace qauinetworkgroups {

QList<QAUINetworkGroupsViewItem> availableGroups(const ZQNetworksModel *networks)
{
    QList<QAUINetworkGroupsViewItem> groups;
    if (!networks)
        return groups;
    // The order of these two checks is the order of the rows. It puts private first although
    // sharedNetworks has the lower enum value.
    if (networks->hasPrivateNetworks())
        groups.append(QAUINetworkGroupsViewItem::privateNetworks);
    if (networks->hasPublicNetworks())
        groups.append(QAUINetworkGroupsViewItem::sharedNetworks);
    return groups;
}

QString title(QAUINetworkGroupsViewItem item, const linguaset::Localizer &localizer)
{
    return localizer.text(item == QAUINetworkGroupsViewItem::sharedNetworks
                              ? LocalizationKey::networkGroupsShared
                              : LocalizationKey::networkGroupsPrivate);
}

QString iconName(QAUINetworkGroupsViewItem item)
{
    return item == QAUINetworkGroupsViewItem::sharedNetworks ? QStringLiteral("qauiSharedNetworksIcon")
                                                             : QStringLiteral("qauiPrivateNetworksIcon");
}

QString name(QAUINetworkGroupsViewItem item)
{
    return item == QAUINetworkGroupsViewItem::sharedNetworks ? QStringLiteral("sharedNetworks")
                                                             : QStringLiteral("privateNetworks");
}

QString name(const std::optional<QAUINetworkGroupsViewItem> &item)
{
    // Dereferencing gives the enum, so this picks the overload above and does not call itself.
    return item ? name(*item) : QStringLiteral("nil");
}

} // namespace qauinetworkgroups
