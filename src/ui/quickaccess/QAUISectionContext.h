#pragma once

class Clock;
class DaemonModel;
class MenuControllerDataSource;
class Scheduler;
namespace linguaset {
class Localizer;
}

// What the quick-access window's sections and controllers are given by whoever makes them:
// the state model to read, the menu service's values, the localizer, the scheduler and the clock.
// All outlive the window.
struct QAUISectionContext
{
    DaemonModel &model;
    MenuControllerDataSource &dataSource;
    linguaset::Localizer &localizer;
    Scheduler &scheduler;
    Clock &clock;
};
