#pragma once

#include "ui/mainwindow/home/chips/ConnectionOptionChipsType.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ConnectionEvents;
class DaemonModel;
class HomeStatusLink;
class MainConnectionOptionsView;
class MainWindowActions;

// The home tab's row of option chips. It follows the connection state, the current location,
// the web gateway, Always-On and the trusted wired network by itself; refresh() is for what the
// model does not carry (the standalone trusted-network policy, a new locations list).
class HomeOptionChips : public QObject
{
    Q_OBJECT

public:
    HomeOptionChips(DaemonModel &model, ConnectionEvents &events, MainWindowActions &actions,
                    HomeStatusLink &statusLink, QObject *parent = nullptr);

    // The row to fill; painted at once.
    void attach(MainConnectionOptionsView *row);
    // The chips for the facts as they are now, whether or not the row exists.
    QList<ConnectionOptionChipsType> choice() const;
    void refresh();

private:
    DaemonModel &m_model;
    MainWindowActions &m_actions;
    HomeStatusLink &m_statusLink;
    QPointer<MainConnectionOptionsView> m_row;
};
