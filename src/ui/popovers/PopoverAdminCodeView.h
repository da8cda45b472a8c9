#pragma once

#include "shared/Scheduler.h"
#include "ui/popovers/PopoverCodeView.h"

#include <optional>

// The administrator's code (up to 1,024 digits), with the daemon's waiting time counted down on
// the alert button between attempts; quit taps and Return do nothing while it counts.
class PopoverAdminCodeView : public PopoverCodeView
{
    Q_OBJECT

public:
    static constexpr int CODE_MAX_ALLOWS_LENGTH = 1024;

    PopoverAdminCodeView(linguaset::Localizer &localizer, Scheduler &scheduler, QWidget *parent = nullptr);
    ~PopoverAdminCodeView() override;

    void configure(const PopoverViewStateWrapper &state) override;
    void configureFor(PopoverAdminCodeViewState state);

    std::optional<QString> remainingTimeBeforeNextAttmept() const { return m_remainingTime; }
    // Starts, restarts or ends the waiting period: a whole number of seconds, else no wait.
    void setRemainingTimeBeforeNextAttmept(const std::optional<QString> &seconds);
    void startCountdown(qint64 seconds);
    void cancelTap() override;
    void clearCodes() override;

    bool quitTapAvailable() const { return m_quitTapAvailable; }
    NSButtonWithHandCursor *alertButton() const { return m_alertButton; }
    bool hasPendingTick() const;

protected:
    bool isQuitTapAvailable() const override { return m_quitTapAvailable; }
    QString errorText() const override;

private:
    void showReady();
    void fitAlertTitle();

    Scheduler &m_scheduler;
    NSButtonWithHandCursor *m_alertButton;
    std::optional<QString> m_remainingTime;
    Scheduler::Handle m_updateAlertButtonWorkItem;
    bool m_quitTapAvailable = true;
};
