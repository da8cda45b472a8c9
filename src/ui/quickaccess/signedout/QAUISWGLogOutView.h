#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIServiceViewItem.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutPanes.h"
#include "ui/router/MenuControllerProtocol.h"

class QAUIErrorView;
class QAUIServiceView;
class QAUIStatusLogOutSWGView;
class QAUIStatusView;

// The signed-out content while the organisation's web gateway keeps protecting the device: the
// gateway's status rows (and the trusted network's while its policy is active), the private-access
// sign-in block, or banners in its place, and the Support and Quit rows.
class QAUISWGLogOutView : public QAUIStackMemberView,
                          public QAUIStackMemberDelegate,
                          public QAUIStackDelegate,
                          public QAUITenantAwarenessPane,
                          public QAUILoggedOutMenuProtocol,
                          public ServiceViewDelegate,
                          public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    enum class State { regular, error };

    explicit QAUISWGLogOutView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUISWGLogOutView() override;

    QAUIStatusView *statusView() const { return m_statusView; }
    QAUIStatusLogOutSWGView *signInView() const { return m_signInView; }
    QAUIErrorView *errorView() const { return m_errorView; }
    QAUIServiceView *buttonsView() const { return m_buttonsView; }
    State state() const { return m_state; }

    // Receives Support and Quit (not owned; none: the rows do nothing).
    MenuControllerDelegate *menuControllerDelegate() const { return m_menuControllerDelegate; }
    void setMenuControllerDelegate(MenuControllerDelegate *delegate) { m_menuControllerDelegate = delegate; }

    // QAUIErrorProtocol
    void showNotifications(const QList<QAUINotificationParameters> &notifications, bool animated) override;
    void clearNotifications(bool animated) override;
    // QAUITenantAwarenessPane
    void refresh() override;
    void showProgressIndicator() override;
    void hideProgressIndicator() override;
    void setPaneHidden(bool hidden) override { setHidden(hidden); }
    void fitHeight() override;
    // QAUILoggedOutMenuProtocol
    void onExtendedAuthSucceed() override { showProgressIndicator(); }
    void onAuthErrorRecieved() override { hideProgressIndicator(); }
    // ServiceViewDelegate
    void selectedItem(QAUIServiceViewItem item) override;
    // QAUIStackDelegate: a part's new height, then this view's.
    void heightWasChanged(QAUIStackMemberView *view, int newHeight, bool animated) override;

    // The fitting height of the four parts at the panel's width.
    int contentHeight() const override;
    void updateLocale() override;

private:
    void setupStatusView();
    void setupUI();
    void followContentHeight();

    QAUISectionContext &m_context;
    QAUIStatusView *m_statusView;
    QAUIStatusLogOutSWGView *m_signInView;
    QAUIErrorView *m_errorView;
    QAUIServiceView *m_buttonsView;
    MenuControllerDelegate *m_menuControllerDelegate = nullptr;
    State m_state = State::regular;
};
