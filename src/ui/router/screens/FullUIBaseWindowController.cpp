#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace appnav {

bool FullUIBaseWindowController::isFullUIWindowShown = false;

namespace {
// Every full-size window controller alive (main thread).
QList<FullUIBaseWindowController *> &allControllers()
{
    static QList<FullUIBaseWindowController *> controllers;
    return controllers;
}

constexpr char kFullWindowProperty[] = "vivFullWindow";

// A plain widget that is a window reads as a filler to assistive technology: ours read as a
// window (a frame), named by their title.
QAccessibleInterface *fullWindowFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kFullWindowProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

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
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(fullWindowFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_window->setProperty(kFullWindowProperty, true);
    m_window->setWindowTitle(title);
    m_window->resize(800, 560);
    m_window->installEventFilter(this);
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
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    isFullUIWindowShown = true;
    // The application's own re-activation: our window comes forward again a moment later, when
    // the window manager has mapped it.
    QPointer<QWidget> window = m_window;
    QTimer::singleShot(100, m_window, [window] {
        if (window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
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
    if (!screen)
        return;
    placeContent();
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center() + QPoint(0, verticalOffset));
    m_window->move(frame.topLeft());
}

bool FullUIBaseWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_window->isVisible())
        windowWillClose();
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
