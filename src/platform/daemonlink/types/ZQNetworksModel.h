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

// The daemon's list of locations with the user's favourites and recent ones. Read-only once
// decoded, so readers on any thread may share one object; the list's rows are the GUI's
// (ui/models/LocationsModel).
class ZQNetworksModel
{
public:
    ZQNetworksModel() = default;
    explicit ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks, QStringList favoriteIds = {},
                             QStringList lastUsedIds = {});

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

    QJsonObject toJson() const;
    static ZQNetworksModel fromJson(const QJsonObject &json);
    // The same model from JSON text (false: read the document instead).
    static bool readFromText(JsonTextReader &reader, ZQNetworksModel &value);
    // Same data.
    friend bool operator==(const ZQNetworksModel &a, const ZQNetworksModel &b)
    {
        return a.m_networks == b.m_networks && a.m_favoriteIds == b.m_favoriteIds &&
               a.m_lastUsedIds == b.m_lastUsedIds;
    }

private:
    // The JSON fields, named once for both directions.
    template <typename F, typename Model> static void fields(F &f, Model &model)
    {
        f(u"networks", model.m_networks);
        f(u"favoriteIds", model.m_favoriteIds);
        f(u"lastUsedIds", model.m_lastUsedIds);
    }

    QList<ZQNetworkItem> byIds(const QStringList &ids) const;

    std::optional<QList<ZQNetworkItem>> m_networks;
    QStringList m_favoriteIds;
    QStringList m_lastUsedIds;
};
