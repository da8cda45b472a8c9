#pragma once

#include "shared/Scheduler.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// The sign-in progress of a signed-out view: idle, a sign-in under way, or one that took so long
// that the reset-agent control is offered.
enum class QAUILogOutViewState { normal, loader, reset };

namespace qauilogoutview {

// "normal", "loader", "reset".
QString name(QAUILogOutViewState state);

// What the clear-install view shows in a progress state.
struct ClearInstallLook
{
    bool logo = false;
    bool signInButton = false;
    bool loader = false;
    bool resetControl = false;

    friend bool operator==(const ClearInstallLook &, const ClearInstallLook &) = default;
};
// resetHidden: the daemon's switch that hides the reset control; recovery: the app-management
// recovery banner is shown (it takes the logo's place).
ClearInstallLook clearInstallLook(QAUILogOutViewState state, bool resetHidden, bool recovery);

// What the tenant-awareness sign-in block shows in a progress state, and its height.
struct PrivateAccessLook
{
    bool signInButton = false;
    bool loader = false;
    bool resetControl = false;
    int descriptionKey = 0;
    int height = 0;

    friend bool operator==(const PrivateAccessLook &, const PrivateAccessLook &) = default;
};
inline constexpr int privateAccessNormalHeight = 129;
inline constexpr int privateAccessLoaderHeight = 115;
inline constexpr int privateAccessResetHeight = 145;
// resetControlHeight: the reset control's own height, left out when the switch hides it.
PrivateAccessLook privateAccessLook(QAUILogOutViewState state, bool resetHidden, int resetControlHeight);

} // namespace qauilogoutview

// Holds a view's progress state: a sign-in shows the loader, and when the loader still shows
// resetButtonPopupDelay after a start, the reset offer follows (each start checks once, on the
// scheduler; back to normal drops the pending checks). Every assignment, equal or not, runs apply.
// Main thread.
class QAUILogOutProgress
{
public:
    static constexpr std::chrono::seconds resetButtonPopupDelay{60};

    QAUILogOutProgress(Scheduler &scheduler, std::function<void(QAUILogOutViewState)> apply);
    ~QAUILogOutProgress();
    QAUILogOutProgress(const QAUILogOutProgress &) = delete;
    QAUILogOutProgress &operator=(const QAUILogOutProgress &) = delete;

    QAUILogOutViewState state() const { return m_state; }
    void setState(QAUILogOutViewState state);

    // The loader; the reset offer after the delay when the loader still shows then.
    void showProgressIndicator();
    // Back to the sign-in button.
    void hideProgressIndicator();

private:
    Scheduler &m_scheduler;
    std::function<void(QAUILogOutViewState)> m_apply;
    QAUILogOutViewState m_state = QAUILogOutViewState::normal;
    QList<Scheduler::Handle> m_checks;
};
