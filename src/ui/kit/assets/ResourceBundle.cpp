/*
 * Registers the compiled-in images once, before the main bundle is first handed out, so its paths
 * resolve for each caller of main(); the path methods only join strings and do not check that a
 * file exists.
 */
#include "ui/kit/assets/ResourceBundle.h"

#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initKitImageResources()
{
    Q_INIT_RESOURCE(kit_images);
}

const ResourceBundle &ResourceBundle::main()
{
    static std::once_flag once;
    std::call_once(once, [] { initKitImageResources(); });
    static const ResourceBundle bundle(QStringLiteral(":/images"));
    return bundle;
}

QString ResourceBundle::imagePath(const QString &name) const
{
    return m_root + u'/' + name + u".svg";
}

QString ResourceBundle::colorCatalogPath() const
{
    return m_root + u"/colors.json";
}
