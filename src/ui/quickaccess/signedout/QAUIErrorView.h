#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "shared/Scheduler.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/signedout/QAUIBannerList.h"
#include "ui/quickaccess/signedout/QAUILoggedOutPanes.h"

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>

class HoverableBgButton;
class QAUINotificationView;
class QHBoxLayout;
class QVBoxLayout;
namespace appnav {
class SignInDelegate;
}

// The banners of the signed-out quick-access window with a sign-in button under them. Every show
// rebuilds the banners from the list (no duplicates, the newest four); a show or clear may fade
// them in or out over animationDuration on the scheduler. An animated clear removes, when its fade
// ends, only the banners it faded: those shown meanwhile stay.
class QAUIErrorView : public QAUIStackMemberView,
                      public QAUIErrorPane,
                      public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds animationDuration{300};

    explicit QAUIErrorView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIErrorView() override;

    QVBoxLayout *notificationsStackView() const { return m_notificationsStack; }
    HoverableBgButton *signinButton() const { return m_signinButton; }
    // The banner views in the stack now, top to bottom.
    QList<QAUINotificationView *> notificationViews() const;
    const QList<QAUINotificationParameters> &notifications() const { return m_list.notifications(); }

    appnav::SignInDelegate *signInDelegate() const { return m_signInDelegate; }
    void setSignInDelegate(appnav::SignInDelegate *delegate) { m_signInDelegate = delegate; }
    bool shouldShowSignInButton() const { return m_shouldShowSignInButton; }
    void setShouldShowSignInButton(bool show);

    QMargins notificationInsets() const;
    void setNotificationInsets(const QMargins &insets) override;

    // QAUIErrorProtocol
    void showNotifications(const QList<QAUINotificationParameters> &notifications, bool animated) override;
    void clearNotifications(bool animated) override;

    // QAUILoggedOutPane: the banner view takes the height of its banners.
    void setPaneHidden(bool hidden) override { setHidden(hidden); }
    void fitHeight() override {}

    void setupSignInButtonTitle();
    void updateLocale() override;
    void signinTap();

private:
    void addNotificationViews(bool animated);
    void removeNotificationViews(bool animated);
    void removeViews(const QList<QPointer<QAUINotificationView>> &views);
    // Moves the views' alpha to `to` over animationDuration, then runs completion.
    void animate(const QList<QPointer<QAUINotificationView>> &views, double to,
                 std::function<void()> completion);

    QAUISectionContext &m_context;
    QAUIBannerList m_list;
    QVBoxLayout *m_mainStackView;
    QWidget *m_notifications;
    QVBoxLayout *m_notificationsStack;
    QHBoxLayout *m_buttonRow;
    HoverableBgButton *m_signinButton;
    appnav::SignInDelegate *m_signInDelegate = nullptr;
    bool m_shouldShowSignInButton = true;
    QList<Scheduler::Handle> m_animations;
};
