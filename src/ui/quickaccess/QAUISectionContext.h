#pragma once

#include <memory>

class Clock;
class ConnectionEvents;
class DaemonModel;
class MenuControllerDataSource;
class NotificationCenter;
class QAUILoggedOutActions;
class QAUISectionActions;
class ResetAgentActions;
class Scheduler;
namespace linguaset {
class Localizer;
}

// What the quick-access window's sections and controllers are given by whoever makes them:
// the state model they follow, the menu service's values, the localizer, the scheduler, the
// clock, the sections' actions, the connection events and where the ticker posts.
// All outlive the window.
struct QAUISectionContext
{
    DaemonModel &model;
    MenuControllerDataSource &dataSource;
    linguaset::Localizer &localizer;
    Scheduler &scheduler;
    Clock &clock;
    // The sections' reads beyond the state model and the home screen's connect action; none
    // leaves those flags off and the connect button inert.
    QAUISectionActions *actions = nullptr;
    // The signed-out content: its reads and requests (none leaves its buttons inert and reads
    // every flag off), the reset-agent control's actions and where "settingsUpdated" is posted
    // and the connected time, "tickTimeUpdated" (none: the content follows neither).
    QAUILoggedOutActions *loggedOutActions = nullptr;
    std::shared_ptr<ResetAgentActions> resetActions = nullptr;
    NotificationCenter *notifications = nullptr;
    // The link's events the status rows follow (trusted wired network, Always-On); none: only the
    // model is followed.
    ConnectionEvents *events = nullptr;
};
