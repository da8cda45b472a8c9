/*
 * Shows and hides two frameless top-level widgets, a modal one and a quick-access one, and
 * coordinates them. The modal side reads the static isQAUIWindowShown before calling hideQAUI; the
 * quick-access side asks modalOwner before it shows. Both callbacks and modalOwner may be unset,
 * and then that step is skipped.
 */
#include "ui/router/placeholders/QuickAccessControllers.h"

namespace appnav {

bool QAUIMenuWindowController::isQAUIWindowShown = false;

QString modalTypeName(ModalViewControllerType type)
{
    switch (type) {
    case ModalViewControllerType::trustedNetworkPopup:
        return QStringLiteral("trustedNetworkPopup");
    case ModalViewControllerType::quit:
        return QStringLiteral("quit");
    case ModalViewControllerType::signOut:
        return QStringLiteral("signOut");
    case ModalViewControllerType::runTroubleshooting:
        return QStringLiteral("runTroubleshooting");
    case ModalViewControllerType::appInfoView:
        return QStringLiteral("appInfoView");
    case ModalViewControllerType::uninstall:
        return QStringLiteral("uninstall");
    }
    // Reached only by a value outside the enumerators; the result is then a null string.
    return {};
}

QAUISignOutController::~QAUISignOutController()
{
    // The widget has no parent to delete it; QPointer reads null if it is already gone, and
    // deleting null does nothing.
    delete m_window.data();
}

void QAUISignOutController::openModalWindow(ModalViewControllerType type)
{
    switch (type) {
    case ModalViewControllerType::quit:
    case ModalViewControllerType::signOut:
    case ModalViewControllerType::uninstall:
        if (QAUIMenuWindowController::isQAUIWindowShown && hideQAUI)
            hideQAUI();
        break;
    case ModalViewControllerType::trustedNetworkPopup:
        break;
    // runTroubleshooting and appInfoView end here, before a window is created or shown.
    default:
        return;
    }
    // Built on first need and then reused, since closing it only hides it.
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
        m_window->setWindowTitle(modalTypeName(type));
    }
    m_window->show();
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

QAUIMenuWindowController::QAUIMenuWindowController()
    : m_window(new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint))
{
    m_window->resize(360, 520);
}

QAUIMenuWindowController::~QAUIMenuWindowController()
{
    delete m_window.data();
}

void QAUIMenuWindowController::showWindow()
{
    if (modalOwner && modalOwner->isModalWindowVisible())
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Set before hideFullUI runs, so code reached from that callback already sees this window as
    // shown.
    isQAUIWindowShown = true;
    if (hideFullUI)
        hideFullUI();
}

void QAUIMenuWindowController::close()
{
    isQAUIWindowShown = false;
    if (m_window->isVisible())
        m_window->hide();
}

} // namespace appnav
