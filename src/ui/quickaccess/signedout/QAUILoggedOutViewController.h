#pragma once

#include "services/notifications/QAUINotificationParameters.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/router/MenuControllerProtocol.h"

#include <QList>
#include <QWidget>

class QAUIStatusLoggedOutView;

enum class QAUILoggedOutState { clearInstall, error, tenantAwareness };

// Stand-in until the signed-out content is built: the operations the quick-access window calls,
// with nothing behind them.
class QAUILoggedOutViewController : public QWidget, public QAUILoggedOutMenuProtocol
{
    Q_OBJECT

public:
    explicit QAUILoggedOutViewController(QAUISectionContext &context, QWidget *parent = nullptr);

    QAUIStatusLoggedOutView *loggedOutView() const { return m_loggedOutView; }
    MenuControllerDelegate *menuControllerDelegate() const { return m_menuControllerDelegate; }
    void setMenuControllerDelegate(MenuControllerDelegate *delegate) { m_menuControllerDelegate = delegate; }
    QAUILoggedOutState state() const { return m_state; }
    void setState(QAUILoggedOutState state) { m_state = state; }
    QAUILoggedOutState initialState() const { return m_initialState; }

    void setInitialState(QAUILoggedOutState state) { m_initialState = state; }
    void resetControllerToInitialState() {}
    void showError(const QList<QAUINotificationParameters> &notifications, bool animated)
    {
        Q_UNUSED(notifications);
        Q_UNUSED(animated);
    }
    void clearErrorView(bool animated) { Q_UNUSED(animated); }
    void swgStatusUpdated() {}
    void onExtendedAuthSucceed() override {}
    void onAuthErrorRecieved() override {}

private:
    QAUIStatusLoggedOutView *m_loggedOutView;
    MenuControllerDelegate *m_menuControllerDelegate = nullptr;
    QAUILoggedOutState m_state = QAUILoggedOutState::clearInstall;
    QAUILoggedOutState m_initialState = QAUILoggedOutState::clearInstall;
};
