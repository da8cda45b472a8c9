#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

// Location filters, in this order: favourites, public, private.
enum class ZQLocationFilterType : int {
    favorites = 0,
    publicLocations = 1,
    privateLocations = 2,
};

// The daemon's list of locations with the user's favourites and recent ones. Read-only once
// decoded, so readers on any thread may share one object; the list's rows are the GUI's
// (ui/models/LocationsModel). The public and private lists and the id lookup are derived once,
// on first use by any thread or by buildIndex(), which the GUI's state model calls on the link's
// thread: the GUI's readers never walk the whole list.
class ZQNetworksModel
{
public:
    ZQNetworksModel() = default;
    explicit ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks, QStringList favoriteIds = {},
                             QStringList lastUsedIds = {});

    // All locations in the daemon's order; absent until the daemon delivered them.
    const std::optional<QList<ZQNetworkItem>> &networks() const { return m_networks; }
    QList<ZQNetworkItem> allNetworks() const { return m_networks.value_or(QList<ZQNetworkItem>()); }
    // Shared lists: copying them copies no location.
    QList<ZQNetworkItem> publicNetworks() const;
    QList<ZQNetworkItem> privateNetworks() const;
    QList<ZQNetworkItem> favoriteNetworks() const;
    // Most recent last.
    QList<ZQNetworkItem> lastUsedNetworks() const;
    QList<ZQNetworkItem> networks(ZQLocationFilterType filter) const;
    bool hasPrivateNetworks() const { return !index().privateNetworks.isEmpty(); }
    bool hasPublicNetworks() const { return !index().publicNetworks.isEmpty(); }
    std::optional<ZQNetworkItem> network(const QString &id) const;
    // Index in networks() of the first location (not a header) with this id; -1 when none.
    qsizetype indexOf(const QString &id) const;
    // Derives the lists and the lookup now rather than on first use.
    void buildIndex() const { index(); }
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

    struct Index
    {
        std::once_flag built;
        QList<ZQNetworkItem> publicNetworks;
        QList<ZQNetworkItem> privateNetworks;
        QList<int> byId; // locations (no headers) with an id, ordered by id, then by position
    };
    // The index of the list, built on the first call. Every way in that sets the list makes a
    // new one (newIndex()); copies share it, as they share the list.
    const Index &index() const;
    void newIndex();

    std::optional<QList<ZQNetworkItem>> m_networks;
    QStringList m_favoriteIds;
    QStringList m_lastUsedIds;
    std::shared_ptr<Index> m_index = std::make_shared<Index>();
};
