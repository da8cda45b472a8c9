#pragma once

// The statistics page as sign-in sees it. Called on the main thread.
class StatisticsPostureResetting
{
public:
    virtual ~StatisticsPostureResetting() = default;

    // Clears a posture failure shown from an earlier session.
    virtual void resetPostureFailure() = 0;
};
