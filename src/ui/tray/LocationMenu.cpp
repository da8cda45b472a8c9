#include "ui/tray/LocationMenu.h"

#include "ui/kit/assets/LocationFlag.h"
#include "ui/kit/extensions/DaemonText.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QProxyStyle>
#include <QVariant>

#include <algorithm>

namespace {

// The kit's flag of the location (never a file the location names, nor the network). Each
// image is read once: many locations share a flag.
QIcon flagIcon(const QString &source)
{
    static QHash<QString, QIcon> cache;
    if (auto found = cache.constFind(source); found != cache.constEnd())
        return *found;
    const QIcon icon = locationFlag(source).icon();
    // Resource names are few; a bound keeps a hostile list from growing the cache.
    if (cache.size() < 512)
        cache.insert(source, icon);
    return icon;
}

// Menus taller than the screen scroll instead of spreading into columns across it.
class ScrollingMenuStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

namespace locationmenu {

QString title(const ZQNetworkItem &location)
{
    QString text = location.title();
    if (text.trimmed().isEmpty())
        text = location.id;
    return daemontext::menuText(text);
}

QAction *makeItem(const ZQNetworkItem &location, bool enabled, QObject *parent,
                  const std::function<void(QAction *)> &onSelected)
{
    auto *item = new QAction(title(location), parent);
    item->setData(QVariant::fromValue(location));
    item->setEnabled(enabled);
    const QIcon flag = flagIcon(location.iconSource);
    if (!flag.isNull())
        item->setIcon(flag);
    QObject::connect(item, &QAction::triggered, item, [item, onSelected] {
        if (onSelected)
            onSelected(item);
    });
    return item;
}

std::optional<ZQNetworkItem> locationOf(const QObject *sender)
{
    const auto *item = qobject_cast<const QAction *>(sender);
    if (!item)
        return std::nullopt;
    const QVariant value = item->data();
    if (!value.canConvert<ZQNetworkItem>() || value.metaType() != QMetaType::fromType<ZQNetworkItem>())
        return std::nullopt;
    return value.value<ZQNetworkItem>();
}

} // namespace locationmenu

LocationListMenu::LocationListMenu(Handler onSelected, QWidget *parent)
    : QMenu(parent), m_onSelected(std::move(onSelected))
{
    connect(this, &QMenu::aboutToShow, this, &LocationListMenu::buildIfNeeded);
    auto *style = new ScrollingMenuStyle(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
}

void LocationListMenu::setLocations(QList<ZQNetworkItem> locations, bool enabled)
{
    // Later: the list may be replaced from inside one of its items' own signal.
    for (QAction *item : actions()) {
        removeAction(item);
        item->deleteLater();
    }
    m_locations = std::move(locations);
    m_enabled = enabled;
    m_built = m_locations.isEmpty();
    // Made now, not when the submenu opens: a menu the desktop's tray host shows (exported over
    // D-Bus) draws a submenu's arrow only for the items it already holds.
    buildIfNeeded();
}

void LocationListMenu::buildIfNeeded()
{
    if (m_built)
        return;
    m_built = true;
    const qsizetype shown = std::min<qsizetype>(m_locations.size(), maxItems);
    for (qsizetype i = 0; i < shown; ++i)
        addAction(locationmenu::makeItem(m_locations.at(i), m_enabled, this, m_onSelected));
    if (m_locations.size() > shown) {
        auto *more = addAction(QStringLiteral("\u2026"));
        more->setObjectName(QStringLiteral("moreLocations"));
        more->setEnabled(false);
    }
}
