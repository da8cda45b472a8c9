#include "ui/kit/assets/LocationFlag.h"

#include "ui/kit/assets/ImageResource.h"
#include "ui/kit/assets/ResourceBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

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

bool isReadable(const NSImage &image)
{
    return !image.isNull() && !image.size().isEmpty();
}

} // namespace

NSImage locationFlagFromResources(const QString &iconSource)
{
    const QString source = iconSource.trimmed();
    if (!source.startsWith(u":/"))
        return {};
    if (source.endsWith(u".svg", Qt::CaseInsensitive) && QFile::exists(source)) {
        const NSImage image = NSImage::fromSvgFile(source);
        if (isReadable(image))
            return image;
    }
    static const QRegularExpression code(QStringLiteral("^[a-z]{2}$"));
    const QString base = QFileInfo(source).completeBaseName().toLower();
    const QString name = code.match(base).hasMatch() ? kitFlagName(base) : QString();
    if (name.isEmpty() || !ImageResource::allNames().contains(name))
        return {};
    const NSImage image = ImageResource(name, ResourceBundle::main()).image();
    return isReadable(image) ? image : NSImage();
}
