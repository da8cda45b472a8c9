#pragma once

#include "shared/Scheduler.h"
#include "ui/kit/views/XibView.h"

#include <QList>

class NSViewLayerBacked;

// A row of five squares that fill up one after another: 1, 2, 3, 4, 5 visible in steps of
// animationDuration, then back to 1. At rest (before the first start and after a stop) only the
// first square is visible.
class SquaresLoader : public XibView
{
    Q_OBJECT

public:
    explicit SquaresLoader(QWidget *parent = nullptr, Scheduler &scheduler = Scheduler::main());
    ~SquaresLoader() override;

    // Seconds each step stays on screen; negative or non-finite values are ignored.
    virtual double animationDuration() const { return m_animationDuration; }
    virtual void setAnimationDuration(double seconds);

    // square0 .. square4, left to right.
    virtual const QList<NSViewLayerBacked *> &views() const { return m_views; }

    // Starts the loop (a running loop is replaced, never doubled).
    virtual void startAnimating();
    virtual void stopAnimating();
    // Hides square1 to square4; square0 stays visible.
    virtual void resetSquares();

    bool isAnimating() const { return m_isAnimating; }
    const Scheduler::Handle &animationTask() const { return m_animationTask; }

private:
    void runStep(int index);

    Scheduler &m_scheduler;
    QList<NSViewLayerBacked *> m_views;
    double m_animationDuration = 0.3;
    Scheduler::Handle m_animationTask;
    bool m_isAnimating = false;
};
