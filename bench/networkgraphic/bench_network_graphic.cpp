// Frames of the home tab's connection graphic painted offscreen: the busiest state (connecting:
// every animation running), the connected state and the hover growth (the hexagon changes shape
// on every frame), each as a whole frame; and the connected state's real frame, in which only the
// dots' areas are painted again, alone and through a shown window to the screen. Each iteration
// is one frame; the figures are frames per second and CPU time per frame. While the graphic is
// seen it is woken only on the frames that show a change (at most 60 a second): the wake rows
// count them.

#include "ui/mainwindow/home/network/MainNetworkView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

class ImmediateFlagLoader : public LocationFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override
    {
        completion(ResourceFlagLoader::flagImage(network.iconSource));
    }
};

std::unique_ptr<MainNetworkView> makeView(FlagAnimationType state, GraphicLayer::MediaClock tickClock = {})
{
    MainNetworkView::Environment environment;
    environment.tickClock = std::move(tickClock);
    environment.connectionState = [] { return XQVPNConnectionState::connected; };
    environment.flagLoader = std::make_shared<ImmediateFlagLoader>();
    auto view = std::make_unique<MainNetworkView>(environment);
    view->setupAppearance();
    view->refreshStateAppearance();
    ZQNetworkItem location;
    location.id = QStringLiteral("de");
    location.iconSource = QStringLiteral(":/flags/de.svg");
    view->updateNetworkIcon(location);
    QCoreApplication::processEvents();
    view->changeConnectionState(state);
    return view;
}

QImage canvas(qreal dpr)
{
    QImage image((QSizeF(NetworkGraphicScene::size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

void paintFrames(benchmark::State &state, FlagAnimationType graphicState)
{
    const qreal dpr = qreal(state.range(0));
    auto view = makeView(graphicState);
    QImage image = canvas(dpr);
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60;
        view->seekAnimations(time);
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ConnectingFrame(benchmark::State &state)
{
    paintFrames(state, FlagAnimationType::connecting);
}

void BM_ConnectedFrame(benchmark::State &state)
{
    paintFrames(state, FlagAnimationType::connected);
}

// What the connected state really repaints on each frame: the areas of the three connector dots.
void BM_ConnectedDotsFrame(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    auto view = makeView(FlagAnimationType::connected);
    QImage image = canvas(dpr);
    image.fill(Qt::transparent);
    QRegion dots;
    for (const GraphicLayer *dot :
         {&view->scene().topDot(), &view->scene().middleDot(), &view->scene().bottomDot()})
        dots += dot->paintBounds().toAlignedRect();
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60;
        view->seekAnimations(time);
        view->render(&image, dots.boundingRect().topLeft(), dots, QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One connected frame end to end in a shown window: the dots' areas painted through the window's
// backing store and put on the screen (under xcb: QT_QPA_PLATFORM=xcb with a display; offscreen
// the putting costs nothing). The view is its own window, so nothing else lies under the dots. The
// CPU time is the process's: the X connection's reading thread included.
void BM_ConnectedWindowFrame(benchmark::State &state)
{
    auto view = makeView(FlagAnimationType::connected);
    view->show();
    for (int i = 0; i < 100 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    view->repaint();
    QRegion dots;
    for (const GraphicLayer *dot :
         {&view->scene().topDot(), &view->scene().middleDot(), &view->scene().bottomDot()})
        dots += dot->paintBounds().toAlignedRect();
    double time = 0;
    for (auto _ : state) {
        time += 1.0 / 60;
        view->seekAnimations(time);
        view->repaint(dots);
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The 0.1 s hover growth: the hexagon's shape, and so the size of its glow, changes on every frame.
void BM_HoverGrowthFrame(benchmark::State &state)
{
    const qreal dpr = qreal(state.range(0));
    auto view = makeView(FlagAnimationType::connected);
    QImage image = canvas(dpr);
    QEnterEvent enter(QPointF(48, 48), QPointF(48, 48), QPointF(48, 48));
    QApplication::sendEvent(view->networkIconBgView(), &enter);
    LayerAnimator *growth = view->scene().iconHexagon()->animator(QStringLiteral("animation"));
    int frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % 6;
        growth->setCurrentTime(frame * 16 + 1);
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Of Qt's animation ticks (60 a second), how many ask for a paint: each iteration is one second
// of the state's animations; paints_per_s counts the layers' paint requests in it (a layer that
// painted on every tick would add 60). A layer asks once it moved by a quarter of a device pixel
// or its opacity by a level.
void paintedTicks(benchmark::State &state, FlagAnimationType graphicState)
{
    const qreal dpr = qreal(state.range(0));
    auto view = makeView(graphicState);
    for (GraphicLayer *layer : view->scene().layers()) {
        layer->setSuspended(true); // the benchmark moves the time
        layer->setPaintStep(0.25 / dpr);
    }
    int tick = 0;
    const int before = view->scene().paintedTickCount();
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i, ++tick) {
            for (GraphicLayer *layer : view->scene().layers()) {
                for (const QString &key : layer->animationKeys()) {
                    if (LayerAnimator *animator = layer->animator(key))
                        animator->setCurrentTime(tick * 1000 / 60);
                }
            }
        }
    }
    state.counters["paints_per_s"] =
        benchmark::Counter(double(view->scene().paintedTickCount() - before) / double(state.iterations()));
}

void BM_ConnectedPaintedTicks(benchmark::State &state)
{
    paintedTicks(state, FlagAnimationType::connected);
}

void BM_ConnectingPaintedTicks(benchmark::State &state)
{
    paintedTicks(state, FlagAnimationType::connecting);
}

// The graphic driven by its own wakes: each iteration is one second of the state's animations
// (the clock is the benchmark's); wakes_per_s counts the wakes of the thread in it (a tick on every
// frame would make 60), and the time is what deciding the wakes and the paint requests costs.
void sleepingWakes(benchmark::State &state, FlagAnimationType graphicState)
{
    const qreal dpr = qreal(state.range(0));
    double now = 100.0;
    auto view = makeView(graphicState, [&now] { return now; });
    NetworkGraphicScene &scene = view->scene();
    scene.setPaintStep(0.25 / dpr);
    scene.setSuspended(false);
    const int before = scene.wakeCount();
    for (auto _ : state) {
        const double end = now + 1;
        for (std::optional<double> next = scene.nextWake(now); next && *next <= end;
             next = scene.nextWake(now)) {
            now = *next;
            scene.wake();
        }
        now = end;
    }
    state.counters["wakes_per_s"] =
        benchmark::Counter(double(scene.wakeCount() - before) / double(state.iterations()));
}

void BM_ConnectedWakes(benchmark::State &state)
{
    sleepingWakes(state, FlagAnimationType::connected);
}

void BM_ConnectingWakes(benchmark::State &state)
{
    sleepingWakes(state, FlagAnimationType::connecting);
}

} // namespace

BENCHMARK(BM_ConnectedWakes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectingWakes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedPaintedTicks)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectingPaintedTicks)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectingFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedDotsFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConnectedWindowFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverGrowthFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
