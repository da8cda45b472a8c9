/*
 * Decides which signed-out view is visible and which one carries banners. m_state picks the
 * visible view, while m_initialState picks the banner owner and is the state a reset returns to.
 * State changes go through setState, which clears old banners, sets visibility and then fits the
 * height. Showing banners does not itself enter the error state, so a caller needs both showError
 * and setState.
 */
#include "ui/quickaccess/signedout/QAUILoggedOutStateMachine.h"

#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

namespace {

QString text(QAUILoggedOutState state)
{
    return qauiloggedout::description(state);
}

} // namespace

// The pane pointers are copied but not owned, and each may be null: the calls below check before
// using one.
QAUILoggedOutStateMachine::QAUILoggedOutStateMachine(Panes panes, std::function<void()> startSignIn)
    : m_panes(panes), m_startSignIn(std::move(startSignIn))
{
}

void QAUILoggedOutStateMachine::setState(QAUILoggedOutState state)
{
    m_state = state;
    logweave::uiLogger().info(QStringLiteral("State didSet to ") + text(state));
    // Banners belong to the error state, so any other state drops them at once, without a fade.
    // The view to clear is found through m_initialState, which must therefore be up to date before
    // setState is called.
    if (state != QAUILoggedOutState::error)
        clearErrorView(false);
    setupVisibleViews();
    setupConstraints();
}

void QAUILoggedOutStateMachine::setInitialState(QAUILoggedOutState state)
{
    logweave::uiLogger().info(QStringLiteral("Setting logout controller initial state: ") + text(state) +
                              QStringLiteral(". Current state: ") + text(m_state));
    const QAUILoggedOutState previous = m_initialState;
    m_initialState = state;
    if (previous != state)
        logweave::uiLogger().info(QStringLiteral("InitialState is updated to ") + text(state));
    // While banners show, the new initial state is only stored. For example, going from
    // clearInstall to tenantAwareness during an error leaves m_state at error, and the next reset
    // then leads to tenantAwareness. The banner owner, however, follows the new value from now on.
    if (m_state == QAUILoggedOutState::error) {
        logweave::uiLogger().info(QStringLiteral("Skipping state change due to error state"));
        return;
    }
    setState(state);
}

void QAUILoggedOutStateMachine::resetControllerToInitialState()
{
    // Stopping here also skips the banner clearing and the layout that setState would do.
    if (m_initialState == m_state) {
        logweave::uiLogger().info(QStringLiteral("Reset failed: Initial state same as current"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Resetting controller to initial state: ") +
                              text(m_initialState));
    setState(m_initialState);
}

// Chosen by the initial state rather than the current one, because the current one is error while
// banners show. The result is null for an initial state of error and also when the chosen pane is
// null.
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
    logweave::uiLogger().info(QStringLiteral("Show error with ") + QString::number(notifications.size()) +
                              QStringLiteral(" items, animated: ") + boolText(animated));
    QAUIErrorProtocol *owner = errorViewOwner();
    if (!owner) {
        logweave::uiLogger().error(
            QStringLiteral("Attempted to show error, but errorViewOwner is nil (initialState: ") +
            text(m_initialState) + QStringLiteral(")"));
        return;
    }
    // Only the banners are handed over; visibility is left alone. A later setState to anything but
    // error removes them again.
    owner->showNotifications(notifications, animated);
}

void QAUILoggedOutStateMachine::clearErrorView(bool animated)
{
    logweave::uiLogger().info(QStringLiteral("Clearing error view, animated: ") + boolText(animated));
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
        logweave::uiLogger().warning(
            QStringLiteral("Attempted to clear error, but initial state is undefined"));
        // No single owner can be named here, so both possible carriers are cleared.
        if (m_panes.error)
            m_panes.error->clearNotifications(animated);
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->clearNotifications(animated);
        return;
    }
}

// Works in two passes: the first shows the pane that matches m_state, and the second, for the
// error state only, corrects this according to the banner owner.
void QAUILoggedOutStateMachine::setupVisibleViews()
{
    logweave::uiLogger().info(QStringLiteral("Configuring visible views for state: ") + text(m_state));
    if (m_panes.loggedOut)
        m_panes.loggedOut->setPaneHidden(m_state != QAUILoggedOutState::clearInstall);
    if (m_panes.tenantAwareness)
        m_panes.tenantAwareness->setPaneHidden(m_state != QAUILoggedOutState::tenantAwareness);
    if (m_panes.error) {
        m_panes.error->setPaneHidden(m_state != QAUILoggedOutState::error);
        // Side margins apply only when this view carries the banners, so they are reset here and
        // set to 16 again below.
        m_panes.error->setNotificationInsets(QMargins());
    }
    if (m_state != QAUILoggedOutState::error)
        return;
    logweave::uiLogger().info(QStringLiteral("Setup views for error, initial state: ") +
                              text(m_initialState));
    QAUIErrorProtocol *owner = errorViewOwner();
    // The null test matters: without it, a missing owner would equal a missing pane and the branch
    // would use a null pointer.
    if (owner && owner == m_panes.error) {
        m_panes.error->setPaneHidden(false);
        m_panes.error->setNotificationInsets(QMargins(16, 0, 16, 0));
    } else if (owner && owner == m_panes.tenantAwareness) {
        // This owner draws the banners inside itself, so the first pass is reversed: the banner
        // view it showed is hidden and the tenant-awareness view it hid comes back.
        if (m_panes.error)
            m_panes.error->setPaneHidden(true);
        m_panes.tenantAwareness->setPaneHidden(false);
    } else {
        logweave::uiLogger().warning(QStringLiteral("Initial state undefined when setting up error view"));
        // Without an owner all three panes end up hidden, as the first pass has already hidden the
        // clear-install view.
        if (m_panes.error)
            m_panes.error->setPaneHidden(true);
        if (m_panes.tenantAwareness)
            m_panes.tenantAwareness->setPaneHidden(true);
    }
}

void QAUILoggedOutStateMachine::setupConstraints()
{
    logweave::uiLogger().info(QStringLiteral("Updating constraints for state: ") + text(m_state));
    switch (m_state) {
    case QAUILoggedOutState::error:
        logweave::uiLogger().info(QStringLiteral("Skipping constraint update for error state"));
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
    logweave::uiLogger().info(QStringLiteral("User tapped Sign In"));
    // Asked directly, because the reset below does nothing when the state is already the initial
    // one.
    if (m_panes.error)
        m_panes.error->clearNotifications(true);
    resetControllerToInitialState();
    // Runs last, so whatever it triggers finds the state already reset.
    if (m_startSignIn)
        m_startSignIn();
}

void QAUILoggedOutStateMachine::onExtendedAuthSucceed()
{
    logweave::uiLogger().info(QStringLiteral("Extended auth succeeded, resetting state"));
    if (m_panes.error)
        m_panes.error->clearNotifications(true);
    resetControllerToInitialState();
    // After the reset m_state equals m_initialState, so the loader goes to the view now visible.
    // The error case is reached only when the initial state is itself error.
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
        logweave::uiLogger().warning(QStringLiteral("Unexpected auth success while in error state"));
        return;
    }
}

void QAUILoggedOutStateMachine::onAuthErrorRecieved()
{
    logweave::uiLogger().info(QStringLiteral("Auth error received"));
    // Both views are told whatever m_state is, so a loader is ended even if its view is not the
    // current one. The state stays as it is and no banners are shown here; they come through
    // showError.
    if (m_panes.tenantAwareness)
        m_panes.tenantAwareness->hideProgressIndicator();
    if (m_panes.loggedOut)
        m_panes.loggedOut->hideProgressIndicator();
}
