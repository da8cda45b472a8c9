#pragma once

#include "services/updateservice/AUDownloaderState.h"

// Receives the downloader's state changes and progress.
class AUDownloaderDelegate
{
public:
    virtual ~AUDownloaderDelegate() = default;

    virtual void didChangeState(AUDownloaderState state) = 0;
    // 0 to 1.
    virtual void didChangeProgress(double progress) = 0;
};
