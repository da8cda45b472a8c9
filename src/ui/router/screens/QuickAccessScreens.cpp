/*
 * Holds two lazily made windows, quick access and the modal one, and coordinates them. Each
 * parentless widget is made on first use and deleted in its holder's destructor. The static
 * isQAUIWindowShown links the two: showWindow() sets it, close() clears it, and openModalWindow()
 * reads it to decide whether to call hideQAUI. In the other direction, showWindow() asks
 * modalOwner and gives way while a modal window is visible.
 */
#include "ui/router/screens/QuickAccessScreens.h"

namespace appnav {

bool QuickAccessWindowScreen::isQAUIWindowShown = false;

QAUISignOutController::~QAUISignOutController()
{
    // The window has no Qt parent to delete it. If it is already gone the QPointer is null, and
    // deleting null does nothing.
    delete m_window.data();
}

void QAUISignOutController::openModalWindow(ModalViewControllerType type)
{
    switch (type) {
    case ModalViewControllerType::quit:
    case ModalViewControllerType::signOut:
    case ModalViewControllerType::uninstall:
        if (QuickAccessWindowScreen::isQAUIWindowShown && hideQAUI)
            hideQAUI();
        break;
    case ModalViewControllerType::trustedNetworkPopup:
        break;
    // Other types leave here, before a window is made or shown.
    default:
        return;
    }
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
        m_window->setWindowTitle(modalTypeName(type));
    }
    m_window->show();
}

void QAUISignOutController::openTrustedNetworkPopup(std::function<void(ModalUserResponse)> handler)
{
    Q_UNUSED(handler);
    openModalWindow(ModalViewControllerType::trustedNetworkPopup);
}

void QAUISignOutController::hideModalWindow()
{
    if (m_window && m_window->isVisible())
        m_window->close();
}

bool QAUISignOutController::isModalWindowVisible() const
{
    return m_window && m_window->isVisible();
}

QuickAccessWindowScreen::~QuickAccessWindowScreen()
{
    delete m_window.data();
}

QWidget *QuickAccessWindowScreen::window() const
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        m_window->resize(360, 520);
    }
    return m_window.data();
}

void QuickAccessWindowScreen::showWindow()
{
    if (modalOwner && modalOwner->isModalWindowVisible())
        return;
    QWidget *shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
    isQAUIWindowShown = true;
    if (hideFullUI)
        hideFullUI();
}

void QuickAccessWindowScreen::close()
{
    // Cleared even when no window exists, so the next tray click opens instead of closing.
    isQAUIWindowShown = false;
    if (m_window && m_window->isVisible())
        m_window->hide();
}

void QuickAccessWindowScreen::openNearStatusItem(const QRect &statusItemGeometry)
{
    Q_UNUSED(statusItemGeometry);
    if (!isQAUIWindowShown)
        showWindow();
}

void QuickAccessWindowScreen::didClickStatusItem(const QRect &statusItemGeometry, const QPoint &clickPosition)
{
    Q_UNUSED(statusItemGeometry);
    Q_UNUSED(clickPosition);
    if (isQAUIWindowShown)
        close();
    else
        showWindow();
}

} // namespace appnav
