#pragma once

#include "shared/Scheduler.h"
#include "ui/router/screens/QuickAccessScreens.h"

#include <QPointer>
#include <QWidget>

class ModalViewController;
class ServiceTerminationController;

namespace linguaset {
class Localizer;
}

// The separate modal window of quit, sign-out, uninstall and the trusted-network prompt: a
// frameless, application-modal window kept above other windows and centred on the screen
// (where the platform lets the application place it), sized to the panel it shows; a panel that
// takes the place of a shown one (the daemon's late answer) keeps the window's top edge. The window
// and its content are made once and re-configured for every opening; a request while the window
// is visible is dropped. Main thread.
class SignOutWindowController : public appnav::QAUISignOutController
{
public:
    SignOutWindowController(ServiceTerminationController &flow, linguaset::Localizer &localizer,
                            Scheduler &scheduler);
    ~SignOutWindowController() override;

    void openModalWindow(appnav::ModalViewControllerType type) override;
    void openTrustedNetworkPopup(std::function<void(appnav::ModalUserResponse)> handler) override;
    void hideModalWindow() override;
    bool isModalWindowVisible() const override;

    QWidget *window() const override { return m_window.data(); }
    // The panel host; the window and its content are made on first use.
    ModalViewController *modalViewController() const;

private:
    class Window;
    void build() const;
    enum class Placement { centred, keepTopEdge };
    void fitAndCentre(Placement placement = Placement::centred) const;
    // The window's accessible name is the prompt's title.
    void nameWindow() const;
    void present(const std::function<void(std::function<void()>)> &configure);

    ServiceTerminationController &m_flow;
    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    mutable QPointer<QWidget> m_window;
    mutable ModalViewController *m_modalViewController = nullptr;
};
