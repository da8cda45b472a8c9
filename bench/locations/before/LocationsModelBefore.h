#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DaemonModel;

// The locations list's rows model as it was before its sections read the list's own public and
// private lists: every reset walks the list and lays out one row entry per location, and each
// announcement of a list resets it. Kept for the benchmark's side-by-side runs; its roles are the
// model's, so the list's delegate draws it.
class LocationsModelBefore : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr double headerRowHeight = 28.0;
    static constexpr double locationRowHeight = 40.0;

    enum Role {
        ItemRole = Qt::UserRole + 1, // ZQNetworkItem (headers: a header item)
        IdRole,
        IsHeaderRole,
        IsCollapsibleRole, // headers only
        IsCollapsedRole,   // headers: drawn folded (section folded and no search)
        SectionRole,       // Section
        IsPrivateRole,
        RegionRole,     // the gateway's location, empty without a VPN configuration
        FlagSourceRole, // the item's flag image source
        IsCurrentRole,
        StatusRole,         // RowStatus of the row without hover
        SplitTunnelingRole, // the split-tunnelling indicator is shown
        DnsFilteringRole,
        PrivateDnsRole,
        HeightRole,    // double, points
        HighlightRole, // locations: the search text to stress in the name (empty: none)
    };
    Q_ENUM(Role)

    enum class Section { quickAccess, privateNetworks, sharedNetworks };
    Q_ENUM(Section)
    enum class RowStatus { none, connecting, connected };
    Q_ENUM(RowStatus)

    explicit LocationsModelBefore(QObject *parent = nullptr);
    // Follows the daemon's locations, current location and connection state.
    explicit LocationsModelBefore(DaemonModel &daemon, QObject *parent = nullptr);

    // A new list resets the rows; search, fold and current location stay.
    void setLocations(std::shared_ptr<const ZQNetworksModel> locations);
    const std::shared_ptr<const ZQNetworksModel> &locations() const { return m_locations; }
    void setCurrentNetworkId(const QString &id);
    void setConnectionState(XQVPNConnectionState state);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The list's operations.
    std::optional<ZQNetworkItem> item(int row) const;
    bool isHeader(int row) const;
    double rowHeight(int row) const; // 0 for a row that does not exist
    void refreshRows();
    // True when the rows changed; a new text over the same rows announces HighlightRole instead.
    bool search(const QString &text);
    const QString &searchText() const { return m_searchText; }
    QList<ZQNetworkItem> shownNetworks() const;
    bool isSectionCollapsed() const { return m_collapsed; }
    void toggleCollapse();
    int currentNetworkRow() const; // negative when the current network is not among the rows

private:
    struct Row
    {
        Section section = Section::quickAccess;
        int network = -1; // index into the list; -1 for the section's header
        friend bool operator==(const Row &, const Row &) = default;
    };

    const QList<Row> &rows() const;
    // The locations (indexes into the list, no headers) that match a search text, by kind.
    struct Matches
    {
        QString text;
        QList<int> privateRows;
        QList<int> sharedRows;
    };
    static constexpr int kKeptMatches = 8;

    QList<Row> buildRows() const;
    const Matches &matchesOf(const QString &text) const;
    static bool matches(const ZQNetworkItem &item, const QString &text);
    const ZQNetworkItem &itemOf(const Row &row) const;
    RowStatus statusOf(const Row &row) const;
    void resetRows(QList<Row> rows);
    void rowsOfChanged(const QString &id); // the current-location roles of the rows of id

    std::shared_ptr<const ZQNetworksModel> m_locations;
    QString m_searchText;
    QString m_currentNetworkId;
    XQVPNConnectionState m_connectionState = XQVPNConnectionState::disconnected;
    bool m_collapsed = false;
    mutable QList<Row> m_rows;
    mutable bool m_rowsBuilt = false;
    mutable QList<Matches> m_matches; // most recent last; dropped with the list
    ZQNetworkItem m_headers[3];
};
