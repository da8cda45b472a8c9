/*
 * Looks up flag images on the global thread pool and runs the completion on that worker, copying
 * just the icon source so the job does not depend on the caller's network item.
 */
#include "ui/mainwindow/home/network/LocationFlagLoader.h"

#include "ui/kit/assets/LocationFlag.h"

#include <QThreadPool>

void ResourceFlagLoader::loadFlag(const ZQNetworkItem &network, Completion completion)
{
    QThreadPool::globalInstance()->start(
        [source = network.iconSource, completion = std::move(completion)] { completion(flagImage(source)); });
}

NSImage ResourceFlagLoader::flagImage(const QString &iconSource)
{
    return locationFlag(iconSource);
}

NSImage ResourceFlagLoader::fallbackImage()
{
    return locationflag::globe();
}
