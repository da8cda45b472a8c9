#include "ui/mainwindow/home/network/LocationFlagLoader.h"

#include "ui/kit/assets/LocationFlag.h"

#include <QThreadPool>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initNetworkGraphicResources()
{
    Q_INIT_RESOURCE(network_images);
}

void ResourceFlagLoader::loadFlag(const ZQNetworkItem &network, Completion completion)
{
    QThreadPool::globalInstance()->start(
        [source = network.iconSource, completion = std::move(completion)] { completion(flagImage(source)); });
}

NSImage ResourceFlagLoader::flagImage(const QString &iconSource)
{
    const NSImage image = locationFlagFromResources(iconSource);
    return image.isNull() ? fallbackImage() : image;
}

NSImage ResourceFlagLoader::fallbackImage()
{
    static std::once_flag once;
    std::call_once(once, [] { initNetworkGraphicResources(); });
    static const NSImage image =
        NSImage::fromSvgFile(QStringLiteral(":/networkgraphic/locationFallbackFlag.svg"));
    return image;
}
