/*
 * Finds a location's flag among the application's resources, first as an SVG at the given path,
 * then as a kit image chosen by a two-letter base name.
 */
#include "ui/mainwindow/locations/LocationFlagImage.h"

#include "ui/kit/assets/ImageResource.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// "gb" and "uk" share one flag; an unknown code gives an empty name, which the caller takes as no
// flag.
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

NSImage locationFlagImage(const QString &iconSource)
{
    const QString source = iconSource.trimmed();
    if (!source.startsWith(u":/"))
        return {};
    if (source.endsWith(u".svg", Qt::CaseInsensitive) && QFile::exists(source)) {
        const NSImage image = NSImage::fromSvgFile(source);
        // An SVG that yields no usable picture falls through to the kit flag.
        if (!image.isNull() && !image.size().isEmpty())
            return image;
    }
    // ":/flags/DE.png" gives "de" and so "Flag-de"; ":/flags/de.round.svg" gives "de.round", which
    // is too long for a code.
    const QString base = QFileInfo(source).completeBaseName().toLower();
    const QString name = base.size() == 2 ? kitFlagName(base) : QString();
    if (!name.isEmpty() && ImageResource::allNames().contains(name))
        return ImageResource(name, ResourceBundle::main()).image();
    return {};
}
