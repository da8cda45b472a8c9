// The locations list's rows: sections, fold, search, roles, and following the daemon model.
#include "platform/daemonlink/DaemonLinkHub.h"
#include "states/DaemonModel.h"
#include "ui/models/LocationsModel.h"

#include "support/LocationFixtures.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThreadPool>

#include <QTest>

namespace {

// Leaves out the region unless a case needs one, so tests that match by name alone stay short;
// everything else about the item comes from makeLocation.
ZQNetworkItem loc(const QString &id, const QString &name, bool isPrivate, const QString &region = {})
{
    return makeLocation(id, name, isPrivate, region);
}

// Office (private), Berlin/Germany and Paris/France (shared); Paris is a favourite.
std::shared_ptr<const ZQNetworksModel> sample(QStringList favorites = {QStringLiteral("s2")})
{
    return std::make_shared<ZQNetworksModel>(
        QList<ZQNetworkItem>{
            loc(QStringLiteral("p1"), QStringLiteral("Office"), true),
            loc(QStringLiteral("s1"), QStringLiteral("Berlin"), false, QStringLiteral("Germany")),
            loc(QStringLiteral("s2"), QStringLiteral("Paris"), false, QStringLiteral("France"))},
        favorites);
}

// Headers are marked with '#'.
QStringList rowNames(const LocationsModel &m)
{
    // Rows are read through index() and data(), as a view would read them, so the resulting list
    // checks row order, header flags and display text together. An empty model gives an empty
    // list.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex i = m.index(r, 0);
        out.append((i.data(LocationsModel::IsHeaderRole).toBool() ? QStringLiteral("#") : QString()) +
                   i.data(Qt::DisplayRole).toString());
    }
    return out;
}

// Builds a throwaway model with no search and no fold, so the result is the plain row layout of
// the list. A null list gives no rows.
QStringList rowNamesOf(const std::shared_ptr<const ZQNetworksModel> &list)
{
    LocationsModel m;
    m.setLocations(list);
    return rowNames(m);
}

// Enough locations that a search reads them on a worker: "<tag> City <i>", every third private,
// every thousandth a favourite.
std::shared_ptr<const ZQNetworksModel> longList(const QString &tag)
{
    QList<ZQNetworkItem> list;
    QStringList favorites;
    // The count is taken from the model's own threshold, so the list stays 300 entries above it if
    // that constant changes.
    const int count = LocationsModel::walkAsideFrom + 300;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // arg() binds to the literal and not to the joined string, so the tag is never scanned for
        // place markers. Tag "a" and index 0 give the id "a-0", which keeps ids of differently
        // tagged lists apart.
        const QString id = tag + QStringLiteral("-%1").arg(i);
        // The region is the same for every entry and does not contain "city", so the searches used
        // on these lists can match by name alone. expectedIds relies on this, as it looks at names
        // and not at regions.
        list.append(loc(id, tag + QStringLiteral(" City %1").arg(i), i % 3 == 0, QStringLiteral("Region")));
        if (i % 1000 == 0)
            favorites.append(id);
    }
    return std::make_shared<const ZQNetworksModel>(list, favorites);
}

// The ids a search of text shows over list, found the plain way: favourites, private, shared.
QStringList expectedIds(const std::shared_ptr<const ZQNetworksModel> &list, const QString &text)
{
    QStringList out;
    // The order of the three lists has to follow the order of the model's sections, because the
    // result is compared as a sequence. A favourite is found twice, once in the first list and
    // once in its own section.
    for (const auto &section : {list->favoriteNetworks(), list->privateNetworks(), list->publicNetworks()}) {
        for (const ZQNetworkItem &n : section) {
            // An empty text is contained in every name, so a cleared search yields all locations.
            if (n.name.contains(text, Qt::CaseInsensitive))
                out.append(n.id);
        }
    }
    return out;
}

// Headers are not part of shownNetworks(), so this compares directly with expectedIds. Ids are
// used instead of names because they also tell equal looking entries of two lists apart.
QStringList shownIds(const LocationsModel &m)
{
    QStringList out;
    for (const ZQNetworkItem &n : m.shownNetworks())
        out.append(n.id);
    return out;
}

// Pairs a model with Qt's consistency checker, which listens to its signals and turns a broken
// model contract into a test failure. The member order matters: the tester takes the model's
// address, so the model must be constructed first and destroyed last.
struct Tested
{
    LocationsModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot named with the suffix _data first to
// fill its table. Most tests drive a LocationsModel directly through setLocations, search and
// toggleCollapse, then compare its rows, roles and signals with expected values. One feeds it
// through a DaemonModel's signals instead. The tests with long lists also cover the walks on the
// global thread pool, whose results reach the model through the event loop.
class TestLocationsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<std::shared_ptr<const ZQNetworksModel>>("list");
        QTest::addColumn<bool>("collapse");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        // The '#' matches the mark that rowNames puts before headers, so a location that happened
        // to carry a section's title could not pass for its header.
        const QString quick = QStringLiteral("#Quick Access");
        const QString priv = QStringLiteral("#Private Networks");
        const QString shared = QStringLiteral("#Shared Networks");
        const QString office = QStringLiteral("Office"), berlin = QStringLiteral("Berlin"),
                      paris = QStringLiteral("Paris");

        // A null pointer, a default constructed model and a model holding an empty list are three
        // different inputs, and all of them have to give no rows, not even headers.
        QTest::newRow("no list yet") << std::shared_ptr<const ZQNetworksModel>() << false << QString()
                                     << QStringList();
        QTest::newRow("list not delivered")
            << std::make_shared<const ZQNetworksModel>() << false << QString() << QStringList();
        QTest::newRow("empty list") << std::make_shared<const ZQNetworksModel>(QList<ZQNetworkItem>{})
                                    << false << QString() << QStringList();
        // Paris is expected twice: a favourite is repeated in Quick Access and stays in its own
        // section.
        QTest::newRow("all sections") << sample() << false << QString()
                                      << QStringList{quick, paris, priv, office, shared, berlin, paris};
        // Quick Access follows the order of the favourite ids, not that of the list: Berlin comes
        // before Office here although Office is first in the list. The id "gone" has no location
        // and leaves no gap.
        QTest::newRow("unknown favourites skipped")
            << sample({QStringLiteral("gone"), QStringLiteral("s1"), QStringLiteral("p1")}) << false
            << QString() << QStringList{quick, berlin, office, priv, office, shared, berlin, paris};
        // The explicit empty list replaces the default argument, which would make Paris a
        // favourite.
        QTest::newRow("no favourites: no quick access")
            << sample({}) << false << QString() << QStringList{priv, office, shared, berlin, paris};
        // Folding removes the favourites' rows but keeps their header; the other sections are
        // untouched.
        QTest::newRow("folded quick access")
            << sample() << true << QString() << QStringList{quick, priv, office, shared, berlin, paris};
        // "germ" is in no name and matches Berlin through its region Germany. Sections without a
        // match lose their header too.
        QTest::newRow("search by region, any case")
            << sample() << false << QStringLiteral("germ") << QStringList{shared, berlin};
        QTest::newRow("search opens the fold")
            << sample() << true << QStringLiteral("PAR") << QStringList{quick, paris, shared, paris};
        QTest::newRow("search trimmed")
            << sample() << false << QStringLiteral("  office\n") << QStringList{priv, office};
        QTest::newRow("search without match")
            << sample() << false << QStringLiteral("nothing") << QStringList();
        QTest::newRow("headers in the daemon's list are not locations")
            << std::make_shared<const ZQNetworksModel>(QList<ZQNetworkItem>{
                   [] {
                       ZQNetworkItem h = loc(QStringLiteral("h"), QStringLiteral("Header"), false);
                       // The entry would otherwise be listed as a shared location, since it is not
                       // private; the flag alone has to keep it out of the rows.
                       h.isHeader = true;
                       return h;
                   }(),
                   loc(QStringLiteral("s1"), QStringLiteral("Berlin"), false)})
            << false << QString() << QStringList{shared, berlin};
    }

    void rows()
    {
        QFETCH(std::shared_ptr<const ZQNetworksModel>, list);
        QFETCH(bool, collapse);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);

        Tested t;
        t.model.setLocations(list);
        // The fold is set before the search, so the table can show that a search displays folded
        // favourites.
        if (collapse)
            t.model.toggleCollapse();
        t.model.search(search);
        QCOMPARE(rowNames(t.model), expected);
        // A search opens the section for display only. The stored fold must survive it, as in the
        // "PAR" case, where Paris is shown under Quick Access while this still returns true.
        QCOMPARE(t.model.isSectionCollapsed(), collapse);

        // Counts the location rows while checking that the direct accessors and the roles agree on
        // each row. The count is then held against shownNetworks(), which must leave headers out.
        int locations = 0;
        for (int r = 0; r < t.model.rowCount(); ++r) {
            const bool header = t.model.isHeader(r);
            locations += header ? 0 : 1;
            QCOMPARE(t.model.rowHeight(r),
                     header ? LocationsModel::headerRowHeight : LocationsModel::locationRowHeight);
            QCOMPARE(t.model.index(r, 0).data(LocationsModel::HeightRole).toDouble(), t.model.rowHeight(r));
            QCOMPARE(t.model.item(r)->isHeader, header);
            // Headers must not be selectable, or a selection could land on a row that stands for
            // no location.
            QCOMPARE(bool(t.model.flags(t.model.index(r, 0)) & Qt::ItemIsSelectable), !header);
        }
        QCOMPARE(t.model.shownNetworks().size(), locations);
        // The positions just outside the rows, -1 and rowCount(), are valid questions with
        // harmless answers: no height, no item, not a header. With an empty model both bounds are
        // tested around zero rows.
        QCOMPARE(t.model.rowHeight(-1), 0.0);
        QCOMPARE(t.model.rowHeight(t.model.rowCount()), 0.0);
        QVERIFY(!t.model.item(t.model.rowCount()));
        QVERIFY(!t.model.isHeader(-1));
    }

    // The return value of search() tells whether the set of rows changed, not whether the text
    // did. Changed rows mean a model reset, while a new text over the same rows means one
    // dataChanged for the highlight.
    void searchReportsChanges()
    {
        Tested t;
        t.model.setLocations(sample());
        // The spies are attached after the list is set, so its reset is not counted.
        QSignalSpy resets(&t.model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&t.model, &QAbstractItemModel::dataChanged);
        // Asks for a new index on every call, because a reset invalidates indexes obtained before
        // it.
        const auto highlight = [&](int row) {
            return t.model.index(row, 0).data(LocationsModel::HighlightRole);
        };
        QVERIFY(t.model.search(QStringLiteral("germ")));
        QCOMPARE(t.model.searchText(), QStringLiteral("germ"));
        const int shown = t.model.rowCount();
        QVERIFY(shown > 1);
        QCOMPARE(highlight(0).toString(), QString()); // the header stresses nothing
        QCOMPARE(highlight(shown - 1).toString(), QStringLiteral("germ"));
        QVERIFY(!t.model.search(QStringLiteral(" germ "))); // same text after trimming
        QCOMPARE(changes.size(), 0);
        // Other text, same rows: no reset, but every row's stressed part is announced anew.
        QVERIFY(!t.model.search(QStringLiteral("GERMANY")));
        QCOMPARE(t.model.searchText(), QStringLiteral("GERMANY"));
        // Still the single reset from "germ". Both texts match Berlin alone, through Germany, so
        // header and location stay as they were.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changes.at(0).at(1).value<QModelIndex>().row(), shown - 1);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{LocationsModel::HighlightRole});
        // The highlight keeps the text as typed, in capitals, although matching ignores case.
        QCOMPARE(highlight(shown - 1).toString(), QStringLiteral("GERMANY"));
        QVERIFY(t.model.search(QString()));
        // All seven rows return: three headers, three locations and the second row of Paris.
        QCOMPARE(t.model.rowCount(), 7);
        QCOMPARE(resets.size(), 2);
    }

    void headerFoldRoles()
    {
        Tested t;
        t.model.setLocations(sample());
        // Row 0 is the Quick Access header and row 2 the Private Networks header, with the
        // favourite Paris between them. Folding moves the private header up to row 1, so row 2 is
        // asked about only while Quick Access is open.
        const auto header = [&](int row, int role) { return t.model.index(row, 0).data(role).toBool(); };
        QVERIFY(header(0, LocationsModel::IsCollapsibleRole));
        QVERIFY(!header(2, LocationsModel::IsCollapsibleRole));
        QVERIFY(!header(0, LocationsModel::IsCollapsedRole));
        t.model.toggleCollapse();
        QVERIFY(header(0, LocationsModel::IsCollapsedRole));
        // During a search every header is drawn open.
        QVERIFY(t.model.search(QStringLiteral("e"))); // every location matches
        // Office and Berlin match by name and Paris through its region France. Seven rows show
        // that the fold is ignored here, as without the search the folded list would have six.
        QCOMPARE(t.model.rowCount(), 7);
        QVERIFY(!header(0, LocationsModel::IsCollapsedRole));
        QVERIFY(!header(2, LocationsModel::IsCollapsedRole));
        QCOMPARE(t.model.index(0, 0).data(LocationsModel::SectionRole).value<LocationsModel::Section>(),
                 LocationsModel::Section::quickAccess);
        QCOMPARE(t.model.index(6, 0).data(LocationsModel::SectionRole).value<LocationsModel::Section>(),
                 LocationsModel::Section::sharedNetworks);
    }

    void locationRoles_data()
    {
        QTest::addColumn<bool>("splitTunneling");
        QTest::addColumn<int>("config"); // 0 none, 1 list off, 2 list on and empty, 3 list on with entries
        QTest::addColumn<bool>("shown");
        // The mark is expected when split tunnelling is on, unless a list is in use and has no
        // entries. A missing configuration or a list that is switched off does not hide it.
        QTest::newRow("off") << false << 0 << false;
        QTest::newRow("on, no configuration") << true << 0 << true;
        QTest::newRow("on, list off") << true << 1 << true;
        QTest::newRow("on, list on and empty") << true << 2 << false;
        QTest::newRow("on, list on with entries") << true << 3 << true;
    }

    void locationRoles()
    {
        QFETCH(bool, splitTunneling);
        QFETCH(int, config);
        QFETCH(bool, shown);

        // The location is private, so the model has the Private Networks header at row 0 and this
        // item at row 1.
        ZQNetworkItem n = loc(QStringLiteral("s1"), QStringLiteral("Berlin"), true);
        // Differs from the name on purpose, to show that the display role prefers the display
        // name.
        n.displayName = QStringLiteral("Berlin 1");
        n.iconSource = QStringLiteral(":/flags/de.svg");
        n.splitTunneling = splitTunneling;
        n.dnsFiltering = true;
        if (config > 0) {
            n.vpnConfig = XQVPNConfig();
            n.vpnConfig->gatewayLocation = QStringLiteral("Germany");
            // Configurations 2 and 3 both switch the list on; only 3 fills it, which separates "on
            // but empty" from "on with entries".
            n.vpnConfig->isSplitTunnelList = config >= 2;
            if (config == 3)
                n.vpnConfig->splitTunnelList = {QStringLiteral("10.0.0.0/8")};
        }
        Tested t;
        t.model.setLocations(std::make_shared<const ZQNetworksModel>(QList<ZQNetworkItem>{n}));
        const QModelIndex row = t.model.index(1, 0);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), QStringLiteral("Berlin 1"));
        QCOMPARE(row.data(LocationsModel::ItemRole).value<ZQNetworkItem>(), n);
        QCOMPARE(row.data(LocationsModel::IdRole).toString(), QStringLiteral("s1"));
        QVERIFY(row.data(LocationsModel::IsPrivateRole).toBool());
        // The region role is read from the configuration's gateway location, so it is empty when
        // there is no configuration.
        QCOMPARE(row.data(LocationsModel::RegionRole).toString(),
                 config > 0 ? QStringLiteral("Germany") : QString());
        QCOMPARE(row.data(LocationsModel::FlagSourceRole).toString(), QStringLiteral(":/flags/de.svg"));
        QCOMPARE(row.data(LocationsModel::SplitTunnelingRole).toBool(), shown);
        QVERIFY(row.data(LocationsModel::DnsFilteringRole).toBool());
        QVERIFY(!row.data(LocationsModel::PrivateDnsRole).toBool());
        QCOMPARE(row.data(Qt::SizeHintRole).toSize().height(), int(LocationsModel::locationRowHeight));
        QVERIFY(t.model.roleNames().contains(LocationsModel::StatusRole));
    }

    // The composition hands in the daemon model; a new list resets the rows, the current
    // location and the connection state update only the rows they touch.
    void followsTheDaemonModel()
    {
        // The hub is shared by the whole process, so it is reset before a model is built on it.
        daemonlink::DaemonLinkHub::shared().reset();
        DaemonModel daemon(daemonlink::DaemonLinkHub::shared());
        // Declared after the daemon model it is built from, so it is destroyed before it. The
        // tester in turn goes before the model it watches.
        LocationsModel model(daemon);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The signal takes a pointer to a non-const list while sample() returns a const one, hence
        // the cast.
        Q_EMIT daemon.locationsChanged(std::const_pointer_cast<ZQNetworksModel>(sample()));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.rowCount(), 7);
        // -1 stands for no row, here because no current location has been announced yet.
        QCOMPARE(model.currentNetworkRow(), -1);

        Q_EMIT daemon.currentLocationChanged(loc(QStringLiteral("s1"), QStringLiteral("Berlin"), false));
        // Rows count headers: Quick Access, Paris, Private Networks, Office and Shared Networks
        // take 0 to 4, so Berlin is at 5.
        QCOMPARE(model.currentNetworkRow(), 5);
        QCOMPARE(changes.size(), 1);
        // Taking the entry out also empties the spy, so the next count covers the connection state
        // change alone.
        QCOMPARE(changes.takeFirst().at(0).toModelIndex().row(), 5);
        QVERIFY(model.index(5, 0).data(LocationsModel::IsCurrentRole).toBool());
        // Being the current location is not enough for a status; it needs a connection state as
        // well.
        QCOMPARE(model.index(5, 0).data(LocationsModel::StatusRole).value<LocationsModel::RowStatus>(),
                 LocationsModel::RowStatus::none);

        Q_EMIT daemon.connectionStateChanged(XQVPNConnectionState::reconnecting);
        QCOMPARE(changes.size(), 1);
        // Reconnecting is shown to the user as connecting.
        QCOMPARE(model.index(5, 0).data(LocationsModel::StatusRole).value<LocationsModel::RowStatus>(),
                 LocationsModel::RowStatus::connecting);
        Q_EMIT daemon.connectionStateChanged(XQVPNConnectionState::connected);
        QCOMPARE(model.index(5, 0).data(LocationsModel::StatusRole).value<LocationsModel::RowStatus>(),
                 LocationsModel::RowStatus::connected);
        // The connection state belongs to the current location's rows; Paris is not current and
        // keeps no status.
        QCOMPARE(model.index(6, 0).data(LocationsModel::StatusRole).value<LocationsModel::RowStatus>(),
                 LocationsModel::RowStatus::none);
        changes.clear();

        // Moving to Paris touches the old row and both rows of Paris (favourite and shared).
        Q_EMIT daemon.currentLocationChanged(loc(QStringLiteral("s2"), QStringLiteral("Paris"), false));
        // The rows are 5, which loses the mark, and 1 and 6, which gain it. Announcing just the
        // first row of Paris would leave the shared one drawn in its old state.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(model.currentNetworkRow(), 1); // its first row: Quick Access
        QVERIFY(!model.index(5, 0).data(LocationsModel::IsCurrentRole).toBool());
        QVERIFY(model.index(6, 0).data(LocationsModel::IsCurrentRole).toBool());

        // A new list resets; search and fold stay in force.
        model.search(QStringLiteral("paris"));
        Q_EMIT daemon.locationsChanged(std::make_shared<ZQNetworksModel>(
            QList<ZQNetworkItem>{loc(QStringLiteral("s3"), QStringLiteral("Paris South"), false),
                                 loc(QStringLiteral("s4"), QStringLiteral("Rome"), false)}));
        // One reset for the first list, one for the search and one for this list, which is short
        // enough to be applied at once.
        QCOMPARE(resets.size(), 3);
        QCOMPARE(rowNames(model),
                 (QStringList{QStringLiteral("#Shared Networks"), QStringLiteral("Paris South")}));
        // The current location is still s2, which this list does not hold, so it has no row.
        QCOMPARE(model.currentNetworkRow(), -1);
        Q_EMIT daemon.locationsChanged(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }

    // The state model and the router both announce each new list: the same list again leaves the
    // rows (and the list's view) alone; any change in the locations or the favourites resets them.
    void announcedAgain_data()
    {
        QTest::addColumn<std::shared_ptr<const ZQNetworksModel>>("first");
        QTest::addColumn<std::shared_ptr<const ZQNetworksModel>>("again");
        QTest::addColumn<bool>("resets");
        QTest::addColumn<QStringList>("expected");
        const auto first = sample();
        const QStringList sampleRows = rowNamesOf(first);
        // Equality is decided by content: the same pointer, a copy and a separately built list all
        // count as unchanged. Resetting for them would disturb the view for nothing.
        QTest::newRow("the same object") << first << first << false << sampleRows;
        QTest::newRow("a copy sharing the list")
            << first << std::make_shared<const ZQNetworksModel>(*first) << false << sampleRows;
        QTest::newRow("equal, decoded anew") << first << sample() << false << sampleRows;
        QTest::newRow("other favourites") << first << sample({}) << true
                                          << QStringList{u"#Private Networks"_qs, u"Office"_qs,
                                                         u"#Shared Networks"_qs, u"Berlin"_qs, u"Paris"_qs};
        // This is a copy, so renaming an entry leaves the first list as it was.
        QList<ZQNetworkItem> renamed = *first->networks();
        // Both names change, as the rows show the display name. The id stays s2, so the favourite
        // still finds it and the new name appears in two sections.
        renamed[2].name = renamed[2].displayName = u"Paris Nord"_qs;
        QTest::newRow("a location renamed")
            << first << std::make_shared<const ZQNetworksModel>(renamed, first->favoriteIds()) << true
            << QStringList{u"#Quick Access"_qs,    u"Paris Nord"_qs, u"#Private Networks"_qs, u"Office"_qs,
                           u"#Shared Networks"_qs, u"Berlin"_qs,     u"Paris Nord"_qs};
        QTest::newRow("none") << first << std::shared_ptr<const ZQNetworksModel>() << true << QStringList();
    }

    void announcedAgain()
    {
        QFETCH(std::shared_ptr<const ZQNetworksModel>, first);
        QFETCH(std::shared_ptr<const ZQNetworksModel>, again);
        QFETCH(bool, resets);
        QFETCH(QStringList, expected);
        Tested t;
        t.model.setLocations(first);
        QCOMPARE(t.model.rowCount(), 7);
        // Attached after the first list is in place, so it counts what the second announcement
        // causes and nothing else.
        QSignalSpy reset(&t.model, &QAbstractItemModel::modelReset);
        t.model.setLocations(again);
        QCOMPARE(reset.size(), resets ? 1 : 0);
        QCOMPARE(rowNames(t.model), expected);
    }

    // Typing, deleting and retyping: every step shows what a fresh search of its text shows,
    // whichever earlier search the model starts from; a new list forgets the old one's matches.
    void typingMatchesAFreshSearch_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("typing on") << QStringList{u"b"_qs, u"be"_qs, u"ber"_qs, u"berl"_qs};
        // Going from "par" back to "pa" and "p" widens the search, so the matches of the longer
        // text must not be used as the starting point.
        QTest::newRow("back and again") << QStringList{u"pa"_qs, u"par"_qs, u"pa"_qs, u"p"_qs, u"par"_qs};
        QTest::newRow("case changes") << QStringList{u"ger"_qs, u"GERM"_qs, u"Germany"_qs, u"gE"_qs};
        // "r" lies inside "er" and "aris" without being their prefix, and "aris" does not contain
        // "erl", so the last step cannot narrow the matches of the step before it.
        QTest::newRow("text within, not a prefix") << QStringList{u"r"_qs, u"er"_qs, u"erl"_qs, u"aris"_qs};
        // "an" matches Germany and France, "ance" France alone and "ancex" nothing. The steps
        // after it must recover from the empty result.
        QTest::newRow("name, region, then neither")
            << QStringList{u"an"_qs, u"ance"_qs, u"ancex"_qs, u"an"_qs, u""_qs, u"o"_qs};
        // Ten different texts come before "a" returns, so its earlier matches may have been
        // dropped and have to be found again.
        QTest::newRow("more texts than kept")
            << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f"_qs,
                           u"g"_qs, u"h"_qs, u"i"_qs, u"r"_qs, u"a"_qs, u"ar"_qs};
    }

    void typingMatchesAFreshSearch()
    {
        QFETCH(QStringList, steps);
        Tested typed;
        typed.model.setLocations(sample());
        for (const QString &text : steps) {
            typed.model.search(text);
            // The reference model has no earlier searches to start from, so its rows are the plain
            // result of this text. Any wrong reuse of earlier matches shows as a difference.
            Tested fresh;
            fresh.model.setLocations(sample());
            fresh.model.search(text);
            QCOMPARE(rowNames(typed.model), rowNames(fresh.model));
        }
        // The same text over a new list reads the new list.
        const auto other = std::make_shared<const ZQNetworksModel>(QList<ZQNetworkItem>{
            loc(QStringLiteral("s9"), QStringLiteral("Parma"), false, QStringLiteral("Italy"))});
        // The search text stays in force over the new list. After "par", for example, Parma must
        // appear, while matches kept from the old list would still give Paris.
        typed.model.setLocations(other);
        Tested fresh;
        fresh.model.setLocations(other);
        fresh.model.search(typed.model.searchText());
        QCOMPARE(rowNames(typed.model), rowNames(fresh.model));
    }

    // A new list under a search, or a text that reads the whole long list, is walked on a worker:
    // the rows stay until the walk is done, then change in one reset; a later list or text
    // supersedes the walk, and a superseded walk's rows are never shown. Steps: a list's name
    // ("b" again is an equal copy of b), or "?" and a search text.
    void walksAside_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("walks"); // a walk runs after the steps
        QTest::addColumn<int>("resetsAtOnce");
        QTest::addColumn<QString>("list"); // the rows in the end: this list
        QTest::addColumn<QString>("text"); // and this text's matches
        QTest::addColumn<bool>("newList"); // walkApplied's flag
        QTest::newRow("a new list") << QStringList{u"b"_qs} << true << 0 << u"b"_qs << u"city 1"_qs << true;
        QTest::newRow("a later list supersedes")
            << QStringList{u"b"_qs, u"c"_qs} << true << 0 << u"c"_qs << u"city 1"_qs << true;
        QTest::newRow("a keystroke supersedes")
            << QStringList{u"b"_qs, u"?city 2"_qs} << true << 0 << u"b"_qs << u"city 2"_qs << true;
        QTest::newRow("the list announced again")
            << QStringList{u"b"_qs, u"b again"_qs} << true << 0 << u"b"_qs << u"city 1"_qs << true;
        QTest::newRow("the shown list again drops the walk")
            << QStringList{u"b"_qs, u"a"_qs} << false << 0 << u"a"_qs << u"city 1"_qs << false;
        // An empty text needs no matching, so list b is shown directly with one reset and its
        // pending walk is dropped.
        QTest::newRow("the search cleared: at once")
            << QStringList{u"b"_qs, u"?"_qs} << false << 1 << u"b"_qs << QString() << false;
        QTest::newRow("a short list: at once")
            << QStringList{u"short"_qs} << false << 1 << u"short"_qs << u"city 1"_qs << false;
        // "city 12" contains "city 1", so its matches are among those already found and no walk is
        // needed.
        QTest::newRow("a narrower text reads the kept matches at once")
            << QStringList{u"?city 12"_qs} << false << 1 << u"a"_qs << u"city 12"_qs << false;
        // "city 2" neither contains "city 1" nor is part of it, so the earlier matches do not
        // help.
        QTest::newRow("a text that reads the whole list")
            << QStringList{u"?city 2"_qs} << true << 0 << u"a"_qs << u"city 2"_qs << false;
        // The rows on screen already belong to "city 1", so going back to it drops the walk
        // without a reset.
        QTest::newRow("a keystroke superseded by the text before")
            << QStringList{u"?city 2"_qs, u"?city 1"_qs} << false << 0 << u"a"_qs << u"city 1"_qs << false;
    }

    void walksAside()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, walks);
        QFETCH(int, resetsAtOnce);
        QFETCH(QString, list);
        QFETCH(QString, text);
        QFETCH(bool, newList);
        // Static, so the long lists are built once for all cases and keep their addresses, which
        // the final comparison of pointers depends on.
        static const QHash<QString, std::shared_ptr<const ZQNetworksModel>> lists{
            {u"a"_qs, longList(u"a"_qs)},
            {u"b"_qs, longList(u"b"_qs)},
            {u"c"_qs, longList(u"c"_qs)},
            {u"short"_qs,
             std::make_shared<const ZQNetworksModel>(QList<ZQNetworkItem>{
                 loc(u"s-1"_qs, u"short City 1"_qs, false), loc(u"s-2"_qs, u"short City 2"_qs, false)})},
        };
        Tested t;
        t.model.setLocations(lists[u"a"_qs]);
        t.model.search(u"city 1"_qs);
        // Reading the whole long list for the first text already takes a walk. It must finish
        // before the spies are attached, or its reset would be counted with those of the steps.
        QVERIFY(t.model.isWalking());
        QTRY_VERIFY(!t.model.isWalking());
        const QStringList before = shownIds(t.model);
        QCOMPARE(before, expectedIds(lists[u"a"_qs], u"city 1"_qs));

        QSignalSpy resets(&t.model, &QAbstractItemModel::modelReset);
        QSignalSpy applied(&t.model, &LocationsModel::walkApplied);
        for (const QString &step : steps) {
            // The rest after '?' is the search text; a lone '?' gives an empty text and clears the
            // search.
            if (step.startsWith(u'?'))
                t.model.search(step.mid(1));
            else if (step == u"b again"_qs)
                t.model.setLocations(std::make_shared<const ZQNetworksModel>(*lists[u"b"_qs]));
            else
                t.model.setLocations(lists[step]);
        }
        // No events are processed between the steps and these checks, so a walk that finishes
        // early still cannot have changed the rows.
        QCOMPARE(t.model.isWalking(), walks);
        QCOMPARE(resets.size(), resetsAtOnce);
        if (walks) {
            // Until the walk is done the rows are the ones before, with their text.
            QCOMPARE(shownIds(t.model), before);
            // searchText() goes with the rows shown, not with the text last asked for, so that
            // highlight and rows agree during a walk.
            QCOMPARE(t.model.searchText(), u"city 1"_qs);
            // QTRY_VERIFY runs the event loop while it waits, which lets the worker's result be
            // delivered.
            QTRY_VERIFY(!t.model.isWalking());
            QCOMPARE(applied.size(), 1);
            QCOMPARE(applied.at(0).at(0).toBool(), newList);
            QCOMPARE(resets.size(), 1);
        }
        // Compares the pointers, not the contents. When b is announced again as an equal copy, the
        // model therefore has to keep the b it was given first.
        QCOMPARE(t.model.locations(), lists[list]);
        QCOMPARE(t.model.searchText(), text);
        QCOMPARE(shownIds(t.model), expectedIds(lists[list], text));
        // Nothing of a superseded walk arrives later.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(applied.size(), walks ? 1 : 0);
        QCOMPARE(resets.size(), walks ? 1 : resetsAtOnce);
    }

    // The model goes while its walk runs (the window closes): the walk's end finds nothing to
    // call, and a walk that already ended finds its result dropped.
    void destroyedWhileWalking_data()
    {
        QTest::addColumn<bool>("walkEnded");
        QTest::newRow("walk running") << false;
        QTest::newRow("walk ended, result not delivered") << true;
    }

    void destroyedWhileWalking()
    {
        QFETCH(bool, walkEnded);
        // Held by pointer so that it can be destroyed in the middle of the test, which Tested does
        // not allow.
        auto model = std::make_unique<LocationsModel>();
        model->setLocations(longList(u"a"_qs));
        model->search(u"city 1"_qs);
        QVERIFY(model->isWalking());
        // Waiting for the pool does not run the event loop, so the walk is over but its result has
        // not reached the model when the model goes.
        if (walkEnded)
            QThreadPool::globalInstance()->waitForDone();
        model.reset();
        // In the other case the worker may still be reading now. The test has no comparisons from
        // here on: it passes if the walk's end and its pending events go by without touching the
        // destroyed model.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // A large list builds in one pass; every location lands in its section, favourites once more.
    void tenThousandLocations()
    {
        QList<ZQNetworkItem> list;
        QStringList favorites;
        for (int i = 0; i < 10000; ++i) {
            list.append(loc(QStringLiteral("id-%1").arg(i), QStringLiteral("City %1").arg(i), i % 10 == 0,
                            QStringLiteral("Region %1").arg(i % 50)));
            // Every 200th entry gives 50 favourites, 0 to 9800. All are multiples of ten and so
            // private.
            if (i % 200 == 0)
                favorites.append(QStringLiteral("id-%1").arg(i));
        }
        Tested t;
        t.model.setLocations(std::make_shared<const ZQNetworksModel>(list, favorites));
        // Three headers, 10000 locations and 50 repeated favourites make 10053 rows.
        QCOMPARE(t.model.rowCount(), 3 + 10000 + favorites.size());
        QCOMPARE(t.model.shownNetworks().size(), 10000 + favorites.size());
        QCOMPARE(t.model.item(1)->id, QStringLiteral("id-0"));
        // Row 0 is the Quick Access header and 1 to 50 are favourites, so the private header is at
        // 51. The 1000 private locations fill 52 to 1051, the shared header is at 1052 and the
        // first shared location at 1053.
        QVERIFY(t.model.isHeader(1 + favorites.size()));
        QCOMPARE(t.model.item(2 + favorites.size())->id, QStringLiteral("id-0"));        // first private
        QCOMPARE(t.model.item(3 + favorites.size() + 1000)->id, QStringLiteral("id-1")); // first shared

        // 9999 is not a multiple of ten, so this is the last shared location and therefore the
        // last row.
        t.model.setCurrentNetworkId(QStringLiteral("id-9999"));
        QCOMPARE(t.model.currentNetworkRow(), t.model.rowCount() - 1);
        // The result is checked without waiting, so the test depends on 10000 locations being
        // searched at once and not on a worker.
        QVERIFY(t.model.search(QStringLiteral("region 7")));
        // Regions 7 and 70..79 do not exist (i % 50): only region 7.
        QCOMPARE(t.model.shownNetworks().size(), 200);
        QVERIFY(t.model.search(QString()));
        QCOMPARE(t.model.rowCount(), 3 + 10000 + favorites.size());
    }
};

// Runs the tests under a QCoreApplication, without a GUI but with the event loop that walk results
// need. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestLocationsModel)
#include "test_locations_model.moc"
