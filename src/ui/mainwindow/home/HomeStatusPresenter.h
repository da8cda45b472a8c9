#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/mainwindow/home/ConnectButtonLook.h"
#include "ui/mainwindow/home/HomeStateDisplay.h"

#include <QObject>
#include <QPointer>

class ConnectionEvents;
class DaemonModel;
class MainHomeView;
class MainWindowActions;

namespace linguaset {
class Localizer;
}

// The connection state on the home tab: the model's state through HomeStateDisplay onto the
// label, the connect button, the graphic and the connection panel, and the Always-On reconnect
// view. It follows DaemonModel by itself and posts nothing: a refresh only paints.
class HomeStatusPresenter : public QObject
{
    Q_OBJECT

public:
    HomeStatusPresenter(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                        linguaset::Localizer &localizer, QObject *parent = nullptr);

    // The widgets to paint; painted from the model at once.
    void attach(MainHomeView *view);
    // Paints the model's state as it is.
    void refresh();
    void showState(XQVPNConnectionState state);
    // The user's disconnect, before the daemon confirms it.
    void showIntentionalDisconnect();
    // A connection error: the graphic and the panel as disconnected.
    void showConnectionError();

    void presentAlwaysOnReconnect();
    void hideAlwaysOnReconnect();
    bool isAlwaysOnReconnectShown() const { return m_alwaysOnReconnectShown; }

    void setButtonState(ConnectButtonStates state);
    // The state label's text again, in the current language.
    void updateLocale();

private:
    // Paints the state's display, then logs its steps.
    void apply(HomeStateDisplay::State state);
    HomeStateDisplay::Facts facts() const;
    void followAlwaysOn(bool status);

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    linguaset::Localizer &m_localizer;
    QPointer<MainHomeView> m_view;
    bool m_alwaysOnReconnectShown = false;
};
