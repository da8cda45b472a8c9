#include "platform/daemonlink/types/ZQNetworksModel.h"

#include "platform/vpnapi/JsonFieldTable.h"
#include "platform/vpnapi/JsonTextFields.h"

using namespace jsonfields;

ZQNetworksModel::ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks, QStringList favoriteIds,
                                 QStringList lastUsedIds)
    : m_networks(std::move(networks)), m_favoriteIds(std::move(favoriteIds)),
      m_lastUsedIds(std::move(lastUsedIds))
{
}

QList<ZQNetworkItem> ZQNetworksModel::publicNetworks() const
{
    QList<ZQNetworkItem> out;
    for (const ZQNetworkItem &n : allNetworks()) {
        if (!n.isPrivate && !n.isHeader)
            out.append(n);
    }
    return out;
}

QList<ZQNetworkItem> ZQNetworksModel::privateNetworks() const
{
    QList<ZQNetworkItem> out;
    for (const ZQNetworkItem &n : allNetworks()) {
        if (n.isPrivate && !n.isHeader)
            out.append(n);
    }
    return out;
}

QList<ZQNetworkItem> ZQNetworksModel::byIds(const QStringList &ids) const
{
    QList<ZQNetworkItem> out;
    for (const QString &id : ids) {
        if (auto n = network(id))
            out.append(*n);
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
    return {};
}

std::optional<ZQNetworkItem> ZQNetworksModel::network(const QString &id) const
{
    if (!m_networks || id.isEmpty())
        return std::nullopt;
    for (const ZQNetworkItem &n : *m_networks) {
        if (n.id == id && !n.isHeader)
            return n;
    }
    return std::nullopt;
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
    return readTextFields(reader, value, [](auto &f, auto &model) { fields(f, model); });
}
