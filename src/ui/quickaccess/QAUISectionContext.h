#pragma once

#include <memory>

class Clock;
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
// the state model to read, the menu service's values, the localizer, the scheduler, the clock and
// the sections' actions.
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
    // (none: the content does not follow settings).
    QAUILoggedOutActions *loggedOutActions = nullptr;
    std::shared_ptr<ResetAgentActions> resetActions = nullptr;
    NotificationCenter *notifications = nullptr;
};
