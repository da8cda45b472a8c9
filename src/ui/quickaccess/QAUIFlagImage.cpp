#include "ui/quickaccess/QAUIFlagImage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Country codes of the kit's flag images.
QString kitFlagName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("de"), QStringLiteral("Flag-de")}, {QStringLiteral("es"), QStringLiteral("Flag-es")},
        {QStringLiteral("fr"), QStringLiteral("Flag-fr")}, {QStringLiteral("gb"), QStringLiteral("Flag-gb")},
        {QStringLiteral("uk"), QStringLiteral("Flag-gb")}, {QStringLiteral("it"), QStringLiteral("Flag-it")},
    };
    return names.value(code);
}

NSImage load(const QString &iconSource)
{
    const QString source = iconSource.trimmed();
    if (!source.startsWith(QLatin1String(":/")))
        return NSImage::imageNamed(QStringLiteral("location_automatic"));
    if (source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) && QFile::exists(source)) {
        const NSImage image = NSImage::fromSvgFile(source);
        if (!image.isNull())
            return image;
    }
    const QString name = kitFlagName(QFileInfo(source).completeBaseName().toLower());
    return NSImage::imageNamed(name.isEmpty() ? QStringLiteral("location_automatic") : name);
}

} // namespace

namespace qauiflag {

NSImage image(const QString &iconSource)
{
    static QHash<QString, NSImage> cache;
    const auto found = cache.constFind(iconSource);
    if (found != cache.constEnd())
        return *found;
    const NSImage loaded = load(iconSource);
    cache.insert(iconSource, loaded);
    return loaded;
}

} // namespace qauiflag
