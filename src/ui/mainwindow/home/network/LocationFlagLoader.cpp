#include "ui/mainwindow/home/network/LocationFlagLoader.h"

#include "ui/kit/assets/ImageResource.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThreadPool>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initNetworkGraphicResources()
{
    Q_INIT_RESOURCE(network_images);
}

namespace {

// Country codes of the kit's flag images.
QString kitFlagName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("de"), QStringLiteral("Flag-de")},
        {QStringLiteral("es"), QStringLiteral("Flag-es")},
        {QStringLiteral("fr"), QStringLiteral("Flag-fr")},
        {QStringLiteral("gb"), QStringLiteral("Flag-gb")},
        {QStringLiteral("uk"), QStringLiteral("Flag-gb")},
        {QStringLiteral("it"), QStringLiteral("Flag-it")},
        {QStringLiteral("us"), QStringLiteral("flag_usa_debug")},
    };
    return names.value(code);
}

} // namespace

void ResourceFlagLoader::loadFlag(const ZQNetworkItem &network, Completion completion)
{
    QThreadPool::globalInstance()->start(
        [source = network.iconSource, completion = std::move(completion)] { completion(flagImage(source)); });
}

NSImage ResourceFlagLoader::flagImage(const QString &iconSource)
{
    const QString source = iconSource.trimmed();
    // Only our own resources: no file from disk and no download.
    if (source.startsWith(u":/") && source.endsWith(u".svg", Qt::CaseInsensitive) && QFile::exists(source)) {
        const NSImage image = NSImage::fromSvgFile(source);
        if (!image.isNull() && !image.size().isEmpty())
            return image;
    }
    if (source.startsWith(u":/")) {
        static const QRegularExpression code(QStringLiteral("^[a-z]{2}$"));
        const QString base = QFileInfo(source).completeBaseName().toLower();
        const QString name = code.match(base).hasMatch() ? kitFlagName(base) : QString();
        if (!name.isEmpty() && ImageResource::allNames().contains(name)) {
            const NSImage image = ImageResource(name, ResourceBundle::main()).image();
            if (!image.isNull() && !image.size().isEmpty())
                return image;
        }
    }
    return fallbackImage();
}

NSImage ResourceFlagLoader::fallbackImage()
{
    static std::once_flag once;
    std::call_once(once, [] { initNetworkGraphicResources(); });
    static const NSImage image =
        NSImage::fromSvgFile(QStringLiteral(":/networkgraphic/locationFallbackFlag.svg"));
    return image;
}
