#pragma once

#include "ui/popovers/PopoverViewState.h"

#include <optional>

class QObject;

// The host of the popover panels: a panel's two answers, with the control that sent them.
class PopoverViewDelegate
{
public:
    virtual ~PopoverViewDelegate() = default;
    virtual void confirmed(QObject *sender) = 0;
    virtual void cancelled(QObject *sender) = 0;
};

// What every popover panel offers its host.
class PopoverView
{
public:
    virtual ~PopoverView() = default;

    virtual PopoverViewDelegate *delegate() const = 0;
    virtual void setDelegate(PopoverViewDelegate *delegate) = 0;
    // Applies its own case of the state; every other case is ignored.
    virtual void configure(const PopoverViewStateWrapper &state) = 0;

    // What the user typed (empty for panels without a field).
    virtual QString enteredCode() const { return {}; }
    // The attempt failed without a verdict on the code: leave the busy state and show the text.
    virtual void showFailure(const QString &text) { Q_UNUSED(text); }
    // Nothing can be confirmed (the daemon asked for something unknown): only Cancel is offered.
    virtual void setConfirmBlocked(bool blocked) { Q_UNUSED(blocked); }
    // Forgets what was typed and shown (the prompt closed).
    virtual void clearCodes() {}
};
