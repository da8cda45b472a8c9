#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/kit/views/HoverableNSView.h"
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"
#include "ui/kit/views/WeakDelegate.h"
#include "ui/mainwindow/home/network/FlagAnimationType.h"
#include "ui/mainwindow/home/network/LocationFlagLoader.h"
#include "ui/mainwindow/home/network/NetworkGraphicPainter.h"
#include "ui/mainwindow/home/network/NetworkGraphicScene.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// The connection graphic of the home tab: the location's flag on a hexagon, connector dots, a
// status dot and a row of lines on each side. Each state (disconnected, connecting, connected)
// has its colours, status icon, shadow and animations; the hexagon grows while the pointer is over
// it and glows when the daemon reports connected; a click on the flag goes to the delegate.
// The animations wake the view only on frames that show a change, and not at all while the view
// is hidden, its window minimised or not exposed.
class MainNetworkView : public QWidget, public NSImageViewClickable, public HoverableNSViewDelegate
{
    Q_OBJECT

public:
    struct Environment
    {
        // The daemon's connection state now (for the hover glow); disconnected when unset.
        std::function<XQVPNConnectionState()> connectionState;
        // Loads the locations' flags; our own images when unset.
        std::shared_ptr<LocationFlagLoader> flagLoader;
        // The media clock the animations' begin times are read on; the monotonic clock when unset.
        GraphicLayer::MediaClock mediaClock;
        // The clock the animations run on (seconds, monotonic); the monotonic clock when unset.
        GraphicLayer::MediaClock tickClock;
    };

    explicit MainNetworkView(Environment environment = {}, QWidget *parent = nullptr);
    ~MainNetworkView() override;

    // Receives clicks on the location's image; not owned, none at start.
    NSImageViewClickable *delegate() const { return m_delegate.get(); }
    void setDelegate(NSImageViewClickable *delegate) { m_delegate.set(delegate); }

    // Loads the location's flag and shows it when it arrives, unless another location has been
    // asked for since.
    void updateNetworkIcon(const ZQNetworkItem &network);
    // Shadows and both hexagons; once, after the home tab's view has loaded.
    void setupAppearance();
    // Shows the current state again, animations included.
    void refreshStateAppearance();
    // Logs the new state; shows it when it differs from the current one.
    void changeConnectionState(FlagAnimationType state);
    // Removes the animations of the dots, the lines and the icon background (the hexagon's hover
    // shape stays).
    void stopAllAnimations();

    FlagAnimationType currentState() const { return m_currentState; }
    // The shadow the icon background gets back when the pointer leaves it.
    std::optional<GraphicShadow> unhoveredShadow() const { return m_unhoveredShadow; }
    // The lines the wave runs along, once a connecting state has prepared them.
    const QList<GraphicLayer *> &leftViews() const { return m_leftViews; }
    const QList<GraphicLayer *> &rightViews() const { return m_rightViews; }
    const NetworkGraphicScene &scene() const { return m_scene; }
    NetworkGraphicScene &scene() { return m_scene; }
    HoverableNSView *networkIconBgView() const { return m_networkIconBgView; }
    NSImageViewLayerBackedClickable *networkImageView() const { return m_networkImageView; }
    // Whether the animations are held because the view cannot be seen.
    bool areAnimationsSuspended() const { return m_suspended; }
    // The colour the view paints under the graphic, that of what lies behind it, when that is one
    // plain colour: the view is then opaque and a frame repaints no widget under it. None
    // (invalid) otherwise.
    QColor backdrop() const { return m_painter.backdrop(); }
    // Moves every animation to seconds after it was added (pictures and benchmarks).
    void seekAnimations(double seconds);

    QSize sizeHint() const override;

    void onImageClick() override;
    void onHighlightChanged(bool highlight) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState(FlagAnimationType state);
    void startAnimation(NetworkGraphicAnimation animation);
    void setIconHexagonFill(const QColor &color);
    void setConnectorDotsColor(const QColor &color);
    void animateConnectorDots();
    void animateDotPulse();
    void animateLeftLines();
    void animateRightLines();
    void prepareLeftLines();
    void prepareRightLines();
    void animateIconBob();
    void resizeHexagon(bool grow);
    void flagLoaded(const QString &location, const NSImage &image);
    void watchWindow();
    void updateSuspension();
    void followBackdrop();

    Environment m_environment;
    NetworkGraphicScene m_scene;
    NetworkGraphicPainter m_painter;
    HoverableNSView *m_networkIconBgView = nullptr;
    NSImageViewLayerBackedClickable *m_networkImageView = nullptr;
    WeakDelegate<NSImageViewClickable> m_delegate;
    QList<GraphicLayer *> m_leftViews;
    QList<GraphicLayer *> m_rightViews;
    FlagAnimationType m_currentState = FlagAnimationType::disconnected;
    std::optional<GraphicShadow> m_unhoveredShadow;
    QString m_requestedLocation;
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWindow> m_watchedHandle;
    bool m_suspended = true;
};
