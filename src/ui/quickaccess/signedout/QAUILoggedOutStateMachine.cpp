#include "ui/quickaccess/signedout/QAUILoggedOutStateMachine.h"

#include "platform/logging/Logger.h"

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(QAUILoggedOutState state)
{
    return qauiloggedout::description(state);
}

} // namespace

QAUILoggedOutStateMachine::QAUILoggedOutStateMachine(Panes panes, std::function<void()> startSignIn)
    : m_panes(panes), m_startSignIn(std::move(startSignIn))
{
}

void QAUILoggedOutStateMachine::setState(QAUILoggedOutState state)
{
    m_state = state;
    log().info(QStringLiteral("State didSet to ") + text(state));
    if (state != QAUILoggedOutState::error)
        clearErrorView(false);
    setupVisibleViews();
    setupConstraints();
}

void QAUILoggedOutStateMachine::setInitialState(QAUILoggedOutState state)
{
    log().info(QStringLiteral("Setting logout controller initial state: ") + text(state) +
               QStringLiteral(". Current state: ") + text(m_state));
    const QAUILoggedOutState previous = m_initialState;
    m_initialState = state;
    if (previous != state)
        log().info(QStringLiteral("InitialState is updated to ") + text(state));
    if (m_state == QAUILoggedOutState::error) {
        log().info(QStringLiteral("Skipping state change due to error state"));
        return;
    }
    setState(state);
}

void QAUILoggedOutStateMachine::resetControllerToInitialState()
{
    if (m_initialState == m_state) {
        log().info(QStringLiteral("Reset failed: Initial state same as current"));
        return;
    }
    log().info(QStringLiteral("Resetting controller to initial state: ") + text(m_initialState));
    setState(m_initialState);
}

QAUIErrorProtocol *QAUILoggedOutStateMachine::errorViewOwner() const
{
    switch (m_initialState) {
    case QAUILoggedOutState::clearInstall:
        return m_panes.error;
    case QAUILoggedOutState::tenantAwareness:
        return m_panes.tenantAwareness;
    case QAUILoggedOutState::error:
        break;
    }
    return nullptr;
}

void QAUILoggedOutStateMachine::showError(const QList<QAUINotificationParameters> &notifications,
                                          bool animated)
{
    log().info(QStringLiteral("Show error with ") + QString::number(notifications.size()) +
               QStringLiteral(" items, animated: ") + word(animated));
    QAUIErrorProtocol *owner = errorViewOwner();
    if (!owner) {
        log().error(QStringLiteral("Attempted to show error, but errorViewOwner is nil (initialState: ") +
                    text(m_initialState) + QStringLiteral(")"));
        return;
    }
    owner->showNotifications(notifications, animated);
}

void QAUILoggedOutStateMachine::clearErrorView(bool animated)
{
    log().info(QStringLiteral("Clearing error view, animated: ") + word(animated));
    switch (m_initialState) {
    case QAUILoggedOutState::clearInstall:
        if (m_panes.error)
            m_panes.error->clearNotifications(animated);
        return;
    case QAUILoggedOutState::tenantAwareness:
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->clearNotifications(animated);
        return;
    case QAUILoggedOutState::error:
        log().warning(QStringLiteral("Attempted to clear error, but initial state is undefined"));
        if (m_panes.error)
            m_panes.error->clearNotifications(animated);
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->clearNotifications(animated);
        return;
    }
}

void QAUILoggedOutStateMachine::setupVisibleViews()
{
    log().info(QStringLiteral("Configuring visible views for state: ") + text(m_state));
    if (m_panes.loggedOut)
        m_panes.loggedOut->setPaneHidden(m_state != QAUILoggedOutState::clearInstall);
    if (m_panes.tenantAwareness)
        m_panes.tenantAwareness->setPaneHidden(m_state != QAUILoggedOutState::tenantAwareness);
    if (m_panes.error) {
        m_panes.error->setPaneHidden(m_state != QAUILoggedOutState::error);
        m_panes.error->setNotificationInsets(QMargins());
    }
    if (m_state != QAUILoggedOutState::error)
        return;
    log().info(QStringLiteral("Setup views for error, initial state: ") + text(m_initialState));
    QAUIErrorProtocol *owner = errorViewOwner();
    if (owner && owner == m_panes.error) {
        m_panes.error->setPaneHidden(false);
        m_panes.error->setNotificationInsets(QMargins(16, 0, 16, 0));
    } else if (owner && owner == m_panes.tenantAwareness) {
        if (m_panes.error)
            m_panes.error->setPaneHidden(true);
        m_panes.tenantAwareness->setPaneHidden(false);
    } else {
        log().warning(QStringLiteral("Initial state undefined when setting up error view"));
        if (m_panes.error)
            m_panes.error->setPaneHidden(true);
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->setPaneHidden(true);
    }
}

void QAUILoggedOutStateMachine::setupConstraints()
{
    log().info(QStringLiteral("Updating constraints for state: ") + text(m_state));
    switch (m_state) {
    case QAUILoggedOutState::error:
        log().info(QStringLiteral("Skipping constraint update for error state"));
        return;
    case QAUILoggedOutState::clearInstall:
        if (m_panes.loggedOut)
            m_panes.loggedOut->fitHeight();
        return;
    case QAUILoggedOutState::tenantAwareness:
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->fitHeight();
        return;
    }
}

void QAUILoggedOutStateMachine::onSignInTap()
{
    log().info(QStringLiteral("User tapped Sign In"));
    if (m_panes.error)
        m_panes.error->clearNotifications(true);
    resetControllerToInitialState();
    if (m_startSignIn)
        m_startSignIn();
}

void QAUILoggedOutStateMachine::onExtendedAuthSucceed()
{
    log().info(QStringLiteral("Extended auth succeeded, resetting state"));
    if (m_panes.error)
        m_panes.error->clearNotifications(true);
    resetControllerToInitialState();
    switch (m_state) {
    case QAUILoggedOutState::clearInstall:
        if (m_panes.loggedOut)
            m_panes.loggedOut->showProgressIndicator();
        return;
    case QAUILoggedOutState::tenantAwareness:
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->showProgressIndicator();
        return;
    case QAUILoggedOutState::error:
        log().warning(QStringLiteral("Unexpected auth success while in error state"));
        return;
    }
}

void QAUILoggedOutStateMachine::onAuthErrorRecieved()
{
    log().info(QStringLiteral("Auth error received"));
    if (m_panes.tenantAwareness)
        m_panes.tenantAwareness->hideProgressIndicator();
    if (m_panes.loggedOut)
        m_panes.loggedOut->hideProgressIndicator();
}
