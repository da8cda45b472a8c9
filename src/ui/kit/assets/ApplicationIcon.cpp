/*
 * Serves the application icon and the symbols from SVG files compiled into the program. The
 * functions that read those files call initResources() first, so the order in which callers use
 * them does not matter. The theme lookup in icon() takes the built-in icon as its fallback.
 */
#include "ui/kit/assets/ApplicationIcon.h"

#include <QFile>

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initApplicationIconResources()
{
    Q_INIT_RESOURCE(app_resources);
}

namespace {

void initResources()
{
    static std::once_flag once;
    std::call_once(once, [] { initApplicationIconResources(); });
}

QString builtInIconPath()
{
    return QStringLiteral(":/icons/") + ApplicationIcon::themeName() + QStringLiteral(".svg");
}

} // namespace

QString ApplicationIcon::themeName()
{
    return QStringLiteral("com.orvelQuadeVyse.app");
}

QIcon ApplicationIcon::icon()
{
    return QIcon::fromTheme(themeName(), builtInIcon());
}

QIcon ApplicationIcon::builtInIcon()
{
    initResources();
    return QIcon(builtInIconPath());
}

NSImage ApplicationIcon::image()
{
    initResources();
    return NSImage::fromSvgFile(builtInIconPath());
}

NSImage ApplicationIcon::systemSymbol(const QString &name)
{
    initResources();
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    // Refusing a slash keeps the lookup directly inside the symbols folder.
    if (name.isEmpty() || name.contains(u'/') || !QFile::exists(path))
        return {};
    return NSImage::fromSvgFile(path);
}
