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

// Flags from our own images, on a worker thread. A location's icon source names a resource
// (":/…svg"); when there is none, its base name ("de" in ":/flags/de.svg") picks the kit's flag of
// that country. Anything else, a web address or a file on disk included, and any image that cannot
// be read, gives the neutral fallback image: never an empty picture.
class ResourceFlagLoader : public LocationFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override;

    // The image for an icon source, found and read on the calling thread.
    static NSImage flagImage(const QString &iconSource);
    // The neutral image (a globe) shown when a location has no readable flag.
    static NSImage fallbackImage();
};
