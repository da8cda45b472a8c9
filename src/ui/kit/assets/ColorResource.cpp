/*
 * Resolves colour names through a JSON catalogue that is parsed on the first request for a bundle
 * and then kept in a static cache. color() takes the appearance from the palette unless the caller
 * gives one, fetches the bundle's entries and picks the light or dark value. The macro list in the
 * header is expanded here twice, for the accessors and for the list of names.
 */
#include "ui/kit/assets/ColorResource.h"

#include "platform/logging/Logger.h"
#include "ui/kit/style/HexColorParser.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPalette>
#include <QSet>

namespace {

struct CatalogueColor
{
    QColor light;
    QColor dark;
};

// Colour catalogues by bundle root, read once. Entries: { "name": { "light": "#RRGGBBAA", "dark": ... } }.
const QHash<QString, CatalogueColor> &catalogue(const ResourceBundle &bundle)
{
    static QMutex mutex;
    static QHash<QString, QHash<QString, CatalogueColor>> catalogues;
    // Held through the parse as well, so two threads asking for the same bundle do not both read
    // the file.
    QMutexLocker lock(&mutex);
    const auto found = catalogues.constFind(bundle.root());
    if (found != catalogues.constEnd())
        return *found;

    QHash<QString, CatalogueColor> entries;
    QFile file(bundle.colorCatalogPath());
    const QJsonObject root =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    // The empty result is still cached below, so a missing file is reported once and not tried
    // again.
    if (root.isEmpty())
        logweave::uiLogger().error(QStringLiteral("Colour catalogue missing or unreadable: ") +
                                   file.fileName());
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const QJsonObject values = it.value().toObject();
        const HexColorParseResult light =
            HexColorParser::parse(values.value(QStringLiteral("light")).toString());
        // Light is the value the others fall back on, so an entry without a readable one is
        // dropped, and color() then treats the name as missing.
        if (!light.ok) {
            logweave::uiLogger().error(QStringLiteral("Colour catalogue entry unreadable: ") + it.key());
            continue;
        }
        const HexColorParseResult dark =
            HexColorParser::parse(values.value(QStringLiteral("dark")).toString());
        entries.insert(it.key(), {light.color, dark.ok ? dark.color : light.color});
    }
    return *catalogues.insert(bundle.root(), entries);
}

} // namespace

ColorResource::Appearance ColorResource::currentAppearance()
{
    // The palette belongs to a GUI application; without one, as in a console program, light is
    // assumed.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::Light;
    const QPalette palette = QGuiApplication::palette();
    // A window lightness of 40 under text of 220 means dark; equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
               ? Appearance::Dark
               : Appearance::Light;
}

QColor ColorResource::color() const
{
    return color(currentAppearance());
}

QColor ColorResource::color(Appearance appearance) const
{
    const QHash<QString, CatalogueColor> &entries = catalogue(m_bundle);
    const auto it = entries.constFind(m_name);
    if (it == entries.constEnd()) {
        static QMutex mutex;
        static QSet<QString> reported;
        QMutexLocker lock(&mutex);
        // Colours are asked for on each repaint or so, hence the set that keeps one missing name
        // from filling the log.
        if (!reported.contains(m_name)) {
            reported.insert(m_name);
            logweave::uiLogger().error(QStringLiteral("Colour resource not found: ") + m_name);
        }
        return QColor(Qt::black);
    }
    return appearance == Appearance::Dark ? it->dark : it->light;
}

#define VIV_DEFINE_COLOR_RESOURCE(accessor, name)                                                            \
    const ColorResource &ColorResource::accessor()                                                           \
    {                                                                                                        \
        static const ColorResource resource(QStringLiteral(name), ResourceBundle::main());                   \
        return resource;                                                                                     \
    }
// Each record is built on the first call of its accessor, which avoids depending on the
// initialisation order of other statics.
VIV_COLOR_RESOURCES(VIV_DEFINE_COLOR_RESOURCE)
#undef VIV_DEFINE_COLOR_RESOURCE

const QStringList &ColorResource::allNames()
{
#define VIV_COLOR_NAME(accessor, name) QStringLiteral(name),
    static const QStringList names = {VIV_COLOR_RESOURCES(VIV_COLOR_NAME)};
#undef VIV_COLOR_NAME
    return names;
}
