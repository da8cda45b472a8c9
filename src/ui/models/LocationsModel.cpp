/*
 * Turns a list of networks into the flat rows of a list view: up to three sections, each a header
 * row followed by its locations, filtered by a search text. Rows are stored as blocks, which hold
 * a section, its first row and either all its items or picked positions; rowAt() turns a row
 * number back into section and position. New lists and new texts meet in bringRowsTo(), which
 * shows them at once or first has a pool thread find the matches. Matches of recent texts are
 * kept, so that typing on reads fewer items.
 */
#include "ui/models/LocationsModel.h"

#include "states/DaemonModel.h"

#include <QPromise>
#include <QSize>
#include <QThreadPool>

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

// False despite split tunnelling being on when the configuration is in list mode and the list has
// entries: an empty list gives true, a list of two gives false.
bool showsSplitTunneling(const ZQNetworkItem &item)
{
    if (!item.splitTunneling)
        return false;
    return !item.vpnConfig || !item.vpnConfig->isSplitTunnelList ||
           !item.vpnConfig->splitTunnelList.isEmpty();
}

} // namespace

// itemOf() picks a header by int(section), so this order has to match the values of Section. Quick
// Access is the one section that folds.
LocationsModel::LocationsModel(QObject *parent)
    : QAbstractListModel(parent),
      m_headers{header(QStringLiteral("header.quickAccess"), QStringLiteral("Quick Access"), true),
                header(QStringLiteral("header.private"), QStringLiteral("Private Networks"), false),
                header(QStringLiteral("header.shared"), QStringLiteral("Shared Networks"), false)}
{
}

LocationsModel::LocationsModel(DaemonModel &daemon, QObject *parent) : LocationsModel(parent)
{
    m_locations = daemon.locations();
    m_connectionState = daemon.connectionState();
    if (const auto current = daemon.currentLocation())
        m_currentNetworkId = current->id;
    connect(&daemon, &DaemonModel::locationsChanged, this,
            [this](const std::shared_ptr<ZQNetworksModel> &locations) { setLocations(locations); });
    // No current location becomes an empty id, which the methods below read as no current row.
    connect(&daemon, &DaemonModel::currentLocationChanged, this,
            [this](const std::optional<ZQNetworkItem> &location) {
                setCurrentNetworkId(location ? location->id : QString());
            });
    connect(&daemon, &DaemonModel::connectionStateChanged, this, &LocationsModel::setConnectionState);
}

LocationsModel::~LocationsModel()
{
    // The walk's thread holds its own share of the list; it only needs to stop early.
    if (m_walk)
        m_walk->cancel();
}

void LocationsModel::setLocations(std::shared_ptr<const ZQNetworksModel> locations)
{
    // The same locations and favourites (the state model's and the router's announcements of one
    // list, or a list whose recent ones changed, as each connect reports): the rows stay as they
    // are and nothing is walked; the positions in the sections are the same. A shared list
    // compares at once.
    const std::shared_ptr<const ZQNetworksModel> &latest = m_walk ? m_walkLocations : m_locations;
    if (locations && latest &&
        (locations == latest || (locations->networks() == latest->networks() &&
                                 locations->favoriteIds() == latest->favoriteIds()))) {
        if (m_walk) {
            // The walk's list stays, unless it reports older recent ones.
            if (locations->lastUsedIds() != latest->lastUsedIds())
                m_walkLocations = std::move(locations);
            return;
        }
        m_locations = std::move(locations);
        takeSections();
        return;
    }
    // While a walk runs, its text is newer than the shown one; taking it keeps a list that arrives
    // meanwhile from bringing back the old search.
    const QString text = m_walk ? m_walkSearchText : m_searchText;
    bringRowsTo(std::move(locations), text);
}

void LocationsModel::takeSections()
{
    const bool any = m_locations && m_locations->networks();
    // The list's own lists, shared: nothing here walks the list.
    m_sectionItems[int(Section::quickAccess)] =
        any ? m_locations->favoriteNetworks() : QList<ZQNetworkItem>();
    m_sectionItems[int(Section::privateNetworks)] =
        any ? m_locations->privateNetworks() : QList<ZQNetworkItem>();
    m_sectionItems[int(Section::sharedNetworks)] =
        any ? m_locations->publicNetworks() : QList<ZQNetworkItem>();
}

// Moves the model to this list and text, at once or through a walk; toRead, the number of
// locations to compare, decides which. Returns true if the rows have already changed. False also
// covers a started walk, whose outcome walkApplied reports later.
bool LocationsModel::bringRowsTo(std::shared_ptr<const ZQNetworksModel> list, const QString &text)
{
    // The list is held by value, so it survives even when search() passed m_walkLocations, which
    // stopWalk() resets.
    stopWalk();
    // Going back to what is shown takes no more than stopping the walk: with "ber" shown and
    // "berl" being walked, typing "ber" again ends here.
    if (list == m_locations && text == m_searchText)
        return false;
    qsizetype toRead = 0;
    std::optional<Matches> among;
    if (!text.isEmpty()) {
        if (list != m_locations) {
            if (list && list->networks())
                toRead = list->privateNetworks().size() + list->publicNetworks().size();
        } else if (const Matches *kept = keptMatchesFor(text)) {
            // A kept result for this very text leaves toRead at 0. A shorter text's result limits
            // the reading: if "ber" matched 40 private and 160 shared locations, "berl" reads 200.
            // It is copied because m_matches may change while the thread works.
            if (kept->text != text) {
                toRead = kept->privateRows.size() + kept->sharedRows.size();
                among = *kept;
            }
        } else {
            toRead =
                sectionItems(Section::privateNetworks).size() + sectionItems(Section::sharedNetworks).size();
        }
    }
    if (toRead < walkAsideFrom)
        return show(std::move(list), text, std::nullopt);
    startWalk(std::move(list), text, std::move(among));
    return false;
}

// Puts list and text in place. With the same list, the new blocks are compared with the old ones
// and the model is reset only if the rows differ; a new list resets it. found, if given, is stored
// before any blocks are built from it, so matchesOf() meets it and does not search again.
bool LocationsModel::show(std::shared_ptr<const ZQNetworksModel> list, const QString &text,
                          std::optional<Matches> found)
{
    if (list == m_locations) {
        const QList<Block> before = blocks();
        m_searchText = text;
        if (found)
            keep(std::move(*found));
        QList<Block> after = buildBlocks();
        if (after == before) {
            // Same rows, new text: the stressed part of each name moves.
            if (const int count = rowCount(); count > 0)
                Q_EMIT dataChanged(index(0, 0), index(count - 1, 0), {HighlightRole});
            return false;
        }
        resetBlocks(std::move(after));
        return true;
    }
    beginResetModel();
    m_locations = std::move(list);
    m_searchText = text;
    takeSections();
    // The kept matches are positions in the old list, so they have to go before found, which
    // belongs to the new one, is stored. The blocks stay unbuilt until somebody asks for a row.
    m_blocks.clear();
    m_blocksBuilt = false;
    m_matches.clear();
    if (found)
        keep(std::move(*found));
    endResetModel();
    return true;
}

void LocationsModel::startWalk(std::shared_ptr<const ZQNetworksModel> list, const QString &text,
                               std::optional<Matches> among)
{
    // The sections are taken before list is moved away. Qt's lists share their data, so these
    // copies are cheap.
    const bool any = list && list->networks();
    QList<ZQNetworkItem> privates = any ? list->privateNetworks() : QList<ZQNetworkItem>();
    QList<ZQNetworkItem> shared = any ? list->publicNetworks() : QList<ZQNetworkItem>();
    m_walkLocations = std::move(list);
    m_walkSearchText = text;
    // QPromise can only be moved; the shared pointer keeps the task below copyable.
    auto promise = std::make_shared<QPromise<Matches>>();
    auto *walk = new QFutureWatcher<Matches>(this);
    m_walk = walk;
    // Connected before setFuture(), so that a walk which ends quickly is not missed.
    connect(walk, &QFutureWatcherBase::finished, this, [this, walk] {
        walk->deleteLater();
        if (walk != m_walk || walk->future().resultCount() == 0)
            return;
        // Cleared before show() and the signal, so that a receiver calling search() meets the
        // shown state and not a finished walk. newList is worked out before show() replaces
        // m_locations.
        m_walk = nullptr;
        std::shared_ptr<const ZQNetworksModel> next = std::move(m_walkLocations);
        const bool newList = next != m_locations;
        const bool changed = show(std::move(next), m_walkSearchText, walk->future().result());
        Q_EMIT walkApplied(newList, changed);
    });
    walk->setFuture(promise->future());
    // The task captures copies and no pointer to the model, so it may outlast it; findMatches()
    // has to keep working on its arguments alone.
    QThreadPool::globalInstance()->start([promise, privates = std::move(privates), shared = std::move(shared),
                                          text, among = std::move(among)] {
        promise->start();
        Matches found = findMatches(privates, shared, text, among ? &*among : nullptr,
                                    [&promise] { return promise->isCanceled(); });
        if (!promise->isCanceled())
            promise->addResult(std::move(found));
        promise->finish();
    });
}

void LocationsModel::stopWalk()
{
    if (!m_walk)
        return;
    // Cancelling goes through the watcher, so it comes before the delete; the task notices at its
    // next check.
    m_walk->cancel();
    delete m_walk; // its result is never delivered
    m_walk = nullptr;
    m_walkLocations.reset();
}

void LocationsModel::setCurrentNetworkId(const QString &id)
{
    if (id == m_currentNetworkId)
        return;
    const QString before = m_currentNetworkId;
    // Stored before the rows are announced, because receivers of dataChanged may read the model at
    // once. The old rows lose their mark, the new ones gain it.
    m_currentNetworkId = id;
    rowsOfChanged(before);
    rowsOfChanged(id);
}

void LocationsModel::setConnectionState(XQVPNConnectionState state)
{
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    // statusOf() gives a status to the current network alone, so other rows need no announcement.
    rowsOfChanged(m_currentNetworkId);
}

// Visits the location rows from top to bottom without the headers; false from visit ends the whole
// walk, not just the section. A block with firstRow 5 and count 4 has its header at 5 and
// locations at 6, 7 and 8.
template <typename Visit> void LocationsModel::forEachLocationRow(Visit visit) const
{
    for (const Block &block : blocks()) {
        const int shown = block.count - 1; // none when folded
        for (int i = 0; i < shown; ++i) {
            const Row row{block.section, block.all ? i : block.picked.at(i)};
            if (!visit(block.firstRow + 1 + i, row))
                return;
        }
    }
}

void LocationsModel::rowsOfChanged(const QString &id)
{
    // Rows not laid out yet are read fresh by whoever asks first.
    if (id.isEmpty() || !m_blocksBuilt)
        return;
    forEachLocationRow([&](int at, const Row &row) {
        if (itemOf(row).id == id) {
            const QModelIndex changed = index(at, 0);
            Q_EMIT dataChanged(changed, changed, {IsCurrentRole, StatusRole});
        }
        // Goes on after a hit, since one network can stand both in Quick Access and in its own
        // section.
        return true;
    });
}

const QList<LocationsModel::Block> &LocationsModel::blocks() const
{
    // The row count is set together with the blocks, so the two agree.
    if (!m_blocksBuilt) {
        m_blocks = buildBlocks();
        m_blocksBuilt = true;
        m_rowCount = rowsIn(m_blocks);
    }
    return m_blocks;
}

int LocationsModel::rowsIn(const QList<Block> &blocks)
{
    // Blocks follow one another without gaps, so the last one gives the total: firstRow 3 and
    // count 4 make 7 rows.
    return blocks.isEmpty() ? 0 : blocks.constLast().firstRow + blocks.constLast().count;
}

std::optional<LocationsModel::Row> LocationsModel::rowAt(int row) const
{
    // The list's layout asks for every row: a plain walk over at most three sections.
    const QList<Block> &all = blocks();
    const Block *block = all.constData();
    for (const Block *end = block + all.size(); block != end; ++block) {
        // The position below the header, -1 being the header itself. With blocks of 3 rows at 0
        // and 4 rows at 3, row 5 gives 4 in the first block, past its two locations, then 1 in the
        // second, which is its second location.
        const int at = row - block->firstRow - 1;
        if (at < -1 || at >= block->count - 1)
            continue;
        if (at < 0)
            return Row{block->section, -1};
        return Row{block->section, block->all ? at : block->picked.at(at)};
    }
    return std::nullopt;
}

bool LocationsModel::matches(const ZQNetworkItem &item, const QString &text)
{
    if (text.isEmpty())
        return true;
    // The title is the display name, else the name: the name is read again only when it differs.
    // Read in place: a search reads every location of a new list.
    const QString &title = item.displayName.isEmpty() ? item.name : item.displayName;
    if (title.contains(text, Qt::CaseInsensitive))
        return true;
    if (!item.displayName.isEmpty() && item.name != item.displayName &&
        item.name.contains(text, Qt::CaseInsensitive))
        return true;
    return item.vpnConfig && item.vpnConfig->gatewayLocation.contains(text, Qt::CaseInsensitive);
}

// The result points into m_matches and holds only until that list changes. Null means that both
// sections have to be read in full.
const LocationsModel::Matches *LocationsModel::keptMatchesFor(const QString &text) const
{
    // A text holding a kept one matches only among that one's matches (case-insensitive
    // containment is transitive); the longest such text leaves the fewest to read.
    const Matches *narrowest = nullptr;
    for (const Matches &kept : std::as_const(m_matches)) {
        if (kept.text == text)
            return &kept;
        if (text.contains(kept.text, Qt::CaseInsensitive) &&
            (!narrowest || kept.text.size() > narrowest->text.size()))
            narrowest = &kept;
    }
    return narrowest;
}

// Drops the front entry when full. matchesOf() moves an entry it finds to the back, so frequently
// shown texts stay longer.
void LocationsModel::keep(Matches found) const
{
    if (m_matches.size() >= kKeptMatches)
        m_matches.removeFirst();
    m_matches.append(std::move(found));
}

// Collects positions in list order, from both sections or from those in among. A stopped search
// returns empty rows, which do not mean that nothing matched; startWalk() drops them because its
// promise is cancelled.
template <typename Stop>
LocationsModel::Matches LocationsModel::findMatches(const QList<ZQNetworkItem> &privates,
                                                    const QList<ZQNetworkItem> &shared, const QString &text,
                                                    const Matches *among, Stop stop)
{
    Matches found;
    found.text = text;
    const auto pick = [&](const QList<ZQNetworkItem> &items, const QList<int> *positions, QList<int> &out) {
        const qsizetype count = positions ? positions->size() : items.size();
        for (qsizetype i = 0; i < count; ++i) {
            // Asked at 1023, 2047 and so on, which keeps the check cheap; a list of fewer than
            // 1024 items runs through without asking.
            if ((i & 1023) == 1023 && stop())
                return false;
            const int at = positions ? positions->at(i) : int(i);
            if (matches(items.at(at), text))
                out.append(at);
        }
        return true;
    };
    if (!pick(privates, among ? &among->privateRows : nullptr, found.privateRows) ||
        !pick(shared, among ? &among->sharedRows : nullptr, found.sharedRows))
        return Matches{text, {}, {}};
    return found;
}

const LocationsModel::Matches &LocationsModel::matchesOf(const QString &text) const
{
    for (qsizetype i = m_matches.size() - 1; i >= 0; --i) {
        if (m_matches.at(i).text == text) {
            m_matches.move(i, m_matches.size() - 1);
            return m_matches.constLast();
        }
    }
    // findMatches() is done before keep() runs, so the narrower result it reads may be the very
    // one that keep() then drops.
    keep(findMatches(sectionItems(Section::privateNetworks), sectionItems(Section::sharedNetworks), text,
                     keptMatchesFor(text), [] { return false; }));
    return m_matches.constLast();
}

// Lays the sections one after another. Without a search, 2 favourites, 3 private and no shared
// networks give Quick Access at row 0 with 3 rows and private at row 3 with 4, 7 in all; with
// Quick Access folded, private starts at row 1.
QList<LocationsModel::Block> LocationsModel::buildBlocks() const
{
    QList<Block> built;
    const bool searching = !m_searchText.isEmpty();
    int nextRow = 0;
    auto section = [&](Section s, bool all, QList<int> picked, bool folded) {
        const int items = all ? int(sectionItems(s).size()) : int(picked.size());
        // An empty section gets no header either.
        if (items == 0)
            return;
        Block block{s, nextRow, folded ? 1 : 1 + items, all, folded ? QList<int>() : std::move(picked)};
        nextRow += block.count;
        built.append(std::move(block));
    };
    // Favourites are few: they are read whatever the search.
    QList<int> favorites;
    const QList<ZQNetworkItem> &favoriteItems = sectionItems(Section::quickAccess);
    for (int i = 0; i < favoriteItems.size(); ++i) {
        if (matches(favoriteItems.at(i), m_searchText))
            favorites.append(i);
    }
    // A search opens the section whatever the fold says, so that matching favourites are seen.
    section(Section::quickAccess, false, std::move(favorites), m_collapsed && !searching);
    if (!searching) {
        section(Section::privateNetworks, true, {}, false);
        section(Section::sharedNetworks, true, {}, false);
        return built;
    }
    const Matches &found = matchesOf(m_searchText);
    section(Section::privateNetworks, false, found.privateRows, false);
    section(Section::sharedNetworks, false, found.sharedRows, false);
    return built;
}

// Position -1 stands for the header. The reference leads into the model's own lists, so it must
// not be kept across a change of list.
const ZQNetworkItem &LocationsModel::itemOf(const Row &row) const
{
    if (row.network < 0)
        return m_headers[int(row.section)];
    return sectionItems(row.section).at(row.network);
}

LocationsModel::RowStatus LocationsModel::statusOf(const Row &row) const
{
    if (row.network < 0 || m_currentNetworkId.isEmpty() || itemOf(row).id != m_currentNetworkId)
        return RowStatus::none;
    // Reconnecting shows as connecting; when disconnected, even the current network has no status.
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

int LocationsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Called for its effect: it sets m_rowCount if the blocks are not built yet.
    blocks();
    return m_rowCount;
}

QVariant LocationsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::optional<Row> at = rowAt(index.row());
    if (!at)
        return {};
    const Row &row = *at;
    const ZQNetworkItem &n = itemOf(row);
    const bool isHead = row.network < 0;
    switch (role) {
    case Qt::DisplayRole:
        return n.title();
    case Qt::SizeHintRole:
        // Width -1 leaves the width open; QSize holds whole numbers, hence the int().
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
        // Follows buildBlocks(): during a search the section is open, so it is reported as not
        // collapsed though m_collapsed keeps its value.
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
        // The whole search text, not a place in the name; this is why show() announces this role
        // when the text changes but the rows do not.
        return isHead ? QString() : m_searchText;
    default:
        return {};
    }
}

Qt::ItemFlags LocationsModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // Headers are clickable (fold) but never selected.
    if (isHeader(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> LocationsModel::roleNames() const
{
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

std::optional<ZQNetworkItem> LocationsModel::item(int row) const
{
    const std::optional<Row> at = rowAt(row);
    if (!at)
        return std::nullopt;
    return itemOf(*at);
}

bool LocationsModel::isHeader(int row) const
{
    // A row outside the list counts as no header.
    const std::optional<Row> at = rowAt(row);
    return at && at->network < 0;
}

double LocationsModel::rowHeight(int row) const
{
    const std::optional<Row> at = rowAt(row);
    if (!at)
        return 0.0;
    return at->network < 0 ? headerRowHeight : locationRowHeight;
}

void LocationsModel::resetBlocks(QList<Block> built)
{
    // Blocks and row count change together inside the reset, so no view meets the count of one
    // layout with the rows of another.
    beginResetModel();
    m_blocks = std::move(built);
    m_blocksBuilt = true;
    m_rowCount = rowsIn(m_blocks);
    endResetModel();
}

void LocationsModel::refreshRows()
{
    resetBlocks(buildBlocks());
}

// Compares with the text being walked, if there is one, since that is where the model is heading.
// Blanks at the ends do not count: "ber " after "ber" changes nothing.
bool LocationsModel::search(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == (m_walk ? m_walkSearchText : m_searchText))
        return false;
    // Passing the walk's list keeps a newly arrived list from being lost when the text changes
    // before it is shown.
    return bringRowsTo(m_walk ? m_walkLocations : m_locations, trimmed);
}

// Follows the rows: folded favourites are missing, and a network shown in two sections comes
// twice.
QList<ZQNetworkItem> LocationsModel::shownNetworks() const
{
    QList<ZQNetworkItem> out;
    forEachLocationRow([&](int, const Row &row) {
        out.append(itemOf(row));
        return true;
    });
    return out;
}

// During a search the new fold is stored but not seen until the text is cleared.
void LocationsModel::toggleCollapse()
{
    m_collapsed = !m_collapsed;
    refreshRows();
}

// Gives the topmost row, so an open Quick Access wins over the network's own section; -1 also when
// the search has filtered the network out.
int LocationsModel::currentNetworkRow() const
{
    if (m_currentNetworkId.isEmpty())
        return -1;
    int found = -1;
    forEachLocationRow([&](int at, const Row &row) {
        if (itemOf(row).id != m_currentNetworkId)
            return true;
        found = at;
        return false;
    });
    return found;
}
