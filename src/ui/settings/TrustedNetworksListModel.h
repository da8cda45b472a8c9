#pragma once

#include "platform/daemonlink/types/ZQWiFiNetwork.h"

#include <QAbstractListModel>
#include <QList>

// The trusted Wi-Fi networks the list row shows, and whether the user may remove them.
class TrustedNetworksListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        NetworkRole = Qt::UserRole + 1, // QVariant of the row's SSID
        RemovableRole,                  // bool: the remove button shows
    };

    explicit TrustedNetworksListModel(QObject *parent = nullptr);

    void setNetworks(const QList<ZQWiFiNetwork> &networks, bool locked);
    const QList<ZQWiFiNetwork> &networks() const { return m_networks; }
    bool isLocked() const { return m_locked; }
    // The network of a row; none beyond the list.
    std::optional<ZQWiFiNetwork> network(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ZQWiFiNetwork> m_networks;
    bool m_locked = false;
};
