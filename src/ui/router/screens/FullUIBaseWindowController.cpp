#include "ui/router/screens/FullUIBaseWindowController.h"

#include "platform/windowframe/WindowFrame.h"
#include "ui/kit/extensions/AccessibleWindow.h"
#include "ui/kit/extensions/ScreenFit.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace appnav {

bool FullUIBaseWindowController::isFullUIWindowShown = false;

namespace {
// Every full-size window controller alive (main thread).
QList<FullUIBaseWindowController *> &allControllers()
{
    static QList<FullUIBaseWindowController *> controllers;
    return controllers;
}

// The window manager's decorations of a full-size window, as last seen on one that was framed.
QMargins &knownFrameMargins()
{
    static QMargins margins;
    return margins;
}

// How often, and for how long, a pending centring on screen looks again for the frame.
constexpr int kRecheckMs = 50;
constexpr int kRechecks = 100;

} // namespace

int FullUIBaseWindowController::visibleFullWindowCount()
{
    int count = 0;
    for (const FullUIBaseWindowController *controller : allControllers())
        count += controller->isVisible() ? 1 : 0;
    return count;
}

FullUIBaseWindowController::FullUIBaseWindowController(const QString &title,
                                                       std::unique_ptr<ContentController> content,
                                                       QObject *parent)
    : QObject(parent), m_window(new QWidget), m_content(std::move(content))
{
    markAccessibleWindow(m_window);
    m_window->setWindowTitle(title);
    m_window->resize(800, 560);
    m_window->installEventFilter(this);
    m_recheck.setInterval(kRecheckMs);
    connect(&m_recheck, &QTimer::timeout, this, [this] {
        if (!m_pendingCentre || !m_window || !m_window->isVisible()) {
            m_recheck.stop();
            return;
        }
        if (--m_rechecksLeft < 0) {
            // Never framed (a window manager without decorations): it stays where it was put.
            m_pendingCentre.reset();
            m_recheck.stop();
            return;
        }
        keepCentred();
    });
    allControllers().append(this);
}

FullUIBaseWindowController::~FullUIBaseWindowController()
{
    allControllers().removeAll(this);
    delete m_window.data();
}

QWidget *FullUIBaseWindowController::window() const
{
    placeContent();
    return m_window.data();
}

void FullUIBaseWindowController::placeContent() const
{
    if (m_contentPlaced || !m_window)
        return;
    m_contentPlaced = true;
    if (QWidget *view = m_content ? m_content->view() : nullptr) {
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
    }
}

void FullUIBaseWindowController::showWindow()
{
    if (!m_window)
        return;
    placeContent();
    // A window coming on screen has its whole frame in its screen's work area: centred on its first
    // opening, where it stood on a later one (moved and made smaller only as far as the area needs);
    // placed again with its own decorations once the window manager has framed it.
    if (!m_window->isVisible() && !m_pendingCentre) {
        if (m_shownBefore)
            centerOn(frame());
        else
            centerOnScreen(0);
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    isFullUIWindowShown = true;
    // The application's own re-activation: our window comes forward again a moment later, when
    // the window manager has mapped it.
    QPointer<QWidget> window = m_window;
    QTimer::singleShot(100, this, [this, window] {
        if (window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
        keepCentred();
    });
}

void FullUIBaseWindowController::orderOut()
{
    if (m_window)
        m_window->hide();
}

void FullUIBaseWindowController::close()
{
    if (m_window)
        m_window->close();
}

bool FullUIBaseWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

bool FullUIBaseWindowController::isMiniaturized() const
{
    return m_window && m_window->isMinimized();
}

void FullUIBaseWindowController::centerOnScreen(int verticalOffset)
{
    if (!m_window)
        return;
    // The screen the user is looking at: the one under the pointer.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    startCentring(screen, verticalOffset, std::nullopt);
}

void FullUIBaseWindowController::centerOn(const QRect &frame)
{
    if (!m_window)
        return;
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    startCentring(screen, 0, frame.center());
}

void FullUIBaseWindowController::startCentring(QScreen *screen, int verticalOffset,
                                               std::optional<QPoint> centre)
{
    if (!screen)
        return;
    placeContent();
    // The content sets the window up (its size, its screen fit) when first polished: before the
    // frame is reckoned.
    m_window->ensurePolished();
    m_pendingCentre = PendingCentre{screen, verticalOffset, centre, {}};
    const QRect frame = centredFrame();
    m_pendingCentre->asked = frame.topLeft();
    placeFrame(frame);
    m_rechecksLeft = kRechecks;
    if (m_window->isVisible())
        m_recheck.start();
}

QRect FullUIBaseWindowController::placedFrame(const QRect &area, const QSize &clientSize,
                                              const QMargins &decorations, const QSize &minimumSize,
                                              const QPoint &centre)
{
    // As large as asked where the area has room, else as large as the area lets it be, but never
    // below the window's minimum.
    const QSize room = area.size().shrunkBy(decorations);
    const QSize client = clientSize.boundedTo(room).expandedTo(minimumSize);
    QRect frame(QPoint(), client.grownBy(decorations));
    frame.moveCenter(centre);
    // The title bar stays within reach: a frame larger than the area keeps its top-left in it.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

std::optional<QMargins> FullUIBaseWindowController::framedMargins() const
{
    QWindow *handle = m_window->windowHandle();
    if (!handle || !handle->isExposed())
        return std::nullopt;
    const QMargins margins = handle->frameMargins();
    // None yet, or read while the window manager's frame was still being built (a frame smaller
    // than the window): Qt reads them again only when the window is configured again, so the
    // window manager's own word on them stands in.
    if (margins.isNull() || margins.left() < 0 || margins.top() < 0 || margins.right() < 0 ||
        margins.bottom() < 0)
        return windowframe::announcedFrame(handle);
    return margins;
}

QRect FullUIBaseWindowController::frame() const
{
    if (!m_window)
        return {};
    if (const std::optional<QMargins> margins = framedMargins())
        return m_window->geometry().marginsAdded(*margins);
    return m_window->frameGeometry();
}

QMargins FullUIBaseWindowController::decorations() const
{
    if (const std::optional<QMargins> margins = framedMargins())
        return *margins;
    // Before the window manager has framed a window its frame is its own geometry: the window
    // manager is asked for the decorations it will give this window, and where it cannot tell, the
    // decorations seen on an earlier window stand in for its own.
    const QRect geometry = m_window->geometry();
    const QRect frame = m_window->frameGeometry();
    if (frame == geometry) {
        if (const std::optional<QMargins> requested = windowframe::requestedFrame(m_window->windowHandle()))
            return *requested;
        return knownFrameMargins();
    }
    return QMargins(geometry.left() - frame.left(), geometry.top() - frame.top(),
                    frame.right() - geometry.right(), frame.bottom() - geometry.bottom());
}

QSize FullUIBaseWindowController::wantedSize() const
{
    // A window made smaller to fit a small screen asks for its own size again on the next one.
    if (m_fitted && m_window->size() == m_fitted->to)
        return m_fitted->from;
    return m_window->size();
}

QRect FullUIBaseWindowController::centredFrame() const
{
    if (!m_pendingCentre || !m_pendingCentre->screen)
        return frame();
    const PendingCentre pending = *m_pendingCentre;
    const QRect area = pending.screen->availableGeometry();
    const QMargins frame = decorations();
    // Content that scrolls where the screen is small (a screen fit) may be as small as the area;
    // other content no smaller than its layout's minimum.
    const QSize minimum = ScreenFit::of(m_window)
                              ? m_window->minimumSize().boundedTo(area.size().shrunkBy(frame))
                              : m_window->minimumSize().expandedTo(m_window->minimumSizeHint());
    return placedFrame(area, wantedSize(), frame, minimum,
                       pending.centre.value_or(area.center() + QPoint(0, pending.verticalOffset)));
}

void FullUIBaseWindowController::placeFrame(const QRect &frame)
{
    const std::optional<QMargins> framed = framedMargins();
    const QSize client = frame.size().shrunkBy(decorations());
    if (client != m_window->size()) {
        const QSize wanted = wantedSize();
        // A screen fit's minimum, set before the window manager's frame was known, gives way.
        if (ScreenFit::of(m_window))
            m_window->setMinimumSize(m_window->minimumSize().boundedTo(client));
        m_window->resize(client);
        m_fitted.reset();
        if (m_window->size() != wanted)
            m_fitted = Fitted{wanted, m_window->size()};
    }
    // A framed window is placed by its client area, with its own decorations (the widget's frame
    // may still be an earlier native window's). One framed before and hidden now is placed by its
    // client area with the decorations it had: Qt would ask for its frame's place without them
    // until it is framed again, and the window manager would put the frame that much lower and
    // further right. Before its first framing the window manager puts the frame where asked.
    const QRect geometry = m_window->geometry();
    const QRect widgetFrame = m_window->frameGeometry();
    if (framed)
        m_window->setGeometry(
            QRect(frame.topLeft() + QPoint(framed->left(), framed->top()), m_window->size()));
    else if (widgetFrame != geometry)
        m_window->setGeometry(
            QRect(frame.topLeft() + (geometry.topLeft() - widgetFrame.topLeft()), m_window->size()));
    else if (const std::optional<QMargins> told = windowframe::requestedFrame(m_window->windowHandle()))
        // Not yet mapped, its decorations told: placed by its client area, so the window manager
        // keeps the place as it maps it.
        m_window->setGeometry(QRect(frame.topLeft() + QPoint(told->left(), told->top()), m_window->size()));
    else
        m_window->move(frame.topLeft());
}

void FullUIBaseWindowController::keepCentred()
{
    if (!m_window || !m_window->isVisible())
        return;
    const QRect geometry = m_window->geometry();
    const std::optional<QMargins> margins = framedMargins();
    if (margins) {
        knownFrameMargins() = *margins;
        m_shownBefore = true;
    }
    if (!m_pendingCentre)
        return;
    // Until the window manager has framed the window the place asked for stands; once the frame
    // is known the window is centred with it, once.
    if (!margins)
        return;
    const QRect frame = geometry.marginsAdded(*margins);
    // Still where the centring put it (by its frame, or by its client area where the window
    // manager took the place for that)?
    const QPoint asked = m_pendingCentre->asked;
    const bool whereAsked = (frame.topLeft() - asked).manhattanLength() <= 2 ||
                            (geometry.topLeft() - asked).manhattanLength() <= 2;
    if (!whereAsked) {
        // Moved by someone else (the user): that place stays.
        m_pendingCentre.reset();
        m_recheck.stop();
        return;
    }
    const QRect target = centredFrame();
    m_pendingCentre.reset();
    m_recheck.stop();
    if ((frame.topLeft() - target.topLeft()).manhattanLength() > 1 || frame.size() != target.size())
        placeFrame(target);
}

bool FullUIBaseWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_window->isVisible())
        windowWillClose();
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Show))
        keepCentred();
    // Shown, not yet mapped: the content has taken its size, so the centring is reckoned again
    // for it before the window manager maps the window.
    if (watched == m_window && event->type() == QEvent::Show && m_pendingCentre && !isFramed()) {
        const QRect frame = centredFrame();
        m_pendingCentre->asked = frame.topLeft();
        placeFrame(frame);
    }
    if (watched == m_window && event->type() == QEvent::Show && m_pendingCentre && !m_recheck.isActive())
        m_recheck.start();
    // A centring asked for before the window was framed ends with its showing.
    if (watched == m_window && event->type() == QEvent::Hide) {
        m_pendingCentre.reset();
        m_recheck.stop();
    }
    return QObject::eventFilter(watched, event);
}

void FullUIBaseWindowController::windowWillClose()
{
    if (willCloseWindowHandler)
        willCloseWindowHandler(this);
    // This window still counts while it closes; the mode changes with the last one.
    if (visibleFullWindowCount() - (isVisible() ? 1 : 0) > 0)
        return;
    isFullUIWindowShown = false;
    if (onWindowWillClose)
        onWindowWillClose();
}

} // namespace appnav
