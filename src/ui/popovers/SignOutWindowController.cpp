#include "ui/popovers/SignOutWindowController.h"

#include "platform/logging/Logger.h"
#include "ui/kit/extensions/AccessibleWindow.h"
#include "ui/kit/views/ModalPresentation.h"
#include "ui/popovers/ModalViewController.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
constexpr char kWindowName[] = "signOutWindow";

} // namespace

// A close from the desktop (a window manager's close) is a cancel.
class SignOutWindowController::Window : public QWidget
{
public:
    Window() : QWidget(nullptr, kWindowFlags) {}

    std::function<void()> onCloseRequested;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!m_closingFromOwner && onCloseRequested) {
            // Answered like Cancel once this close is over (a close cannot start inside another).
            event->ignore();
            QTimer::singleShot(0, this, onCloseRequested);
            return;
        }
        QWidget::closeEvent(event);
    }

public:
    void closeFromOwner()
    {
        m_closingFromOwner = true;
        close();
        m_closingFromOwner = false;
    }

private:
    bool m_closingFromOwner = false;
};

SignOutWindowController::SignOutWindowController(ServiceTerminationController &flow,
                                                 linguaset::Localizer &localizer, Scheduler &scheduler)
    : m_flow(flow), m_localizer(localizer), m_scheduler(scheduler)
{
}

ModalViewController *SignOutWindowController::modalViewController() const
{
    build();
    return m_modalViewController;
}

void SignOutWindowController::build() const
{
    if (m_window)
        return;
    auto *self = const_cast<SignOutWindowController *>(this);
    auto *window = new Window;
    window->setObjectName(QLatin1String(kWindowName));
    // A screen reader meets the prompt as a window named after it.
    markAccessibleWindow(window);
    // Hover feedback under the prompt stays off while it is shown.
    ModalPopoverWindows::add(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_TranslucentBackground);
    m_modalViewController = new ModalViewController(
        m_flow, m_localizer, m_scheduler, [self] { self->hideModalWindow(); }, window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_modalViewController);
    window->onCloseRequested = [self] { self->m_modalViewController->cancelled(nullptr); };
    // The daemon's answer put another panel in place: the window takes its size and keeps its
    // top edge, so it grows downward and what the user was aiming at does not jump up.
    QObject::connect(m_modalViewController, &ModalViewController::panelChanged, window,
                     [self] { self->fitAndCentre(Placement::keepTopEdge); });
    m_window = window;
}

void SignOutWindowController::nameWindow() const
{
    const QString title = m_modalViewController->promptTitle();
    m_window->setWindowTitle(title);
    m_window->setAccessibleName(title);
}

void SignOutWindowController::fitAndCentre(Placement placement) const
{
    QWidget *window = m_window.data();
    if (!window)
        return;
    const QRect before = window->geometry();
    // The panel just changed: lay out now, so the window takes the panel's size.
    m_modalViewController->layout()->activate();
    window->layout()->activate();
    window->adjustSize();
    // Centred on the screen that holds the pointer (a Wayland compositor places it itself).
    QScreen *screen = placement == Placement::keepTopEdge ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QPoint topLeft = area.center() - QPoint(window->width() / 2, window->height() / 2);
        if (placement == Placement::keepTopEdge) {
            // Grows downward from where it was, as far as the screen lets it.
            topLeft = QPoint(before.x() + (before.width() - window->width()) / 2, before.top());
            topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - window->height())));
        }
        window->move(topLeft);
    }
    nameWindow();
}

SignOutWindowController::~SignOutWindowController()
{
    delete m_window.data();
}

bool SignOutWindowController::isModalWindowVisible() const
{
    return m_window && m_window->isVisible();
}

void SignOutWindowController::openModalWindow(appnav::ModalViewControllerType type)
{
    using T = appnav::ModalViewControllerType;
    switch (type) {
    case T::trustedNetworkPopup:
        openTrustedNetworkPopup({});
        return;
    case T::quit:
    case T::signOut:
    case T::uninstall:
        if (appnav::QuickAccessWindowScreen::isQAUIWindowShown && hideQAUI)
            hideQAUI();
        present([this, type](std::function<void()> ready) {
            m_modalViewController->configure(type, std::move(ready));
        });
        return;
    case T::appInfoView:
        present([this, type](std::function<void()> ready) {
            m_modalViewController->configure(type, std::move(ready));
        });
        return;
    case T::runTroubleshooting:
        return;
    }
}

void SignOutWindowController::openTrustedNetworkPopup(std::function<void(appnav::ModalUserResponse)> handler)
{
    present([this, handler = std::move(handler)](std::function<void()> ready) {
        m_modalViewController->configureTrustedNetwork(handler, std::move(ready));
    });
}

void SignOutWindowController::present(const std::function<void(std::function<void()>)> &configure)
{
    build();
    if (!m_window)
        return;
    if (m_window->isVisible()) {
        logweave::uiLogger().info(
            QStringLiteral("QAUISignOutController: the modal window is open; the request is dropped"));
        return;
    }
    QPointer<QWidget> window = m_window;
    configure([this, window] {
        if (!window || window->isVisible())
            return;
        m_modalViewController->viewWillAppear();
        fitAndCentre();
        window->show();
        window->raise();
        window->activateWindow();
        m_modalViewController->viewDidAppear();
    });
}

void SignOutWindowController::hideModalWindow()
{
    if (!m_window || !m_window->isVisible())
        return;
    static_cast<Window *>(m_window.data())->closeFromOwner();
    m_modalViewController->windowDidHide();
}
