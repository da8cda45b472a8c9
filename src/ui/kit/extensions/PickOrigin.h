#pragma once

class QObject;

// The control whose tap goes on as a location pick (the panel row's Connect on a location not in
// use picks it): set for the length of that call, read where the pick arrives, so that the
// control's second click is known as the second half of its own. Main thread.
class PickOrigin
{
public:
    explicit PickOrigin(const QObject *control);
    ~PickOrigin();
    PickOrigin(const PickOrigin &) = delete;
    PickOrigin &operator=(const PickOrigin &) = delete;

    // The control of the pick under way; null for a pick no control made.
    static const QObject *current();

private:
    const QObject *m_previous;
};
