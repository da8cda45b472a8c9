#pragma once

#include "services/notifications/QAUINotificationParameters.h"
#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutState.h"
#include "ui/quickaccess/signedout/QAUILoggedOutStateMachine.h"
#include "ui/router/MenuControllerProtocol.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QList>

class NSButtonWithHandCursor;
class QAUIErrorView;
class QAUISWGLogOutView;
class QAUIStatusLoggedOutView;

// The quick-access window's content while signed out: a header with the maximise button over one
// of the clear-install view, the tenant-awareness view or the banner view. The decisions are the
// state machine's; this controller makes the views, hands them their delegates, applies the heights
// they ask for and starts the sign-in when any of their sign-in buttons is pressed.
class QAUILoggedOutViewController : public NSViewControllerBase,
                                    public QAUILoggedOutMenuProtocol,
                                    public QAUIStackDelegate,
                                    public appnav::SignInDelegate
{
    Q_OBJECT

public:
    explicit QAUILoggedOutViewController(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUILoggedOutViewController() override;

    QAUIStatusLoggedOutView *loggedOutView() const { return m_loggedOutView; }
    QAUISWGLogOutView *tenantAwarenessView() const { return m_tenantAwarenessView; }
    QAUIErrorView *errorView() const { return m_errorView; }
    NSButtonWithHandCursor *maximizeButton() const { return m_maximizeButton; }
    QAUILoggedOutStateMachine &stateMachine() { return m_machine; }

    MenuControllerDelegate *menuControllerDelegate() const { return m_menuControllerDelegate; }
    // Handed on to the tenant-awareness view (Support, Quit).
    void setMenuControllerDelegate(MenuControllerDelegate *delegate);

    QAUILoggedOutState state() const { return m_machine.state(); }
    void setState(QAUILoggedOutState state) { m_machine.setState(state); }
    QAUILoggedOutState initialState() const { return m_machine.initialState(); }
    void setInitialState(QAUILoggedOutState state) { m_machine.setInitialState(state); }
    void resetControllerToInitialState() { m_machine.resetControllerToInitialState(); }
    void showError(const QList<QAUINotificationParameters> &notifications, bool animated)
    {
        m_machine.showError(notifications, animated);
    }
    void clearErrorView(bool animated) { m_machine.clearErrorView(animated); }
    void swgStatusUpdated();
    void maximizeButtonTap();

    // SignInDelegate
    void onSignInTap() override;
    // QAUILoggedOutMenuProtocol
    void onExtendedAuthSucceed() override { m_machine.onExtendedAuthSucceed(); }
    void onAuthErrorRecieved() override { m_machine.onAuthErrorRecieved(); }
    // QAUIStackDelegate
    void heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated) override;

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent *event) override;

private:
    void setupDelegates();
    void viewDidAppear();

    QAUISectionContext &m_context;
    NSButtonWithHandCursor *m_maximizeButton;
    QAUIStatusLoggedOutView *m_loggedOutView;
    QAUISWGLogOutView *m_tenantAwarenessView;
    QAUIErrorView *m_errorView;
    MenuControllerDelegate *m_menuControllerDelegate = nullptr;
    QAUILoggedOutStateMachine m_machine;
};
