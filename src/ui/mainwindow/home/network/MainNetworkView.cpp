/*
 * Drives the connection graphic: state changes, hover and flag images are turned into layer
 * properties and animations on m_scene, which asks for repaints that m_painter then draws. A state
 * change clears the running animations, applies the new look and starts its animations. Flags are
 * loaded through the environment's loader and come back through the application's event queue,
 * where stale results are dropped. Two child widgets sense the pointer and report to this view as
 * their delegate. Show, hide and window events lead to updateSuspension, which holds the scene's
 * animations while the view cannot be seen.
 */
#include "ui/mainwindow/home/network/MainNetworkView.h"

#include "platform/logging/Logger.h"
#include "ui/kit/extensions/Backdrop.h"
#include "ui/mainwindow/home/network/NetworkGraphicAnimations.h"
#include "ui/mainwindow/home/network/RoundedPolygon.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPolygonF>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

namespace Anim = NetworkGraphicAnimations;

// Where the flag of a location is remembered by: its id, else its icon source.
QString locationKey(const ZQNetworkItem &network)
{
    // The prefixes keep the two kinds of key apart: an id "x" becomes "id:x", while an icon source
    // "x" without an id becomes "icon:x".
    return network.id.isEmpty() ? u"icon:"_qs + network.iconSource : u"id:"_qs + network.id;
}

} // namespace

MainNetworkView::MainNetworkView(Environment environment, QWidget *parent)
    : QWidget(parent), m_environment(std::move(environment)),
      m_scene(
          [this](const QRectF &area) {
              if (area.isNull())
                  update();
              else
                  update(area.toAlignedRect());
          },
          m_environment.mediaClock ? m_environment.mediaClock : graphicMediaTime)
{
    // Filled in once here, so updateNetworkIcon can use the loader without a check.
    if (!m_environment.flagLoader)
        m_environment.flagLoader = std::make_shared<ResourceFlagLoader>();
    setObjectName(QStringLiteral("networkView"));
    setFixedSize(NetworkGraphicScene::size());
    m_scene.setTickClock(m_environment.tickClock);
    // Must agree with the initial m_suspended = true. updateSuspension acts on a change alone, so
    // a mismatch would leave the scene in the wrong state until the next one.
    m_scene.setSuspended(true);

    // The hover area is the icon hexagon; the flag inside it takes the clicks. Both only sense the
    // pointer: the graphic paints everything.
    m_networkIconBgView = new HoverableNSView(this);
    m_networkIconBgView->setObjectName(QStringLiteral("networkIconBgView"));
    m_networkIconBgView->setGeometry(m_scene.networkIconBg().geometry().toRect());
    // A mask is in the widget's own coordinates, so the hexagon is built at the origin with the
    // layer's size. Corners outside it do not count as hovering.
    m_networkIconBgView->setMask(
        QRegion(networkHexagonPath(QRectF(QPointF(0, 0), m_scene.networkIconBg().geometry().size()))
                    .toFillPolygon()
                    .toPolygon()));
    m_networkImageView = new NSImageViewLayerBackedClickable(m_networkIconBgView);
    m_networkImageView->setObjectName(QStringLiteral("networkImageView"));
    m_networkImageView->setGeometry(NetworkGraphicScene::networkImageRect().toRect());
    m_networkImageView->setMask(QRegion(m_networkImageView->rect(), QRegion::Ellipse));
    // A picture, not a control: the "change location" button is the keyboard's road.
    m_networkImageView->setFocusPolicy(Qt::NoFocus);
    m_networkImageView->setAccessibleName(QStringLiteral("Location"));
    m_networkImageView->installEventFilter(this);
    // Stays hidden until flagLoaded delivers the first image, so there is nothing to click before
    // then.
    m_networkImageView->hide();

    // awakeFromNib: both report to the graphic.
    m_networkImageView->setDelegate(this);
    m_networkIconBgView->setDelegate(this);
}

MainNetworkView::~MainNetworkView() = default;

QSize MainNetworkView::sizeHint() const
{
    return NetworkGraphicScene::size();
}

// Starts a load and returns; the previous flag stays up until the new one arrives, while the
// accessible name changes at once.
void MainNetworkView::updateNetworkIcon(const ZQNetworkItem &network)
{
    const QString location = locationKey(network);
    // Recorded before the load starts, so whichever result comes back is compared with the latest
    // request.
    m_requestedLocation = location;
    // The completion may run on a worker thread after the view is gone. It therefore just carries
    // the guarded pointer along and posts to the application object; the pointer is tested in the
    // queued call, on the application's thread.
    const QPointer<MainNetworkView> self(this);
    m_environment.flagLoader->loadFlag(network, [self, location](NSImage image) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [self, location, image] {
                if (self)
                    self->flagLoaded(location, image);
            },
            Qt::QueuedConnection);
    });
    m_networkImageView->setAccessibleName(network.title());
}

void MainNetworkView::flagLoaded(const QString &location, const NSImage &image)
{
    // A late image for a location asked for earlier would replace the current one.
    if (location != m_requestedLocation)
        return;
    // A null or zero-sized image is replaced by the globe, so a failed load still shows a picture.
    m_scene.showNetworkImage(image.isNull() || image.size().isEmpty() ? ResourceFlagLoader::fallbackImage()
                                                                      : image);
    m_networkImageView->show();
}

// Sets the starting shadows and has the scene draw its two hexagons. The icon's shadow is also
// remembered, so that a hover before the first state change has something to return to.
void MainNetworkView::setupAppearance()
{
    // Shadows: a small drop shadow under the background hexagon, a soft one round the icon.
    m_scene.nwBg().setShadow(GraphicShadow{NetworkGraphicColors::disconnectedShadow(), {0, 2}, 2});
    m_scene.networkIconBg().setShadow(GraphicShadow{NetworkGraphicColors::disconnectedShadow(), {0, 0}, 7});
    m_unhoveredShadow = m_scene.networkIconBg().shadow();
    m_scene.drawIconHexagon();
    m_scene.drawBackgroundHexagon();
}

// Goes round the equality check in changeConnectionState. That matters at start, when
// m_currentState is already disconnected and reporting disconnected would show nothing.
void MainNetworkView::refreshStateAppearance()
{
    showState(m_currentState);
}

void MainNetworkView::changeConnectionState(FlagAnimationType state)
{
    logweave::uiLogger().info(u"MainNetworkView: new state = "_qs + flagAnimationTypeDescription(state));
    if (state == m_currentState)
        return;
    m_currentState = state;
    showState(state);
}

// Old animations are stopped first, because states differ in which ones they run and a leftover
// would go on under the new look.
void MainNetworkView::showState(FlagAnimationType state)
{
    const NetworkGraphicStateLook &look = networkGraphicStateLook(state);
    stopAllAnimations();
    setIconHexagonFill(look.iconHexagonFill);
    m_scene.dotView().setBackground(look.statusDotColor);
    m_scene.setStatusIcon(NSImage::imageNamed(look.statusIconName));
    setConnectorDotsColor(look.connectorDotsColor);
    for (const NetworkGraphicAnimation animation : look.animations)
        startAnimation(animation);
    m_scene.networkIconBg().setShadow(look.shadow);
    // Leaving the hexagon restores this shadow. Without the update, a state change during a hover
    // would bring the old state's shadow back.
    m_unhoveredShadow = look.shadow;
}

void MainNetworkView::startAnimation(NetworkGraphicAnimation animation)
{
    switch (animation) {
    case NetworkGraphicAnimation::dotPulse:
        animateDotPulse();
        return;
    case NetworkGraphicAnimation::connectorDots:
        animateConnectorDots();
        return;
    case NetworkGraphicAnimation::leftLines:
        animateLeftLines();
        return;
    case NetworkGraphicAnimation::rightLines:
        animateRightLines();
        return;
    case NetworkGraphicAnimation::iconBob:
        animateIconBob();
        return;
    }
}

// The line lists are empty until a state has animated the lines, so lines that were not prepared
// are skipped. The icon hexagon is left out on purpose, as its animation belongs to the hover.
void MainNetworkView::stopAllAnimations()
{
    m_scene.dotView().removeAllAnimations();
    m_scene.topDot().removeAllAnimations();
    m_scene.middleDot().removeAllAnimations();
    m_scene.bottomDot().removeAllAnimations();
    for (GraphicLayer *line : std::as_const(m_leftViews))
        line->removeAllAnimations();
    for (GraphicLayer *line : std::as_const(m_rightViews))
        line->removeAllAnimations();
    m_scene.networkIconBg().removeAllAnimations();
}

void MainNetworkView::setIconHexagonFill(const QColor &color)
{
    if (GraphicLayer *hexagon = m_scene.iconHexagon())
        hexagon->setFill(color);
}

void MainNetworkView::setConnectorDotsColor(const QColor &color)
{
    m_scene.topDot().setBackground(color);
    m_scene.middleDot().setBackground(color);
    m_scene.bottomDot().setBackground(color);
}

// The three animations are built together from the dots' model positions, so the motion follows
// the scene's layout and not fixed coordinates.
void MainNetworkView::animateConnectorDots()
{
    const Anim::ConnectorDots dots =
        Anim::connectorDots(m_scene.topDot().model().positionY, m_scene.middleDot().model().positionY,
                            m_scene.bottomDot().model().positionY);
    m_scene.topDot().addAnimation(Anim::animationKey, dots.top);
    m_scene.middleDot().addAnimation(Anim::animationKey, dots.middle);
    m_scene.bottomDot().addAnimation(Anim::animationKey, dots.bottom);
}

void MainNetworkView::animateDotPulse()
{
    m_scene.dotView().setAnchorPoint(QPointF(0.5, 0.5));
    m_scene.dotView().addAnimation(Anim::animationKey, Anim::dotPulse());
}

void MainNetworkView::animateLeftLines()
{
    prepareLeftLines();
    // The index is passed on so that each line's pulse can depend on its place in the row.
    for (int i = 0; i < m_leftViews.size(); ++i)
        m_leftViews[i]->addAnimation(Anim::animationKey, Anim::linePulse(i));
}

void MainNetworkView::animateRightLines()
{
    prepareRightLines();
    for (int i = 0; i < m_rightViews.size(); ++i)
        m_rightViews[i]->addAnimation(Anim::animationKey, Anim::linePulse(i));
}

// Collects the lines on first use; later calls return at once, so restarting the animation adds no
// duplicates. The pointers are borrowed from m_scene.
void MainNetworkView::prepareLeftLines()
{
    if (!m_leftViews.isEmpty())
        return;
    for (int i = 0; i < NetworkGraphicScene::lineCount; ++i)
        m_leftViews.append(&m_scene.leftLine(i));
    for (GraphicLayer *line : std::as_const(m_leftViews))
        line->setCornerRadius(line->geometry().height() / 2);
}

void MainNetworkView::prepareRightLines()
{
    if (!m_rightViews.isEmpty())
        return;
    for (int i = 0; i < NetworkGraphicScene::lineCount; ++i)
        m_rightViews.append(&m_scene.rightLine(i));
    for (GraphicLayer *line : std::as_const(m_rightViews))
        line->setCornerRadius(line->geometry().height() / 2);
}

void MainNetworkView::animateIconBob()
{
    m_scene.networkIconBg().addAnimation(Anim::animationKey,
                                         Anim::iconBob(m_scene.networkIconBg().model().positionY));
}

// Runs on the hexagon layer, while the bob runs on the icon background, so the two can use the
// same key side by side. Does nothing when the scene has no icon hexagon.
void MainNetworkView::resizeHexagon(bool grow)
{
    if (GraphicLayer *hexagon = m_scene.iconHexagon())
        hexagon->addAnimation(Anim::animationKey,
                              Anim::hexagonResize(m_scene.networkIconBg().geometry().size(), grow));
}

// Reached from the image widget's click and from the key handling in eventFilter. Without a
// delegate the click is dropped.
void MainNetworkView::onImageClick()
{
    if (NSImageViewClickable *target = m_delegate.get())
        target->onImageClick();
}

void MainNetworkView::onHighlightChanged(bool highlight)
{
    resizeHexagon(highlight);
    if (highlight) {
        // Asks the environment for the connection state at the moment the pointer enters, not
        // m_currentState, which is the state the graphic shows. An unset callback counts as not
        // connected, so there is no glow.
        const bool connected = m_environment.connectionState &&
                               m_environment.connectionState() == XQVPNConnectionState::connected;
        if (connected)
            m_scene.networkIconBg().setShadow(networkGraphicHoverGlow());
        return;
    }
    m_scene.networkIconBg().setShadow(m_unhoveredShadow);
}

void MainNetworkView::seekAnimations(double seconds)
{
    m_scene.seekAnimations(seconds);
}

void MainNetworkView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_painter.paint(painter, m_scene, QRectF(event->rect()));
}

// The backdrop and the window are looked up again on each show, since the view may have been moved
// to another parent while hidden, and a native window handle may not exist before a show.
void MainNetworkView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followBackdrop();
    watchWindow();
    updateSuspension();
}

void MainNetworkView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        followBackdrop();
}

void MainNetworkView::followBackdrop()
{
    // Painting the colour behind it spares the widgets under the graphic a paint on every frame.
    const std::optional<QColor> color = solidBackdrop(this);
    m_painter.setBackdrop(color.value_or(QColor()));
    // The attribute promises Qt that the view fills its whole area. It has to be cleared when
    // there is no single backdrop colour, or the widgets beneath would not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, color.has_value());
}

void MainNetworkView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSuspension();
}

bool MainNetworkView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_networkImageView) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                // Return, Enter and Space act as a click, and returning true keeps the key from
                // being handled a second time.
                onImageClick();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Focus is shown when it arrives by Tab or Backtab; focus from a click or from code
            // leaves the mark off.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            m_scene.setNetworkImageFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
        } else if (event->type() == QEvent::FocusOut) {
            m_scene.setNetworkImageFocus(false);
        }
    } else if (watched == m_watchedWindow || watched == m_watchedHandle) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
            // After the change has been applied.
            QMetaObject::invokeMethod(this, &MainNetworkView::updateSuspension, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the event filter to the current top-level window and its native handle. Unchanged objects
// are skipped, so repeated calls are cheap. The handle can still be null here; a later call then
// picks it up. The guarded pointers turn null when their object is destroyed, so no filter is
// removed from a dead one.
void MainNetworkView::watchWindow()
{
    QWidget *top = window();
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    QWindow *handle = top->windowHandle();
    if (handle != m_watchedHandle) {
        if (m_watchedHandle)
            m_watchedHandle->removeEventFilter(this);
        m_watchedHandle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

// Works out whether the view can be seen and passes a change on to the scene. The paint step and
// frame interval are set before the early return, so they are refreshed even when visibility stays
// the same. At pixel ratio 2 the step is 0.125, and at 60 Hz the interval is about 0.0167 seconds.
void MainNetworkView::updateSuspension()
{
    watchWindow();
    const QWidget *top = window();
    const QWindow *handle = top->windowHandle();
    // A window without a native handle has no exposure to ask about, so visibility and the
    // minimised state decide.
    const bool seen = isVisible() && !top->isMinimized() && (!handle || handle->isExposed());
    // A quarter of a device pixel: finer movements do not show.
    m_scene.setPaintStep(0.25 / std::max(1.0, devicePixelRatioF()));
    // At most one wake a frame of the screen the view is on.
    if (const QScreen *onScreen = screen(); onScreen && onScreen->refreshRate() >= 1)
        m_scene.setFrameInterval(1.0 / onScreen->refreshRate());
    // Several window events can queue several calls; those that find nothing changed stop here.
    if (m_suspended == !seen)
        return;
    m_suspended = !seen;
    m_scene.setSuspended(m_suspended);
    if (m_suspended)
        m_painter.dropStillPicture();
}
