/*
 * Turns a connection state into a HomeStateDisplay and paints it through apply(), the common path
 * of the model's state signal, refresh(), the error display and the Always-On reconnect view.
 * Intentional disconnects, Always-On changes and language changes touch single widgets directly
 * instead. m_alwaysOnReconnectShown is kept even while no view is attached; attach(), refresh()
 * and updateLocale() read it to decide which screen is due. The view is held weakly, so without
 * one the painting is skipped, while the settings in MainWindowActions are still written.
 */
#include "ui/mainwindow/home/HomeStatusPresenter.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"

namespace {

// Connecting and reconnecting look the same. The return after the switch serves disconnected and
// also a value outside the enumerators, which showState() logs as unknown.
HomeStateDisplay::State displayState(XQVPNConnectionState state)
{
    switch (state) {
    case XQVPNConnectionState::connected:
        return HomeStateDisplay::State::connected;
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        return HomeStateDisplay::State::connecting;
    case XQVPNConnectionState::disconnected:
        break;
    }
    return HomeStateDisplay::State::disconnected;
}

// The steps a state's display took, as the home screen logs them.
void logSteps(HomeStateDisplay::State state, const HomeStateDisplay &display)
{
    using State = HomeStateDisplay::State;
    // The lines follow from the state; only the button line of the connected state looks at the
    // display. They are logged without a view too, since apply() calls this outside its view
    // check.
    QStringList lines;
    switch (state) {
    case State::connecting:
        lines = {QStringLiteral("MainSubController: onConnectingToVPN_handler called"),
                 QStringLiteral("Connected timer reset"),
                 QStringLiteral("Connect button state set to .connecting"),
                 QStringLiteral("Network view state set to .connecting"),
                 QStringLiteral("Connection state label updated to 'Connecting...'"),
                 QStringLiteral("Connection info view hidden"),
                 QStringLiteral("VPN settings change disabled during connection")};
        break;
    case State::connected:
        lines = {QStringLiteral("MainSubController: onConnectedToVPN_handler called"),
                 QStringLiteral("Connect button state changed to: ") +
                     (display.button == ConnectButtonStates::disconnect
                          ? QStringLiteral(".disconnect")
                          : QStringLiteral(".disconnectDisabled")),
                 QStringLiteral("Connection state label updated to connected"),
                 QStringLiteral("Network view state set to connected"),
                 QStringLiteral("Connected options view shown"),
                 QStringLiteral("Always-on reconnect view hidden")};
        break;
    case State::disconnected:
        lines = {QStringLiteral("MainSubController: onDisconnectedFromVPN_handler called"),
                 QStringLiteral("Connected timer reset"),
                 QStringLiteral("Network view state set to .disconnected"),
                 QStringLiteral("Connection info view hidden"),
                 QStringLiteral("Connection state label set to 'Connect to'"),
                 QStringLiteral("Connect button state changed to .connect"),
                 QStringLiteral("VPN settings change re-enabled")};
        break;
    case State::connectionError:
        lines = {QStringLiteral("Network view state set to disconnected due to connection error"),
                 QStringLiteral("Connection info view hidden due to connection error"),
                 QStringLiteral("Connected options view refreshed due to connection error")};
        break;
    case State::alwaysOnReconnect:
        lines = {QStringLiteral("connectionStateField updated to 'Connecting...'"),
                 QStringLiteral("connectButton state set to .connecting"),
                 QStringLiteral("networkView state changed to .connecting"),
                 QStringLiteral("controllerContainerView hidden")};
        break;
    }
    for (const QString &line : lines)
        logweave::uiLogger().info(line);
}

} // namespace

HomeStatusPresenter::HomeStatusPresenter(DaemonModel &model, ConnectionEvents &events,
                                         MainWindowActions &actions, linguaset::Localizer &localizer,
                                         QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_localizer(localizer)
{
    connect(&m_model, &DaemonModel::connectionStateChanged, this, &HomeStatusPresenter::showState);
    connect(&events, &ConnectionEvents::alwaysOnStatusChanged, this, &HomeStatusPresenter::followAlwaysOn);
    // The presenter is the context object, so Qt drops the connection with it. An address that
    // comes while no view is attached is not stored here.
    connect(&events, &ConnectionEvents::internalIpChanged, this,
            [this](const std::optional<QString> &address) {
                if (m_view)
                    m_view->connectionInfoView()->updateInternalIp(address);
            });
}

void HomeStatusPresenter::attach(MainHomeView *view)
{
    m_view = view;
    // A new view starts without the reconnect screen, so the remembered flag is applied to it
    // first. The refresh() below may take it down again: if the model is disconnected by now,
    // showState() hides it and clears the flag.
    if (m_alwaysOnReconnectShown) {
        m_view->alwaysOnReconnectView()->setHidden(false);
        m_view->controllerContainerView()->setHidden(true);
    }
    refresh();
}

void HomeStatusPresenter::refresh()
{
    // The reconnect view takes precedence over the plain state until the model is disconnected.
    // With the flag set, reconnecting paints alwaysOnReconnect, while disconnected goes through
    // showState(), which clears the flag.
    if (m_alwaysOnReconnectShown && m_model.connectionState() != XQVPNConnectionState::disconnected) {
        apply(HomeStateDisplay::State::alwaysOnReconnect);
        return;
    }
    showState(m_model.connectionState());
}

void HomeStatusPresenter::showState(XQVPNConnectionState state)
{
    // The enumerators are compared one by one because an enum variable can hold a number that none
    // of them has. Such a value is logged with its number and then painted as disconnected by
    // displayState().
    if (state != XQVPNConnectionState::connected && state != XQVPNConnectionState::connecting &&
        state != XQVPNConnectionState::reconnecting && state != XQVPNConnectionState::disconnected)
        logweave::uiLogger().warning(
            QStringLiteral("MainSubController: unknown connection state %1 — shown as disconnected")
                .arg(int(state)));
    const HomeStateDisplay::State shown = displayState(state);
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: showing connection state %1").arg(int(shown)));
    apply(shown);
    // Covers the case where the display itself leaves the reconnect view alone. If apply() has
    // hidden it already, the second call returns early.
    if (shown == HomeStateDisplay::State::disconnected)
        hideAlwaysOnReconnect();
}

void HomeStatusPresenter::showIntentionalDisconnect()
{
    // The model may still report the tunnel as up at this point, so nothing is read from it and
    // apply() is not used. Only the label and the button change here; the graphic and the panel
    // wait for the model's own signal.
    hideAlwaysOnReconnect();
    logweave::uiLogger().info(QStringLiteral("Always-on reconnect UI hidden"));
    if (m_view)
        m_view->setConnectionState(m_localizer.text(LocalizationKey::disconnectedStatusTitle),
                                   HomeStateDisplay::disconnectedStateColor());
    logweave::uiLogger().info(QStringLiteral("Connection state label set to disconnected"));
    setButtonState(ConnectButtonStates::connect);
    logweave::uiLogger().info(QStringLiteral("Connect button state set to .connect"));
}

void HomeStatusPresenter::showConnectionError()
{
    apply(HomeStateDisplay::State::connectionError);
}

HomeStateDisplay::Facts HomeStatusPresenter::facts() const
{
    // Read afresh for every display, so a changed Always-On setting or wired network counts from
    // the next paint on.
    HomeStateDisplay::Facts facts;
    facts.alwaysOn = m_actions.enableAlwaysOn();
    facts.trustedWired = m_actions.isTrustedWiredNetwork();
    return facts;
}

void HomeStatusPresenter::apply(HomeStateDisplay::State state)
{
    const HomeStateDisplay display = HomeStateDisplay::forState(state, facts());
    using Visibility = HomeStateDisplay::Visibility;
    // The two settings are written before the view is checked, because they concern the rest of
    // the window and must be right without a home view too. An empty optional means "leave as it
    // is", here and in the fields below.
    if (display.vpnSettingsChangingDisabled)
        m_actions.setVpnSettingsChangingDisabled(*display.vpnSettingsChangingDisabled);
    if (display.autoReconnectInProgress)
        m_actions.setAutoReconnectInProgress(*display.autoReconnectInProgress);
    if (m_view) {
        if (display.button)
            setButtonState(*display.button);
        // The text and its colour go to the view in one call, so both must be given; with only one
        // of them the label keeps its old look.
        if (display.labelKey && display.labelColor)
            m_view->setConnectionState(m_localizer.text(*display.labelKey), *display.labelColor);
        if (display.graphic)
            m_view->networkView()->changeConnectionState(*display.graphic);
        // A display that asks for neither hidden nor shown leaves the panel as it is.
        MainConnectionInfoView *info = m_view->connectionInfoView();
        if (display.connectionInfo == Visibility::hidden) {
            info->setHidden(true);
        } else if (display.connectionInfo == Visibility::shown) {
            // The old location is reset before the panel is revealed, so that it does not open
            // with the previous tunnel's region; the present one is filled in afterwards.
            info->resetGatewayLocation();
            info->setHidden(false);
            info->updateGatewayLocation();
            logweave::uiLogger().info(QStringLiteral("Region name updated in connectionInfoView"));
        }
    }
    if (display.alwaysOnReconnect == Visibility::shown) {
        // Set outside the view check, so that a view attached later is brought to the reconnect
        // screen by attach().
        m_alwaysOnReconnectShown = true;
        if (m_view) {
            m_view->alwaysOnReconnectView()->setHidden(false);
            m_view->controllerContainerView()->setHidden(true);
            logweave::uiLogger().info(QStringLiteral("alwaysOnReconnectView shown"));
        }
    } else if (display.alwaysOnReconnect == Visibility::hidden) {
        // If the view was shown, this also sets the auto-reconnect mark to false, after the
        // display's own value was written above, so the false stands.
        hideAlwaysOnReconnect();
    }
    logSteps(state, display);
}

void HomeStatusPresenter::presentAlwaysOnReconnect()
{
    logweave::uiLogger().info(QStringLiteral("presentAlwaysOnReconnect called"));
    // Without a network neither the flag nor the auto-reconnect mark is touched. Callers learn
    // whether the view came up by asking isAlwaysOnReconnectShown() afterwards.
    if (!m_actions.currentNetwork()) {
        logweave::uiLogger().info(QStringLiteral("presentAlwaysOnReconnect skipped: currentNetwork is nil"));
        return;
    }
    // Repeated reconnect signals paint and log the flow once; the next run needs
    // hideAlwaysOnReconnect() first.
    if (m_alwaysOnReconnectShown) {
        logweave::uiLogger().info(
            QStringLiteral("presentAlwaysOnReconnect skipped: alwaysOnReconnectView is already visible"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Starting Always-On reconnect UI flow"));
    m_actions.setAutoReconnectInProgress(true);
    apply(HomeStateDisplay::State::alwaysOnReconnect);
}

void HomeStatusPresenter::hideAlwaysOnReconnect()
{
    logweave::uiLogger().info(QStringLiteral("hideAlwaysOnReconnect called"));
    // Makes the call repeatable, which several paths rely on. The early return also leaves the
    // auto-reconnect mark alone, so a reconnect that runs without this view keeps its mark.
    if (!m_alwaysOnReconnectShown) {
        logweave::uiLogger().info(QStringLiteral("hideAlwaysOnReconnect skipped — already hidden"));
        return;
    }
    // The flag and the mark are cleared before the view is checked; otherwise a view attached
    // later would open on a reconnect screen that is already over.
    m_alwaysOnReconnectShown = false;
    m_actions.setAutoReconnectInProgress(false);
    if (!m_view)
        return;
    m_view->controllerContainerView()->setHidden(false);
    logweave::uiLogger().info(QStringLiteral("controllerContainerView shown"));
    m_view->alwaysOnReconnectView()->setHidden(true);
    logweave::uiLogger().info(QStringLiteral("alwaysOnReconnectView hidden"));
}

void HomeStatusPresenter::setButtonState(ConnectButtonStates state)
{
    if (m_view)
        m_view->connectButton()->setState(state);
}

void HomeStatusPresenter::followAlwaysOn(bool status)
{
    // Only the button follows this signal. While the status is on, the disabled look is used
    // whatever the connection state is.
    if (status)
        setButtonState(ConnectButtonStates::disconnectDisabled);
    else if (m_actions.connectionState() == XQVPNConnectionState::connected)
        setButtonState(ConnectButtonStates::disconnect);
    else
        setButtonState(ConnectButtonStates::connect);
}

void HomeStatusPresenter::updateLocale()
{
    if (!m_view)
        return;
    // The state is derived again from the model and the flag, as no painted state is stored. Going
    // through apply() instead would rewrite the settings and log the steps for a mere change of
    // language.
    HomeStateDisplay::State shown = displayState(m_model.connectionState());
    if (m_alwaysOnReconnectShown)
        shown = HomeStateDisplay::State::alwaysOnReconnect;
    // The optionals are read without a check below, so forState() must give a colour for each
    // state that can arrive here, and a label key for each but disconnected. The connectionError
    // state does not occur here.
    const HomeStateDisplay display = HomeStateDisplay::forState(shown, facts());
    // Retitled while disconnected, the label reads "Disconnected", as after a disconnect.
    const int key = shown == HomeStateDisplay::State::disconnected ? LocalizationKey::disconnectedStatusTitle
                                                                   : *display.labelKey;
    m_view->setConnectionState(m_localizer.text(key), *display.labelColor);
}
