/*
 * Holds the location list with the favourite and last-used ids and answers queries by kind and by
 * id. The first query that needs it builds an index, which splits the list into public and private
 * networks and keeps positions sorted by id, with headers left out of both. Later queries reuse
 * that index, so a model that receives a new list must also receive a new index.
 */
#include "platform/daemonlink/types/ZQNetworksModel.h"

#include "platform/vpnapi/JsonFieldTable.h"
#include "platform/vpnapi/JsonTextFields.h"

#include <algorithm>

using namespace jsonfields;

ZQNetworksModel::ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks, QStringList favoriteIds,
                                 QStringList lastUsedIds)
    : m_networks(std::move(networks)), m_favoriteIds(std::move(favoriteIds)),
      m_lastUsedIds(std::move(lastUsedIds))
{
}

// A used once_flag cannot be reset, so the whole index is replaced; the next query then builds it
// again.
void ZQNetworksModel::newIndex()
{
    m_index = std::make_shared<Index>();
}

const ZQNetworksModel::Index &ZQNetworksModel::index() const
{
    // Threads that ask at the same time wait here until one of them has built the index. With no
    // list the index stays empty, but the flag is used up all the same.
    std::call_once(m_index->built, [this] {
        Index &index = *m_index;
        if (!m_networks)
            return;
        const QList<ZQNetworkItem> &all = *m_networks;
        qsizetype privateCount = 0;
        qsizetype headerCount = 0;
        index.byId.reserve(all.size());
        for (qsizetype i = 0; i < all.size(); ++i) {
            const ZQNetworkItem &n = all.at(i);
            if (n.isHeader) {
                ++headerCount;
                continue;
            }
            if (n.isPrivate)
                ++privateCount;
            // Items without an id stay in the public or private list but cannot be looked up.
            if (!n.id.isEmpty())
                index.byId.append(int(i));
        }
        // Ten items with two headers and three private ones leave five public ones.
        const qsizetype publicCount = all.size() - headerCount - privateCount;
        // A list of one kind and no headers is shared as it is.
        if (headerCount == 0 && privateCount == 0) {
            index.publicNetworks = all;
        } else if (headerCount == 0 && publicCount == 0) {
            index.privateNetworks = all;
        } else {
            index.publicNetworks.reserve(publicCount);
            index.privateNetworks.reserve(privateCount);
            for (const ZQNetworkItem &n : all) {
                if (!n.isHeader)
                    (n.isPrivate ? index.privateNetworks : index.publicNetworks).append(n);
            }
        }
        // The stable sort keeps list order among equal ids, so a lookup finds the first. Ids b, a,
        // b at 0, 1, 2 sort to positions 1, 0, 2, and looking for b gives 0.
        std::stable_sort(index.byId.begin(), index.byId.end(),
                         [&all](int a, int b) { return all.at(a).id < all.at(b).id; });
    });
    return *m_index;
}

QList<ZQNetworkItem> ZQNetworksModel::publicNetworks() const
{
    return index().publicNetworks;
}

QList<ZQNetworkItem> ZQNetworksModel::privateNetworks() const
{
    return index().privateNetworks;
}

QList<ZQNetworkItem> ZQNetworksModel::byIds(const QStringList &ids) const
{
    QList<ZQNetworkItem> out;
    if (!m_networks)
        return out;
    // The result follows the order of the ids, not of the list. Ids that are not found are
    // skipped, and an id given twice yields its network twice.
    for (const QString &id : ids) {
        if (const qsizetype at = indexOf(id); at >= 0)
            out.append(m_networks->at(at));
    }
    return out;
}

QList<ZQNetworkItem> ZQNetworksModel::favoriteNetworks() const
{
    return byIds(m_favoriteIds);
}
QList<ZQNetworkItem> ZQNetworksModel::lastUsedNetworks() const
{
    return byIds(m_lastUsedIds);
}

QList<ZQNetworkItem> ZQNetworksModel::networks(ZQLocationFilterType filter) const
{
    switch (filter) {
    case ZQLocationFilterType::favorites:
        return favoriteNetworks();
    case ZQLocationFilterType::publicLocations:
        return publicNetworks();
    case ZQLocationFilterType::privateLocations:
        return privateNetworks();
    }
    // Reached only by a number outside the named filters, which gives an empty list.
    return {};
}

qsizetype ZQNetworksModel::indexOf(const QString &id) const
{
    if (!m_networks || id.isEmpty())
        return -1;
    const QList<ZQNetworkItem> &all = *m_networks;
    const QList<int> &byId = index().byId;
    // The comparison must order ids just as the sort in index() does, or the binary search fails.
    // It stops at the first id not less than the key, so equality is still to be checked: with a,
    // b and d, looking for c stops at d and gives -1.
    const auto found = std::lower_bound(byId.cbegin(), byId.cend(), id,
                                        [&all](int at, const QString &key) { return all.at(at).id < key; });
    return found != byId.cend() && all.at(*found).id == id ? *found : -1;
}

std::optional<ZQNetworkItem> ZQNetworksModel::network(const QString &id) const
{
    const qsizetype at = indexOf(id);
    if (at < 0 || !m_networks)
        return std::nullopt;
    return m_networks->at(at);
}

QJsonObject ZQNetworksModel::toJson() const
{
    return writeFields(*this, [](auto &f, auto &model) { fields(f, model); });
}

ZQNetworksModel ZQNetworksModel::fromJson(const QJsonObject &json)
{
    return readFields<ZQNetworksModel>(json, [](auto &f, auto &model) { fields(f, model); });
}

bool ZQNetworksModel::readFromText(JsonTextReader &reader, ZQNetworksModel &value)
{
    // The model passed in may already have answered queries. Without a new index it would go on
    // returning networks from its earlier list.
    value.newIndex();
    return readTextFields(reader, value, [](auto &f, auto &model) { fields(f, model); });
}
