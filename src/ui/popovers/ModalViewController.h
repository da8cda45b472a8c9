#pragma once

#include "services/termination/ModalViewControllerSubType.h"
#include "shared/Scheduler.h"
#include "ui/popovers/PopoverView.h"

#include <QWidget>

#include <functional>

class PopoverAdminCodeView;
class PopoverAppInfoView;
class PopoverConfirmationCodeView;
class PopoverTrustedNetworkPopupView;
class PopoverWarningView;
class ServiceTerminationController;

namespace linguaset {
class Localizer;
}

// The one host of the modal popover panels: shows the panel of the configured kind and turns
// its answers into actions. Quit, sign-out and uninstall go through the termination road; the
// trusted-network prompt answers its presenter. Main thread.
class ModalViewController : public QWidget, public PopoverViewDelegate
{
    Q_OBJECT

public:
    // hideModalWindow closes the window that holds this controller.
    ModalViewController(ServiceTerminationController &flow, linguaset::Localizer &localizer,
                        Scheduler &scheduler, std::function<void()> hideModalWindow,
                        QWidget *parent = nullptr);
    ~ModalViewController() override;

    // Ready runs once the panel can be shown. For quit, sign-out and uninstall that is once the
    // daemon has answered (the panel its answer asks for), or, when the answer takes longer than
    // a short grace, then: the kind's warning panel waits busy (Cancel works) until the daemon
    // answers or does not, and the panel the answer asks for takes its place (panelChanged). Each
    // call replaces the request before it: an answer for a replaced request is dropped and never
    // changes the panel.
    void configure(ModalViewControllerType type, std::function<void()> completion);
    void configureTrustedNetwork(std::function<void(ModalUserResponse)> handler,
                                 std::function<void()> completion);

    // Chooses and fills the panel (before the window measures it).
    void viewWillAppear();
    // Gives the keyboard focus, with its mark, to the code field where a code is asked for, else
    // to Cancel (the app information's OK): never to the confirm button.
    void viewDidAppear();
    QWidget *initialFocusWidget() const;
    // The window was hidden: a pending attempt is dropped and the codes are forgotten.
    void windowDidHide();

    ModalViewControllerSubType controllerType() const { return m_controllerType; }
    // The daemon's answer to the termination question is awaited.
    bool isAwaitingAnswer() const { return m_awaitingAnswer; }
    QWidget *currentPopoverView() const;
    // The shown panel's title: the prompt's name.
    QString promptTitle() const;
    void showCurrentPopoverView();

    PopoverWarningView *popoverWarningView() const { return m_popoverWarningView; }
    PopoverConfirmationCodeView *popoverConfirmationCodeView() const { return m_popoverConfirmationCodeView; }
    PopoverAdminCodeView *popoverAdminCodeView() const { return m_popoverAdminCodeView; }
    PopoverTrustedNetworkPopupView *popoverTrustedNetworkPopupView() const
    {
        return m_popoverTrustedNetworkPopupView;
    }
    PopoverAppInfoView *popoverAppInfoView() const { return m_popoverAppInfoView; }

    void confirmed(QObject *sender) override;
    void cancelled(QObject *sender) override;

Q_SIGNALS:
    // Another panel took the place of the one shown (the daemon's answer came): the window
    // takes its size again.
    void panelChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A click on the background (no control took it) closes the app-info panel; the prompts of
    // quit, sign-out, uninstall and the trusted network stay until answered.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QList<PopoverView *> popoverViews() const;
    PopoverView *currentPanel() const;
    QString genericErrorText() const;
    // A new prompt takes the window: a termination set-up still waiting for the daemon is dropped.
    quint64 replaceRequest();
    void stopGraceTimer();

    ServiceTerminationController &m_flow;
    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    std::function<void()> m_hideModalWindow;
    PopoverWarningView *m_popoverWarningView;
    PopoverConfirmationCodeView *m_popoverConfirmationCodeView;
    PopoverAdminCodeView *m_popoverAdminCodeView;
    PopoverTrustedNetworkPopupView *m_popoverTrustedNetworkPopupView;
    PopoverAppInfoView *m_popoverAppInfoView;
    std::function<void(ModalUserResponse)> m_onUserResponseReceived;
    ModalViewControllerSubType m_controllerType = ModalViewControllerSubType::warningQuit;
    quint64 m_request = 0;
    bool m_awaitingAnswer = false;
    // Shows the busy prompt when the daemon's answer is late.
    Scheduler::Handle m_graceTimer;
};
