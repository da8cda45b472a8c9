// One keystroke in the locations tab's search over 10,000 and 50,000 locations: the controller
// passes the text to the rows model (a search over every location), the page picks what it shows,
// the list lays its rows out again and paints what it shows (one frame of a 900 x 600 page).
// Keystrokes alternate between adding and removing a letter ("ber" <-> "berg"), so every one changes
// the rows. The figure to watch is CPU time per keystroke; a frame lasts 16 ms.
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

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
    }
    return std::make_shared<ZQNetworksModel>(list, favorites);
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
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);

    const QString texts[2] = {QStringLiteral("ber"), QStringLiteral("berg")};
    tab.searchTextDidChange(texts[1]);
    int shown = 0;
    int at = 0;
    for (auto _ : state) {
        tab.searchTextDidChange(texts[at]);
        at ^= 1;
        page->networksTableView()->layoutNow();
        page->render(&frame);
        shown = tab.networksModel().rowCount();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rows"] = shown;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same keystroke without the frame: what the search and the row layout cost alone.
void BM_SearchKeystrokeNoPaint(benchmark::State &state)
{
    DaemonModel model(daemonlink::DaemonLinkHub::shared());
    KestrovaMainWindowActions actions;
    NavigatorMainWindowRouting routing({});
    LocationsSubController tab(model, actions, routing, Scheduler::main(), linguaset::Localizer::shared());
    tab.networksListUpdated(*manyLocations(int(state.range(0))));
    auto *page = static_cast<LocationsPageView *>(tab.view());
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
BENCHMARK(BM_SearchKeystrokeNoPaint)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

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
    tab.networksListUpdated(*lists[1]);
    auto *page = static_cast<LocationsPageView *>(tab.view());
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    int at = 0;
    for (auto _ : state) {
        tab.networksListUpdated(*lists[at]);
        at ^= 1;
        page->networksTableView()->layoutNow();
        page->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListArrives)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
        state.ResumeTiming();
        auto *page = static_cast<LocationsPageView *>(tab->view());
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
BENCHMARK(BM_TabOpens)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
