#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>

// Stand-ins for the tray's quick-access window and the modal sign-out/quit window, with just
// the operations the router uses. Their own work replaces them.
namespace appnav {

// The kinds of modal window.
enum class ModalViewControllerType {
    trustedNetworkPopup,
    quit,
    signOut,
    runTroubleshooting,
    appInfoView,
    uninstall
};
QString modalTypeName(ModalViewControllerType type);

class QAUISignOutController
{
public:
    virtual ~QAUISignOutController();
    virtual void openModalWindow(ModalViewControllerType type);
    virtual void hideModalWindow();
    bool isModalWindowVisible() const;

    // Runs before quit, sign-out and uninstall are presented while the quick-access window is shown.
    std::function<void()> hideQAUI;
    // Response of the trusted-network popup.
    std::function<void(bool)> trustedNetworkResponse;

private:
    QPointer<QWidget> m_window;
};

// The window under the tray icon.
class QAUIMenuWindowController
{
public:
    enum class Screen { loggedOut, loggedIn, onBoarding };

    QAUIMenuWindowController();
    virtual ~QAUIMenuWindowController();

    // Does nothing while the modal window is visible; else shows itself and closes the full UI.
    virtual void showWindow();
    virtual void close();
    virtual void showLoggedInController() { m_screen = Screen::loggedIn; }
    virtual void showLoggedOutController() { m_screen = Screen::loggedOut; }
    virtual void routeToOnBoardingController() { m_screen = Screen::onBoarding; }
    virtual void setLoggedOutControllerMode(bool tenantAwarenessState)
    {
        m_tenantAwareness = tenantAwarenessState;
    }
    virtual void showAppManagementRecovery() { m_showsRecovery = true; }
    // The error banners above the window's content, newest last.
    virtual void showError(const QString &title, const QString &description, bool animated)
    {
        Q_UNUSED(animated);
        m_errors.append({title, description});
    }
    virtual void clearAllErrors(bool animated)
    {
        Q_UNUSED(animated);
        m_errors.clear();
    }
    QList<QPair<QString, QString>> errors() const { return m_errors; }

    Screen screen() const { return m_screen; }
    bool tenantAwarenessMode() const { return m_tenantAwareness; }
    bool showsAppManagementRecovery() const { return m_showsRecovery; }
    QWidget *window() const { return m_window.data(); }

    QAUISignOutController *modalOwner = nullptr;
    std::function<void()> hideFullUI;

    // True from showWindow() until close().
    static bool isQAUIWindowShown;

private:
    QPointer<QWidget> m_window;
    Screen m_screen = Screen::loggedOut;
    bool m_tenantAwareness = false;
    bool m_showsRecovery = false;
    QList<QPair<QString, QString>> m_errors;
};

} // namespace appnav
