/*
 * Presents the locations as one flat Qt list in three sections, each under a header: favourites,
 * private and shared. A row holds only its section and an index into the shared location list,
 * with -1 for a header, so rows and kept search results are worthless once that list is replaced.
 * New locations just drop the rows, and the next reader builds them again; searching and folding
 * build them at once. A change of the current location or the connection state leaves the rows
 * alone and only announces which of them look different.
 */
#include "LocationsModelBefore.h"

#include "states/DaemonModel.h"

#include <QSize>

namespace {

// Headers are made as location items too, so that itemOf can return one type for every row.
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

// With the flag set, only one case says no: a config marked as a split tunnel list whose list has
// entries. A missing config, an unmarked one or an empty list all say yes.
bool showsSplitTunneling(const ZQNetworkItem &item)
{
    if (!item.splitTunneling)
        return false;
    return !item.vpnConfig || !item.vpnConfig->isSplitTunnelList ||
           !item.vpnConfig->splitTunnelList.isEmpty();
}

} // namespace

// itemOf picks a header by the number of its section, so the order here has to follow the Section
// values.
LocationsModelBefore::LocationsModelBefore(QObject *parent)
    : QAbstractListModel(parent),
      m_headers{header(QStringLiteral("header.quickAccess"), QStringLiteral("Quick Access"), true),
                header(QStringLiteral("header.private"), QStringLiteral("Private Networks"), false),
                header(QStringLiteral("header.shared"), QStringLiteral("Shared Networks"), false)}
{
}

// Copies the daemon's present state first, as the signals connected below only tell of later
// changes.
LocationsModelBefore::LocationsModelBefore(DaemonModel &daemon, QObject *parent)
    : LocationsModelBefore(parent)
{
    m_locations = daemon.locations();
    m_connectionState = daemon.connectionState();
    if (const auto current = daemon.currentLocation())
        m_currentNetworkId = current->id;
    connect(&daemon, &DaemonModel::locationsChanged, this,
            [this](const std::shared_ptr<ZQNetworksModel> &locations) { setLocations(locations); });
    connect(&daemon, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) {
                // No location becomes an empty id, which the whole class reads as "none is
                // current".
                setCurrentNetworkId(location ? location->id : QString());
            });
    connect(&daemon, &DaemonModel::connectionStateChanged, this, &LocationsModelBefore::setConnectionState);
}

// Rows and kept matches are indexes into the old list, so both go within the same reset. The rows
// are not rebuilt here, which keeps an update cheap until someone reads the model.
void LocationsModelBefore::setLocations(std::shared_ptr<const ZQNetworksModel> locations)
{
    beginResetModel();
    m_locations = std::move(locations);
    m_rows.clear();
    m_rowsBuilt = false;
    m_matches.clear();
    endResetModel();
}

// Two locations change their look: the one that was current and the one that is now. The new id is
// stored before either is announced, because views may read the data again during the signal.
void LocationsModelBefore::setCurrentNetworkId(const QString &id)
{
    if (id == m_currentNetworkId)
        return;
    const QString before = m_currentNetworkId;
    m_currentNetworkId = id;
    rowsOfChanged(before);
    rowsOfChanged(id);
}

void LocationsModelBefore::setConnectionState(XQVPNConnectionState state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    rowsOfChanged(m_currentNetworkId);
}

void LocationsModelBefore::rowsOfChanged(const QString &id)
{
    // Rows not built yet are read fresh by whoever asks first.
    if (id.isEmpty() || !m_rowsBuilt)
        return;
    // The loop does not stop at the first hit, since a favourite has a row under quick access and
    // another in its own section.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).network >= 0 && itemOf(m_rows.at(row)).id == id) {
            const QModelIndex at = index(row, 0);
            Q_EMIT dataChanged(at, at, {IsCurrentRole, StatusRole});
        }
    }
}

// The flag is kept apart from the list because an empty list can be a finished result, which must
// not be built again at each call.
const QList<LocationsModelBefore::Row> &LocationsModelBefore::rows() const
{
    if (!m_rowsBuilt) {
        m_rows = buildRows();
        m_rowsBuilt = true;
    }
    return m_rows;
}

// Looks in the title, then in the name, then in the gateway's location, ignoring case. An empty
// text matches everything.
bool LocationsModelBefore::matches(const ZQNetworkItem &item, const QString &text)
{
    if (text.isEmpty())
        return true;
    // The title is the display name, else the name: the name is read again only when it differs.
    if (item.title().contains(text, Qt::CaseInsensitive))
        return true;
    if (!item.displayName.isEmpty() && item.name != item.displayName &&
        item.name.contains(text, Qt::CaseInsensitive))
        return true;
    return item.vpnConfig && item.vpnConfig->gatewayLocation.contains(text, Qt::CaseInsensitive);
}

// Keeps the results of the latest searches, the most recently used at the end. Needs a location
// list, which buildRows checks before it calls. The reference points into m_matches and holds only
// until the next call, which may move or remove entries.
const LocationsModelBefore::Matches &LocationsModelBefore::matchesOf(const QString &text) const
{
    for (qsizetype i = m_matches.size() - 1; i >= 0; --i) {
        if (m_matches.at(i).text == text) {
            m_matches.move(i, m_matches.size() - 1);
            return m_matches.constLast();
        }
    }
    const QList<ZQNetworkItem> &all = *m_locations->networks();
    Matches found;
    found.text = text;
    // A text holding a kept one matches only among that one's matches (case-insensitive
    // containment is transitive); the longest such text leaves the fewest to read.
    const Matches *narrowest = nullptr;
    // With "b" and "ber" kept, a search for "berl" reads only the matches of "ber". A kept empty
    // text is contained in every text, so it serves too, but any longer one wins over it.
    for (const Matches &kept : std::as_const(m_matches)) {
        if (text.contains(kept.text, Qt::CaseInsensitive) &&
            (!narrowest || kept.text.size() > narrowest->text.size()))
            narrowest = &kept;
    }
    if (narrowest) {
        // The indexes are read in their kept order, so a narrowed result has the same order as a
        // full pass over the list.
        for (int i : narrowest->privateRows) {
            if (matches(all.at(i), text))
                found.privateRows.append(i);
        }
        for (int i : narrowest->sharedRows) {
            if (matches(all.at(i), text))
                found.sharedRows.append(i);
        }
    } else {
        for (int i = 0; i < all.size(); ++i) {
            const ZQNetworkItem &n = all.at(i);
            if (!n.isHeader && matches(n, text))
                (n.isPrivate ? found.privateRows : found.sharedRows).append(i);
        }
    }
    // The oldest entry goes only now, because narrowest points into this list and was needed until
    // here.
    if (m_matches.size() >= kKeptMatches)
        m_matches.removeFirst();
    m_matches.append(std::move(found));
    return m_matches.constLast();
}

QList<LocationsModelBefore::Row> LocationsModelBefore::buildRows() const
{
    QList<Row> built;
    if (!m_locations || !m_locations->networks())
        return built;
    const QList<ZQNetworkItem> &all = *m_locations->networks();
    const Matches &found = matchesOf(m_searchText);
    QList<int> favoriteRows;
    // Favourites come in the order of their ids, not in that of the list. An id that the list does
    // not hold gives a negative index and is left out.
    for (const QString &id : m_locations->favoriteIds()) {
        const qsizetype at = m_locations->indexOf(id);
        if (at >= 0 && matches(all.at(at), m_searchText))
            favoriteRows.append(int(at));
    }

    const bool searching = !m_searchText.isEmpty();
    // A section without items gets no header either, and a folded one shows its header alone.
    auto section = [&](Section s, const QList<int> &items, bool folded) {
        if (items.isEmpty())
            return;
        built.append(Row{s, -1});
        if (folded)
            return;
        for (int i : items)
            built.append(Row{s, i});
    };
    // The 3 allows for one header per section. Two favourites, three private and five shared
    // locations make 13 rows, or 11 when quick access is folded.
    built.reserve(favoriteRows.size() + found.privateRows.size() + found.sharedRows.size() + 3);
    // A search opens the folded section so that its matches can be seen. m_collapsed itself stays
    // as it was, so the fold comes back when the text is cleared.
    section(Section::quickAccess, favoriteRows, m_collapsed && !searching);
    section(Section::privateNetworks, found.privateRows, false);
    section(Section::sharedNetworks, found.sharedRows, false);
    return built;
}

// The reference points into the headers or the location list, so it must not be kept across
// setLocations.
const ZQNetworkItem &LocationsModelBefore::itemOf(const Row &row) const
{
    if (row.network < 0)
        return m_headers[int(row.section)];
    return m_locations->networks()->at(row.network);
}

// Only rows of the current location can have a status; reconnecting shows as connecting, and
// disconnected as none.
LocationsModelBefore::RowStatus LocationsModelBefore::statusOf(const Row &row) const
{
    if (row.network < 0 || m_currentNetworkId.isEmpty() || itemOf(row).id != m_currentNetworkId)
        return RowStatus::none;
    switch (m_connectionState) {
    case XQVPNConnectionState::connected:
        return RowStatus::connected;
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        return RowStatus::connecting;
    case XQVPNConnectionState::disconnected:
        break;
    }
    return RowStatus::none;
}

// Qt asks for the children of a row through a valid parent, and rows of a flat list have none.
int LocationsModelBefore::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows().size());
}

QVariant LocationsModelBefore::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of other models and those past the last row, so the lookup
    // below stays within the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = rows().at(index.row());
    const ZQNetworkItem &n = itemOf(row);
    const bool isHead = row.network < 0;
    switch (role) {
    case Qt::DisplayRole:
        return n.title();
    case Qt::SizeHintRole:
        return QSize(-1, int(isHead ? headerRowHeight : locationRowHeight));
    case ItemRole:
        return QVariant::fromValue(n);
    case IdRole:
        return n.id;
    case IsHeaderRole:
        return isHead;
    case IsCollapsibleRole:
        return isHead && n.isCollapsible;
    case IsCollapsedRole:
        // Says "not collapsed" during a search, in line with buildRows, which ignores the fold
        // then.
        return isHead && n.isCollapsible && m_collapsed && m_searchText.isEmpty();
    case SectionRole:
        return QVariant::fromValue(row.section);
    case IsPrivateRole:
        return !isHead && n.isPrivate;
    case RegionRole:
        return n.vpnConfig ? n.vpnConfig->gatewayLocation : QString();
    case FlagSourceRole:
        return n.iconSource;
    case IsCurrentRole:
        return !isHead && !m_currentNetworkId.isEmpty() && n.id == m_currentNetworkId;
    case StatusRole:
        return QVariant::fromValue(statusOf(row));
    case SplitTunnelingRole:
        return !isHead && showsSplitTunneling(n);
    case DnsFilteringRole:
        return !isHead && n.dnsFiltering;
    case PrivateDnsRole:
        return !isHead && n.privateDNS;
    case HeightRole:
        return isHead ? headerRowHeight : locationRowHeight;
    case HighlightRole:
        return isHead ? QString() : m_searchText;
    default:
        return {};
    }
}

Qt::ItemFlags LocationsModelBefore::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // Headers are clickable (fold) but never selected.
    if (rows().at(index.row()).network < 0)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> LocationsModelBefore::roleNames() const
{
    // Starts from the base class's names, so the standard roles keep theirs.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({
        {ItemRole, "item"},
        {IdRole, "id"},
        {IsHeaderRole, "isHeader"},
        {IsCollapsibleRole, "isCollapsible"},
        {IsCollapsedRole, "isCollapsed"},
        {SectionRole, "section"},
        {IsPrivateRole, "isPrivate"},
        {RegionRole, "region"},
        {FlagSourceRole, "flagSource"},
        {IsCurrentRole, "isCurrent"},
        {StatusRole, "status"},
        {SplitTunnelingRole, "splitTunneling"},
        {DnsFilteringRole, "dnsFiltering"},
        {PrivateDnsRole, "privateDNS"},
        {HeightRole, "height"},
        {HighlightRole, "highlight"},
    });
    return names;
}

std::optional<ZQNetworkItem> LocationsModelBefore::item(int row) const
{
    const QList<Row> &all = rows();
    if (row < 0 || row >= all.size())
        return std::nullopt;
    return itemOf(all.at(row));
}

bool LocationsModelBefore::isHeader(int row) const
{
    const QList<Row> &all = rows();
    return row >= 0 && row < all.size() && all.at(row).network < 0;
}

double LocationsModelBefore::rowHeight(int row) const
{
    const QList<Row> &all = rows();
    if (row < 0 || row >= all.size())
        return 0.0;
    return all.at(row).network < 0 ? headerRowHeight : locationRowHeight;
}

// Takes rows that were built before the reset began. Setting the flag matters: without it, the
// next call of rows() would build them a second time.
void LocationsModelBefore::resetRows(QList<Row> built)
{
    beginResetModel();
    m_rows = std::move(built);
    m_rowsBuilt = true;
    endResetModel();
}

void LocationsModelBefore::refreshRows()
{
    resetRows(buildRows());
}

// True means that the set of rows changed and the model was reset. The text is trimmed first, so
// adding a space at the end of the same word does nothing.
bool LocationsModelBefore::search(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchText)
        return false;
    // The old rows have to be fetched before the text changes. If they were not built yet, rows()
    // would otherwise build them with the new text and the comparison would find no difference.
    const QList<Row> before = rows();
    m_searchText = trimmed;
    QList<Row> after = buildRows();
    if (after == before) {
        // Same rows, new text: the stressed part of each name moves.
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {HighlightRole});
        return false;
    }
    resetRows(std::move(after));
    return true;
}

// Follows the rows as shown: a favourite comes twice while quick access is open, and locations
// that the search hides are left out.
QList<ZQNetworkItem> LocationsModelBefore::shownNetworks() const
{
    QList<ZQNetworkItem> out;
    for (const Row &row : rows()) {
        if (row.network >= 0)
            out.append(itemOf(row));
    }
    return out;
}

// During a search the rows come out the same, as the fold is ignored then, but the new setting is
// kept for afterwards.
void LocationsModelBefore::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    refreshRows();
}

// Gives the first row that fits, so a current favourite is found under quick access while that is
// open, and otherwise in its own section. The result is -1 when nothing is current or the search
// hides it.
int LocationsModelBefore::currentNetworkRow() const
{
    if (m_currentNetworkId.isEmpty())
        return -1;
    const QList<Row> &all = rows();
    for (int row = 0; row < all.size(); ++row) {
        if (all.at(row).network >= 0 && itemOf(all.at(row)).id == m_currentNetworkId)
            return row;
    }
    return -1;
}
