#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DaemonModel;

// The rows of the locations list over the daemon's networks model: a "Quick Access" section
// (favourites, collapsible), then "Private Networks" and "Shared Networks"; each non-empty section
// starts with a header row. A search keeps the locations whose title, name or region contains the
// text (case-insensitive) and shows the collapsed section open.
// A section reads its locations from the list's own public and private lists (derived on the
// link's thread), and is a header and a run of positions in them: with no search the run is the
// whole list and nothing is walked or copied when a list arrives. The sections are laid out on
// first use after each reset (a new list, a search, a fold).
// The matches of the last few search texts are kept for the list: a longer text searches only
// the matches of a text it contains, and going back to a text reuses its matches.
// A search that must read many locations (a new list under a search, a first letter over a long
// list) reads them on a worker thread; the rows shown stay as they were until the matches are in,
// then change in one reset. A later list or text supersedes a walk still running.
// GUI thread only.
class LocationsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr double headerRowHeight = 28.0;
    static constexpr double locationRowHeight = 40.0;
    // A search that reads at least this many locations reads them on a worker thread.
    static constexpr int walkAsideFrom = 20000;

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

    explicit LocationsModel(QObject *parent = nullptr);
    // Follows the daemon's locations, current location and connection state.
    explicit LocationsModel(DaemonModel &daemon, QObject *parent = nullptr);
    ~LocationsModel() override;

    // A new list resets the rows; search, fold and current location stay. A list with the same
    // locations and favourites (other recent ones) changes no row. Under a search that
    // must read many locations the rows change when the walk is done (walkApplied).
    void setLocations(std::shared_ptr<const ZQNetworksModel> locations);
    // The list the rows show.
    const std::shared_ptr<const ZQNetworksModel> &locations() const { return m_locations; }
    // A walk for a newer list or search text runs; the rows are the ones before it.
    bool isWalking() const { return m_walk != nullptr; }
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
    // False too while the text's matches are walked for: walkApplied follows.
    bool search(const QString &text);
    // The text the rows show the matches of.
    const QString &searchText() const { return m_searchText; }
    QList<ZQNetworkItem> shownNetworks() const;
    bool isSectionCollapsed() const { return m_collapsed; }
    void toggleCollapse();
    int currentNetworkRow() const; // negative when the current network is not among the rows

Q_SIGNALS:
    // A walk's rows are in: newList when they came with a new list, else a new search text over
    // the same list; rowsChanged false when only HighlightRole changed.
    void walkApplied(bool newList, bool rowsChanged);

private:
    // A row: its section and the position in the section's locations (-1: the header).
    struct Row
    {
        Section section = Section::quickAccess;
        int network = -1;
    };
    // A non-empty section as laid out: its header at firstRow, then its locations unless folded.
    struct Block
    {
        Section section = Section::quickAccess;
        int firstRow = 0;
        int count = 0;     // rows, the header included
        bool all = false;  // every location of the section, in order
        QList<int> picked; // else these positions, in order
        friend bool operator==(const Block &, const Block &) = default;
    };
    // The locations (positions in the private and in the shared list) that match a search text.
    struct Matches
    {
        QString text;
        QList<int> privateRows;
        QList<int> sharedRows;
    };
    static constexpr int kKeptMatches = 8;

    const QList<Block> &blocks() const;
    QList<Block> buildBlocks() const;
    static int rowsIn(const QList<Block> &blocks);
    std::optional<Row> rowAt(int row) const;
    const QList<ZQNetworkItem> &sectionItems(Section section) const { return m_sectionItems[int(section)]; }
    const Matches &matchesOf(const QString &text) const;
    // The kept matches a search of text starts from: its own, else those of the longest kept text
    // it contains; none when it reads the whole list.
    const Matches *keptMatchesFor(const QString &text) const;
    void keep(Matches found) const;
    // The locations of privates and shared that match text, read among the positions of among
    // when given; stops early (with no matches) when stop() turns true.
    template <typename Stop>
    static Matches findMatches(const QList<ZQNetworkItem> &privates, const QList<ZQNetworkItem> &shared,
                               const QString &text, const Matches *among, Stop stop);
    static bool matches(const ZQNetworkItem &item, const QString &text);
    // Brings the rows to list and text: at once when few locations are read, else by a walk.
    // True when the rows changed at once.
    bool bringRowsTo(std::shared_ptr<const ZQNetworksModel> list, const QString &text);
    // Shows list and text; found: the text's matches in list, when walked for.
    bool show(std::shared_ptr<const ZQNetworksModel> list, const QString &text, std::optional<Matches> found);
    // The sections' locations from the list shown.
    void takeSections();
    void startWalk(std::shared_ptr<const ZQNetworksModel> list, const QString &text,
                   std::optional<Matches> among);
    void stopWalk();
    const ZQNetworkItem &itemOf(const Row &row) const;
    RowStatus statusOf(const Row &row) const;
    void resetBlocks(QList<Block> blocks);
    // Each row of a location (not a header), in order, until visit returns false.
    template <typename Visit> void forEachLocationRow(Visit visit) const;
    void rowsOfChanged(const QString &id); // the current-location roles of the rows of id

    std::shared_ptr<const ZQNetworksModel> m_locations;
    QList<ZQNetworkItem> m_sectionItems[3]; // favourites, private, shared: shared with the list
    QString m_searchText;
    QString m_currentNetworkId;
    XQVPNConnectionState m_connectionState = XQVPNConnectionState::disconnected;
    bool m_collapsed = false;
    mutable QList<Block> m_blocks;
    mutable bool m_blocksBuilt = false;
    mutable int m_rowCount = 0;       // of the laid-out sections
    mutable QList<Matches> m_matches; // most recent last; dropped with the list
    ZQNetworkItem m_headers[3];
    // The walk running, for this list and text; a superseded walk's watcher is deleted, so its
    // result is never delivered.
    QFutureWatcher<Matches> *m_walk = nullptr;
    std::shared_ptr<const ZQNetworksModel> m_walkLocations;
    QString m_walkSearchText;
};
