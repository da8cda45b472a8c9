#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "ui/kit/assets/NSImage.h"

#include <functional>

// Loads the flag image of a location. The completion runs exactly once, on any thread.
class LocationFlagLoader
{
public:
    using Completion = std::function<void(NSImage image)>;

    virtual ~LocationFlagLoader() = default;
    virtual void loadFlag(const ZQNetworkItem &network, Completion completion) = 0;
};

// Flags on a worker thread, as the kit finds them (`locationFlag`): our own images, the system's
// flag of the location's country, else the neutral globe; never an empty picture.
class ResourceFlagLoader : public LocationFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override;

    // The image for an icon source, found and read on the calling thread.
    static NSImage flagImage(const QString &iconSource);
    // The neutral image (a globe) shown when a location has no readable flag.
    static NSImage fallbackImage();
};
