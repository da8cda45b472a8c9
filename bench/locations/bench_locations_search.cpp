// What a long location list costs the GUI thread, over 10,000 to 100,000 locations; a frame lasts
// 16 ms.
// - A keystroke in the locations tab's search: the controller passes the text to the rows model,
//   the page picks what it shows, the list lays its rows out and paints one frame of a 900 x 600
//   page. The second argument picks the list's layout: 1 a batch of rows per event-loop turn (what
//   the list does), 0 every row in one pass (the list before). With batches the counter
//   "longest_turn_ms" is the longest event-loop turn that lays out the remaining rows.
// - The tray's menus and the quick-access window reading the lists of a new list: 0 walks and
//   copies the list per question (ZQNetworksModel before its index), 1 reads the index; and the
//   index's own cost, paid once per list on the link's thread.
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/locations/NetworkRowDelegate.h"
#include "ui/mainwindow/MainWindowRouting.h"
#include "ui/quickaccess/QAUIFlagImage.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/router/MenuControllerProtocol.h"

#include "before/LocationsModelBefore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

// Names like "Bergovia 1234" from a few syllables, with regions and a few flags, some private.
std::shared_ptr<ZQNetworksModel> manyLocations(int count)
{
    static const char *first[] = {"Ber", "Kar", "Lon", "Mad", "Par", "Ros", "Tal", "Vin", "Zor", "Ams"};
    static const char *second[] = {"g", "lin", "don", "rid", "is", "ta", "linn", "ko", "ava", "ter"};
    static const char *third[] = {"ovia",  "ham",   "stad",  "burg", "ville",
                                  "polis", "mouth", "field", "ia",   "dam"};
    QList<ZQNetworkItem> list;
    list.reserve(count);
    QStringList favorites;
    QStringList lastUsed;
    for (int i = 0; i < count; ++i) {
        ZQNetworkItem n;
        n.id = QStringLiteral("loc-%1").arg(i);
        n.name = QStringLiteral("%1%2%3 %4")
                     .arg(QLatin1String(first[i % 10]), QLatin1String(second[(i / 10) % 10]),
                          QLatin1String(third[(i / 100) % 10]))
                     .arg(i);
        n.displayName = n.name;
        n.isPrivate = i % 3 == 0;
        n.iconSource = QStringLiteral(":/flags/%1.svg").arg(QLatin1String(i % 2 ? "de" : "fr"));
        n.dnsFiltering = i % 4 == 0;
        n.splitTunneling = i % 5 == 0;
        XQVPNConfig config;
        config.identifier = n.id;
        config.gatewayLocation = QStringLiteral("Region %1").arg(i % 50);
        n.vpnConfig = config;
        list.append(n);
        if (i % 500 == 0)
            favorites.append(n.id);
        if (i % (count / 5) == 7)
            lastUsed.append(n.id);
    }
    return std::make_shared<ZQNetworksModel>(list, favorites, lastUsed);
}

// The GUI thread's CPU time, in ms: a turn's cost whatever else runs on the machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The list view's layout: batched (1) or one pass (0, the list before).
void useLayout(LocationsPageView *page, const benchmark::State &state)
{
    if (state.range(1) == 0)
        page->networksTableView()->setLayoutMode(QListView::SinglePass);
}

// Runs the event loop until a search's walk has brought its rows in and the list has laid out
// every row (a row not laid out has no rectangle); the longest turn, in ms.
double finishLayout(LocationsListView *list, const LocationsModel &rows)
{
    double longest = 0;
    QElapsedTimer clock;
    while (rows.isWalking()) {
        clock.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
    }
    const QModelIndex last = rows.index(rows.rowCount() - 1, 0);
    for (int turn = 0; turn < 100000 && last.isValid() && !list->visualRect(last).isValid(); ++turn) {
        clock.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// The timed part's end: lays out what fits and paints it; then, untimed, lets the list lay out
// the rest and returns the longest event-loop turn that took.
double paintThenFinish(benchmark::State &state, LocationsSubController &tab, LocationsPageView *page,
                       QImage &frame)
{
    page->networksTableView()->layoutNow();
    page->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
    state.PauseTiming();
    const double longest = finishLayout(page->networksTableView(), tab.networksModel());
    state.ResumeTiming();
    return longest;
}

void BM_SearchKeystroke(benchmark::State &state)
{
    const int count = int(state.range(0));
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    LocationsSubController tab(model, actions, routing, Scheduler::main(), linguaset::Localizer::shared());
    tab.networksListUpdated(*manyLocations(count));
    LocationsPageView *page = tab.pageView() ? tab.pageView() : static_cast<LocationsPageView *>(tab.view());
    useLayout(page, state);
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);

    const QString texts[2] = {QStringLiteral("ber"), QStringLiteral("berg")};
    tab.searchTextDidChange(texts[1]);
    int shown = 0;
    int at = 0;
    double longest = 0;
    for (auto _ : state) {
        tab.searchTextDidChange(texts[at]);
        at ^= 1;
        longest = std::max(longest, paintThenFinish(state, tab, page, frame));
        shown = tab.networksModel().rowCount();
    }
    state.counters["rows"] = shown;
    state.counters["longest_turn_ms"] = longest;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchKeystroke)->ArgsProduct({{10000, 50000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The first letter typed over a list: no earlier search of the list to start from.
void BM_FirstKeystroke(benchmark::State &state)
{
    const auto list = manyLocations(int(state.range(0)));
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    LocationsSubController tab(model, actions, routing, Scheduler::main(), linguaset::Localizer::shared());
    auto *page = static_cast<LocationsPageView *>(tab.view());
    useLayout(page, state);
    page->resize(900, 600);
    page->show();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tab.searchTextDidChange(QString());
        tab.networksListUpdated(*list);
        page->networksTableView()->layoutNow();
        finishLayout(page->networksTableView(), tab.networksModel());
        state.ResumeTiming();
        tab.searchTextDidChange(QStringLiteral("b"));
        longest = std::max(longest, paintThenFinish(state, tab, page, frame));
    }
    state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_FirstKeystroke)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The same keystroke without the frame: what the search and the row layout cost alone.
void BM_SearchKeystrokeNoPaint(benchmark::State &state)
{
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    LocationsSubController tab(model, actions, routing, Scheduler::main(), linguaset::Localizer::shared());
    tab.networksListUpdated(*manyLocations(int(state.range(0))));
    auto *page = static_cast<LocationsPageView *>(tab.view());
    useLayout(page, state);
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    const QString texts[2] = {QStringLiteral("ber"), QStringLiteral("berg")};
    int at = 0;
    for (auto _ : state) {
        tab.searchTextDidChange(texts[at]);
        at ^= 1;
        page->networksTableView()->layoutNow();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchKeystrokeNoPaint)->ArgsProduct({{10000, 50000}, {0, 1}})->Unit(benchmark::kMillisecond);

// A new list arrives while the tab is shown: the rows model resets over it, the list lays its
// rows out again and paints one frame. Alternates two lists so each one is new.
void BM_ListArrives(benchmark::State &state)
{
    const int count = int(state.range(0));
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    LocationsSubController tab(model, actions, routing, Scheduler::main(), linguaset::Localizer::shared());
    const std::shared_ptr<ZQNetworksModel> lists[2] = {manyLocations(count), manyLocations(count - 1)};
    // Indexed where the link's thread indexes a list.
    for (const auto &list : lists)
        list->buildIndex();
    tab.networksListUpdated(*lists[1]);
    auto *page = static_cast<LocationsPageView *>(tab.view());
    useLayout(page, state);
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    int at = 0;
    double longest = 0;
    for (auto _ : state) {
        tab.networksListUpdated(*lists[at]);
        at ^= 1;
        longest = std::max(longest, paintThenFinish(state, tab, page, frame));
    }
    state.counters["longest_turn_ms"] = longest;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListArrives)->ArgsProduct({{50000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// A new list reaches the shown list as in the application: the state model announces it, then the
// router hands the same list on, and the list's page reads the row count; under a search the rows
// model may read the list's matches on a worker and bring the rows in on a later turn. Then the
// list lays its first rows out and paints one frame. The list's index is built beforehand, as the
// link's thread does. 0 is the rows model before (a walk and a row entry per location on every
// reset, a reset per announcement), 1 the rows model now. The timed part is the GUI thread's
// work until the frame; "longest_turn_cpu_ms": the GUI thread's CPU time in its longest turn
// from the list's arrival until every row is laid out (the turn the list arrives in, those until
// the walk's rows are in, the first frame, the later layout turns).
bool walking(const LocationsModel &rows)
{
    return rows.isWalking();
}

bool walking(const LocationsModelBefore &)
{
    return false;
}

// Runs change, then the event loop until the rows are in, the first frame is painted and every
// row is laid out; the longest turn's CPU time, in ms.
template <typename Model, typename Change>
double rowsChange(Model &rows, LocationsListView &list, Change change, QImage &frame, benchmark::State &state)
{
    double start = threadCpuMs();
    change();
    (void)rows.rowCount();
    double longest = threadCpuMs() - start;
    while (walking(rows)) {
        start = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!walking(rows))
            (void)rows.rowCount();
        longest = std::max(longest, threadCpuMs() - start);
    }
    start = threadCpuMs();
    list.layoutNow();
    list.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
    longest = std::max(longest, threadCpuMs() - start);
    state.PauseTiming();
    const QModelIndex last = rows.index(rows.rowCount() - 1, 0);
    for (int turn = 0; turn < 100000 && last.isValid() && !list.visualRect(last).isValid(); ++turn) {
        start = threadCpuMs();
        QCoreApplication::processEvents();
        longest = std::max(longest, threadCpuMs() - start);
    }
    state.ResumeTiming();
    return longest;
}

template <typename Model>
double listArrives(Model &rows, LocationsListView &list, const ZQNetworksModel &next, QImage &frame,
                   benchmark::State &state)
{
    return rowsChange(
        rows, list,
        [&] {
            rows.setLocations(std::make_shared<const ZQNetworksModel>(next));
            rows.setLocations(std::make_shared<const ZQNetworksModel>(next));
        },
        frame, state);
}

void BM_NewListInTheShownList(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::shared_ptr<ZQNetworksModel> lists[2] = {manyLocations(count), manyLocations(count - 1)};
    for (const auto &list : lists)
        list->buildIndex();
    NetworkRowDelegate::Environment environment;
    environment.connectionState = [] { return XQVPNConnectionState::disconnected; };
    environment.alwaysOn = [] { return false; };
    LocationsListView list(new NetworkRowDelegate(linguaset::Localizer::shared(), environment));
    LocationsModel now;
    LocationsModelBefore before;
    const bool old = state.range(1) == 0;
    if (old)
        list.setModel(&before);
    else
        list.setModel(&now);
    // The third argument: 1 with a search in force ("ber"), whose matches the new list needs.
    if (state.range(2) == 1) {
        now.search(QStringLiteral("ber"));
        before.search(QStringLiteral("ber"));
    }
    list.resize(852, 500);
    list.show();
    QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
    int at = 0;
    double longest = 0;
    for (auto _ : state) {
        const double turn = old ? listArrives(before, list, *lists[at], frame, state)
                                : listArrives(now, list, *lists[at], frame, state);
        longest = std::max(longest, turn);
        at ^= 1;
    }
    state.counters["longest_turn_cpu_ms"] = longest;
}
BENCHMARK(BM_NewListInTheShownList)
    ->ArgsProduct({{50000, 100000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first letter typed over a shown list of 100,000: no earlier search to start from. 0 the rows
// model before, 1 now; the counter as above.
void BM_FirstLetterInTheShownList(benchmark::State &state)
{
    // Two lists in turn, so that no search of the shown list is kept from the run before.
    const int count = int(state.range(0));
    const std::shared_ptr<ZQNetworksModel> lists[2] = {manyLocations(count), manyLocations(count - 1)};
    for (const auto &list : lists)
        list->buildIndex();
    NetworkRowDelegate::Environment environment;
    environment.connectionState = [] { return XQVPNConnectionState::disconnected; };
    environment.alwaysOn = [] { return false; };
    LocationsListView view(new NetworkRowDelegate(linguaset::Localizer::shared(), environment));
    LocationsModel now;
    LocationsModelBefore before;
    const bool old = state.range(1) == 0;
    if (old)
        view.setModel(&before);
    else
        view.setModel(&now);
    view.resize(852, 500);
    view.show();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    int at = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (old) {
            before.search(QString());
            before.setLocations(lists[at]);
        } else {
            now.search(QString());
            now.setLocations(lists[at]);
        }
        at ^= 1;
        view.layoutNow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const double turn = old ? rowsChange(
                                      before, view, [&] { before.search(QStringLiteral("b")); }, frame, state)
                                : rowsChange(
                                      now, view, [&] { now.search(QStringLiteral("b")); }, frame, state);
        longest = std::max(longest, turn);
    }
    state.counters["longest_turn_cpu_ms"] = longest;
}
BENCHMARK(BM_FirstLetterInTheShownList)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The Locations tab opens over a list that is already there: its view is built, laid out and
// painted once.
void BM_TabOpens(benchmark::State &state)
{
    const auto list = manyLocations(int(state.range(0)));
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    for (auto _ : state) {
        state.PauseTiming();
        auto tab = std::make_unique<LocationsSubController>(model, actions, routing, Scheduler::main(),
                                                            linguaset::Localizer::shared());
        tab->networksListUpdated(*list);
        auto *page = static_cast<LocationsPageView *>(tab->view());
        useLayout(page, state);
        state.ResumeTiming();
        page->resize(900, 600);
        tab->viewWillAppear();
        page->show();
        page->networksTableView()->layoutNow();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabOpens)->ArgsProduct({{50000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// What the tray's two menus and the quick-access window ask of each new list: the public,
// private, favourite and recent lists and whether each kind has any.
namespace old {

// ZQNetworksModel's answers before its index: a walk and a copy per question.
QList<ZQNetworkItem> ofKind(const ZQNetworksModel &model, bool isPrivate)
{
    QList<ZQNetworkItem> out;
    for (const ZQNetworkItem &n : model.allNetworks()) {
        if (n.isPrivate == isPrivate && !n.isHeader)
            out.append(n);
    }
    return out;
}

QList<ZQNetworkItem> byIds(const ZQNetworksModel &model, const QStringList &ids)
{
    QList<ZQNetworkItem> out;
    for (const QString &id : ids) {
        for (const ZQNetworkItem &n : *model.networks()) {
            if (n.id == id && !n.isHeader) {
                out.append(n);
                break;
            }
        }
    }
    return out;
}

} // namespace old

void BM_MenuListsOfNewList(benchmark::State &state)
{
    const auto list = manyLocations(int(state.range(0)));
    const bool before = state.range(1) == 0;
    for (auto _ : state) {
        qsizetype read = 0;
        // Two tray menus, then the quick-access window's checks.
        for (int menu = 0; menu < 2; ++menu) {
            if (before) {
                read += old::ofKind(*list, false).size() + old::ofKind(*list, true).size();
                read += old::byIds(*list, list->favoriteIds()).size();
                read += old::byIds(*list, list->lastUsedIds()).size();
            } else {
                read += list->publicNetworks().size() + list->privateNetworks().size();
                read += list->favoriteNetworks().size() + list->lastUsedNetworks().size();
            }
        }
        read += before ? !old::ofKind(*list, false).isEmpty() + !old::ofKind(*list, true).isEmpty()
                       : list->hasPublicNetworks() + list->hasPrivateNetworks();
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_MenuListsOfNewList)->ArgsProduct({{50000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The index a new list gets once, where it is decoded (the link's thread): the public and
// private lists and the id lookup.
void BM_IndexOfNewList(benchmark::State &state)
{
    const auto list = manyLocations(int(state.range(0)));
    for (auto _ : state) {
        const ZQNetworksModel fresh(list->networks(), list->favoriteIds(), list->lastUsedIds());
        fresh.buildIndex();
        benchmark::DoNotOptimize(fresh.hasPublicNetworks());
    }
}
BENCHMARK(BM_IndexOfNewList)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The quick-access window's "Shared" submenu opens over a group's list: its rows are set, the
// window sized and painted once. 0 makes a row per location (the submenu before), 1 makes only
// the rows drawn.
class GroupLists : public MenuControllerDataSource
{
public:
    explicit GroupLists(std::shared_ptr<ZQNetworksModel> list) : m_list(std::move(list)) {}
    bool isAppInUserAgentMode() const override { return false; }
    bool isDisconnectEnabled() const override { return true; }
    bool isInForcedUpgradeState() const override { return false; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return std::nullopt; }
    QList<ZQNetworkItem> publicLocations() const override { return m_list->publicNetworks(); }
    QList<ZQNetworkItem> privateLocations() const override { return m_list->privateNetworks(); }
    QList<ZQNetworkItem> favoriteLocations() const override { return m_list->favoriteNetworks(); }
    QList<ZQNetworkItem> lastUsedLocations() const override { return m_list->lastUsedNetworks(); }

private:
    std::shared_ptr<ZQNetworksModel> m_list;
};

namespace old {

// The submenu's rows before: one made per location when the submenu opens.
void setEveryRow(QAUINetworksSubViewController &submenu, const QList<ZQNetworkItem> &shown)
{
    QList<QAUIRowListModel::Row> rows;
    rows.reserve(shown.size());
    for (const ZQNetworkItem &network : shown) {
        const QString title = network.title().trimmed().isEmpty() ? network.id : network.title();
        rows.append({title, qauiflag::image(network.iconSource), network.id});
    }
    submenu.networksTableView()->rowModel()->setRows(std::move(rows));
}

} // namespace old

void BM_SharedSubmenuOpens(benchmark::State &state)
{
    const auto list = manyLocations(int(state.range(0)));
    list->buildIndex();
    const bool before = state.range(1) == 0;
    GroupLists lists(list);
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *submenu = new QAUINetworksSubViewController(ViewContext{linguaset::Localizer::shared()});
    layout->addWidget(submenu);
    submenu->setDataSource(&lists);
    host.show();
    QCoreApplication::processEvents();
    QImage frame(240, 320, QImage::Format_ARGB32_Premultiplied);
    int shown = 0;
    for (auto _ : state) {
        submenu->configure(QAUINetworkGroupsViewItem::sharedNetworks);
        if (before)
            old::setEveryRow(*submenu, lists.publicLocations());
        host.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        shown = submenu->networksTableView()->rowModel()->rowCount();
        // The next opening starts from an empty submenu, as a closed one is left.
        submenu->networksTableView()->rowModel()->setRows({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_SharedSubmenuOpens)->ArgsProduct({{50000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
