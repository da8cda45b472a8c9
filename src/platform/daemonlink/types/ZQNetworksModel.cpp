#include "platform/daemonlink/types/ZQNetworksModel.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

namespace {

ZQNetworkItem header(const QString &id, const QString &name, bool collapsible)
{
    ZQNetworkItem h;
    h.id = id;
    h.name = name;
    h.displayName = name;
    h.isHeader = true;
    h.isCollapsible = collapsible;
    return h;
}

} // namespace

ZQNetworksModel::ZQNetworksModel(std::optional<QList<ZQNetworkItem>> networks,
                                 QStringList favoriteIds, QStringList lastUsedIds)
    : m_networks(std::move(networks))
    , m_favoriteIds(std::move(favoriteIds))
    , m_lastUsedIds(std::move(lastUsedIds))
{
}

const QList<ZQNetworkItem> &ZQNetworksModel::rows() const
{
    if (!m_rowsBuilt) {
        m_rows = buildRows();
        m_rowsBuilt = true;
    }
    return m_rows;
}

void ZQNetworksModel::prepareRows() const
{
    rows();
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

QList<ZQNetworkItem> ZQNetworksModel::favoriteNetworks() const { return byIds(m_favoriteIds); }
QList<ZQNetworkItem> ZQNetworksModel::lastUsedNetworks() const { return byIds(m_lastUsedIds); }

QList<ZQNetworkItem> ZQNetworksModel::networks(ZQLocationFilterType filter) const
{
    switch (filter) {
    case ZQLocationFilterType::favorites: return favoriteNetworks();
    case ZQLocationFilterType::publicLocations: return publicNetworks();
    case ZQLocationFilterType::privateLocations: return privateNetworks();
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

std::optional<ZQNetworkItem> ZQNetworksModel::item(int row) const
{
    const QList<ZQNetworkItem> &all = rows();
    if (row < 0 || row >= all.size())
        return std::nullopt;
    return all.at(row);
}

bool ZQNetworksModel::isHeader(int row) const
{
    const QList<ZQNetworkItem> &all = rows();
    return row >= 0 && row < all.size() && all.at(row).isHeader;
}

double ZQNetworksModel::rowHeight(int row) const
{
    const QList<ZQNetworkItem> &all = rows();
    if (row < 0 || row >= all.size())
        return 0.0;
    return all.at(row).isHeader ? headerRowHeight : locationRowHeight;
}

bool ZQNetworksModel::matches(const ZQNetworkItem &item) const
{
    if (m_searchText.isEmpty())
        return true;
    return item.title().contains(m_searchText, Qt::CaseInsensitive)
        || item.name.contains(m_searchText, Qt::CaseInsensitive)
        || (item.vpnConfig && item.vpnConfig->gatewayLocation.contains(m_searchText, Qt::CaseInsensitive));
}

void ZQNetworksModel::refreshRows()
{
    m_rows = buildRows();
    m_rowsBuilt = true;
}

QList<ZQNetworkItem> ZQNetworksModel::buildRows() const
{
    QList<ZQNetworkItem> built;
    const bool searching = !m_searchText.isEmpty();
    auto section = [&](const ZQNetworkItem &head, const QList<ZQNetworkItem> &items, bool folded) {
        QList<ZQNetworkItem> shown;
        for (const ZQNetworkItem &n : items) {
            if (matches(n))
                shown.append(n);
        }
        if (shown.isEmpty())
            return;
        built.append(head);
        if (!folded)
            built.append(shown);
    };
    section(header(QStringLiteral("header.quickAccess"), QStringLiteral("Quick Access"), true),
            favoriteNetworks(), m_collapsed && !searching);
    section(header(QStringLiteral("header.private"), QStringLiteral("Private Networks"), false),
            privateNetworks(), false);
    section(header(QStringLiteral("header.shared"), QStringLiteral("Shared Networks"), false),
            publicNetworks(), false);
    return built;
}

bool ZQNetworksModel::search(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchText)
        return false;
    const QList<ZQNetworkItem> before = rows();
    m_searchText = trimmed;
    refreshRows();
    return m_rows != before;
}

QList<ZQNetworkItem> ZQNetworksModel::shownNetworks() const
{
    QList<ZQNetworkItem> out;
    for (const ZQNetworkItem &n : rows()) {
        if (!n.isHeader)
            out.append(n);
    }
    return out;
}

void ZQNetworksModel::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    refreshRows();
}

void ZQNetworksModel::setCurrentNetworkId(const QString &id)
{
    m_currentNetworkId = id;
}

int ZQNetworksModel::currentNetworkRow() const
{
    if (m_currentNetworkId.isEmpty())
        return -1;
    const QList<ZQNetworkItem> &all = rows();
    for (int row = 0; row < all.size(); ++row) {
        if (!all.at(row).isHeader && all.at(row).id == m_currentNetworkId)
            return row;
    }
    return -1;
}

QJsonObject ZQNetworksModel::toJson() const
{
    QJsonObject o;
    if (m_networks)
        o.insert(u"networks", arrayOf(*m_networks));
    o.insert(u"favoriteIds", QJsonArray::fromStringList(m_favoriteIds));
    o.insert(u"lastUsedIds", QJsonArray::fromStringList(m_lastUsedIds));
    return o;
}

ZQNetworksModel ZQNetworksModel::fromJson(const QJsonObject &json)
{
    return ZQNetworksModel(readOptList<ZQNetworkItem>(json, u"networks"),
                           readList<QString>(json, u"favoriteIds"),
                           readList<QString>(json, u"lastUsedIds"));
}
