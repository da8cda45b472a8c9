#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutPanes.h"
#include "ui/quickaccess/signedout/QAUILogOutViewState.h"
#include "ui/router/MenuControllerProtocol.h"

#include <QPointer>

class HoverableBgButton;
class NSImageViewLayerBacked;
class QAUINotificationView;
class QLabel;
class ResetButtonView;
class QVBoxLayout;
namespace appnav {
class SignInDelegate;
}
class ZQAnimationView;

// The signed-out quick-access content after a clear install: the logo and the sign-in button;
// while a sign-in runs the loader animation, and after resetButtonPopupDelay the reset-agent
// control. In app-management recovery (entered once, never left) a banner stands above the button,
// which then opens the recovery help instead of signing in.
class QAUIStatusLoggedOutView : public QAUIStackMemberView,
                                public QAUIStackMemberDelegate,
                                public QAUIClearInstallPane,
                                public QAUILoggedOutMenuProtocol,
                                public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static const QString recoveryTitle;
    static const QString recoveryDescription;
    static const QString recoveryButtonTitle;

    explicit QAUIStatusLoggedOutView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIStatusLoggedOutView() override;

    QVBoxLayout *normalStateStackView() const { return m_normalStateStackView; }
    HoverableBgButton *signInButton() const { return m_signInButton; }
    NSImageViewLayerBacked *logoImageView() const { return m_logoImageView; }
    ZQAnimationView *loaderAnimationView() const { return m_loaderAnimationView; }
    // Under the loader while a sign-in runs.
    QLabel *loaderStatusLabel() const { return m_loaderStatusLabel; }
    ResetButtonView *resetAgentButton() const { return m_resetAgentButton; }
    QAUINotificationView *recoveryBannerView() const { return m_recoveryBannerView; }

    appnav::SignInDelegate *delegate() const { return m_delegate; }
    void setDelegate(appnav::SignInDelegate *delegate) { m_delegate = delegate; }

    QAUILogOutViewState logoutViewState() const { return m_progress.state(); }
    void setLogoutViewState(QAUILogOutViewState state) { m_progress.setState(state); }
    bool isShowingAppManagementRecovery() const { return m_isShowingAppManagementRecovery; }

    void showProgressIndicator() override;
    void hideProgressIndicator() override;
    // Recovery mode: once; later calls do nothing.
    void showAppManagementRecovery();
    void signInTap();
    // In the reset offer: the reset control follows the daemon's switch again.
    void applySettings();

    // The fitting height of the content at the panel's width.
    int contentHeight() const override;
    // QAUILoggedOutPane
    void setPaneHidden(bool hidden) override { setHidden(hidden); }
    void fitHeight() override;
    // QAUILoggedOutMenuProtocol
    void onExtendedAuthSucceed() override { showProgressIndicator(); }
    void onAuthErrorRecieved() override { hideProgressIndicator(); }
    void updateLocale() override;

private:
    void setupUI();
    void applyLogoutViewState(QAUILogOutViewState state);
    void showRecoveryBanner();
    bool isResetAgentHidden() const;
    // Tells the stack when the content needs another height.
    void followContentHeight(bool animated);

    QAUISectionContext &m_context;
    QVBoxLayout *m_normalStateStackView;
    NSImageViewLayerBacked *m_logoImageView;
    ZQAnimationView *m_loaderAnimationView;
    HoverableBgButton *m_signInButton;
    QWidget *m_logoSlot = nullptr;
    QLabel *m_loaderStatusLabel;
    ResetButtonView *m_resetAgentButton;
    QAUINotificationView *m_recoveryBannerView = nullptr;
    appnav::SignInDelegate *m_delegate = nullptr;
    bool m_isShowingAppManagementRecovery = false;
    QAUILogOutProgress m_progress;
    quint64 m_settingsObserver = 0;
};
