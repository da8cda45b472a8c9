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

    // Flags of the kit's own images, read on a worker thread: a resource SVG named by the icon
    // source, else the kit's flag of the two-letter base name (":/flags/de.svg"). Nothing from
    // disk or the network.
    static QAUIFlagLoader &resourceLoader();
};
