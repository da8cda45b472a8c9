/*
 * Holds a copy of the network list with one lock flag and serves it to a view as a flat list.
 * Names go through SsidText for showing, while NetworkRole gives the SSID unchanged.
 */
#include "ui/settings/TrustedNetworksListModel.h"

#include "ui/settings/SsidText.h"

TrustedNetworksListModel::TrustedNetworksListModel(QObject *parent) : QAbstractListModel(parent) {}

// The list and the flag change between the two reset calls, so views drop their old indexes and
// read everything again. Row numbers taken before the call may then mean another network.
void TrustedNetworksListModel::setNetworks(const QList<ZQWiFiNetwork> &networks, bool locked)
{
    beginResetModel();
    m_networks = networks;
    m_locked = locked;
    endResetModel();
}

std::optional<ZQWiFiNetwork> TrustedNetworksListModel::network(int row) const
{
    if (row < 0 || row >= m_networks.size())
        return std::nullopt;
    return m_networks.at(row);
}

int TrustedNetworksListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_networks.size());
}

QVariant TrustedNetworksListModel::data(const QModelIndex &index, int role) const
{
    const std::optional<ZQWiFiNetwork> entry = index.isValid() ? network(index.row()) : std::nullopt;
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return SsidText::display(entry->displayText());
    case NetworkRole:
        return entry->ssid;
    case RemovableRole:
        return !m_locked;
    default:
        return {};
    }
}

// Rows are enabled but neither selectable nor editable.
Qt::ItemFlags TrustedNetworksListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
