#pragma once

#include <QList>
#include <QString>

#include <optional>

class QAUISelectableRow;
class ZQNetworksModel;
namespace linguaset {
class Localizer;
}

// The two location groups of the signed-in quick-access window.
enum class QAUINetworkGroupsViewItem { sharedNetworks = 0, privateNetworks = 1 };

namespace qauinetworkgroups {

// The groups with locations, private first; none without a networks model.
QList<QAUINetworkGroupsViewItem> availableGroups(const ZQNetworksModel *networks);
QString title(QAUINetworkGroupsViewItem item, const linguaset::Localizer &localizer);
QString iconName(QAUINetworkGroupsViewItem item);
// The case name ("sharedNetworks", "privateNetworks").
QString name(QAUINetworkGroupsViewItem item);
QString name(const std::optional<QAUINetworkGroupsViewItem> &item); // "nil" for none

} // namespace qauinetworkgroups

// Opens and reports the networks submenu of a group row.
class QAUINetworkGroupsViewDelegate
{
public:
    virtual ~QAUINetworkGroupsViewDelegate() = default;
    // Opens the submenu of the group beside the row, or closes it when it is open.
    virtual void showSubmenuController(QAUINetworkGroupsViewItem networkItemType,
                                       const QAUISelectableRow &sender) = 0;
    // The group whose submenu is visible, none while it is hidden.
    virtual std::optional<QAUINetworkGroupsViewItem> openedNetworkItemType() const = 0;
};
