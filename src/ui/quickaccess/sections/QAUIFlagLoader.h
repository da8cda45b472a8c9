#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "ui/kit/assets/NSImage.h"

#include <functional>

// Loads the flag image of a location for the quick-access rows. The completion runs once, on any
// thread; an empty image means "no flag" (the row draws a neutral disc).
class QAUIFlagLoader
{
public:
    using Completion = std::function<void(NSImage image)>;

    virtual ~QAUIFlagLoader() = default;
    virtual void loadFlag(const ZQNetworkItem &network, Completion completion) = 0;

    // The kit's flags (`locationFlag`: our own images, the system's flag of the location's
    // country, else the neutral globe), read on a worker thread. Nothing from the network.
    static QAUIFlagLoader &resourceLoader();
};
