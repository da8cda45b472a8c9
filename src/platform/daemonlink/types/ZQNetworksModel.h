#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Location filters, in this order: favourites, public, private.
enum class ZQLocationFilterType : int {
    favorites = 0,
    publicLocations = 1,
    privateLocations = 2,
};

// The daemon's list of locations and the rows a location list shows of it.
// Rows: a "Quick Access" section (favourites, collapsible), then "Private Networks" and
// "Shared Networks"; each non-empty section starts with a header item. A search keeps the
// locations whose title or region contains the text (case-insensitive) and ignores collapse.
// The rows are built on first use: a reader of the lists alone never pays for them. The first
// row read is not thread-safe; prepareRows() builds them before a model is shared.
class ZQNetworksModel
{
public:
    static constexpr double headerRowHeight = 28.0;
    static constexpr double locationRowHeight = 40.0;

    ZQNetworksModel() = default;
    explicit ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks,
                             QStringList favoriteIds = {}, QStringList lastUsedIds = {});

    // All locations in the daemon's order; absent until the daemon delivered them.
    const std::optional<QList<ZQNetworkItem>> &networks() const { return m_networks; }
    QList<ZQNetworkItem> allNetworks() const { return m_networks.value_or(QList<ZQNetworkItem>()); }
    QList<ZQNetworkItem> publicNetworks() const;
    QList<ZQNetworkItem> privateNetworks() const;
    QList<ZQNetworkItem> favoriteNetworks() const;
    // Most recent last.
    QList<ZQNetworkItem> lastUsedNetworks() const;
    QList<ZQNetworkItem> networks(ZQLocationFilterType filter) const;
    bool hasPrivateNetworks() const { return !privateNetworks().isEmpty(); }
    bool hasPublicNetworks() const { return !publicNetworks().isEmpty(); }
    std::optional<ZQNetworkItem> network(const QString &id) const;
    const QStringList &favoriteIds() const { return m_favoriteIds; }
    const QStringList &lastUsedIds() const { return m_lastUsedIds; }

    // Row operations.
    int rowCount() const { return int(rows().size()); }
    void prepareRows() const;
    std::optional<ZQNetworkItem> item(int row) const;
    bool isHeader(int row) const;
    double rowHeight(int row) const; // 0 for a row that does not exist
    void refreshRows();
    bool search(const QString &text); // true when the rows changed
    const QString &searchText() const { return m_searchText; }
    QList<ZQNetworkItem> shownNetworks() const;
    bool isSectionCollapsed() const { return m_collapsed; }
    void toggleCollapse();
    void setCurrentNetworkId(const QString &id);
    int currentNetworkRow() const; // negative when the current network is not among the rows

    QJsonObject toJson() const;
    static ZQNetworksModel fromJson(const QJsonObject &json);
    // Same data; search, collapse and current network are view state and not compared.
    friend bool operator==(const ZQNetworksModel &a, const ZQNetworksModel &b)
    {
        return a.m_networks == b.m_networks && a.m_favoriteIds == b.m_favoriteIds
            && a.m_lastUsedIds == b.m_lastUsedIds;
    }

private:
    QList<ZQNetworkItem> byIds(const QStringList &ids) const;
    const QList<ZQNetworkItem> &rows() const;
    QList<ZQNetworkItem> buildRows() const;
    bool matches(const ZQNetworkItem &item) const;

    std::optional<QList<ZQNetworkItem>> m_networks;
    QStringList m_favoriteIds;
    QStringList m_lastUsedIds;
    mutable QList<ZQNetworkItem> m_rows;
    mutable bool m_rowsBuilt = false;
    QString m_searchText;
    QString m_currentNetworkId;
    bool m_collapsed = false;
};
