#include "ui/tray/LocationMenu.h"

#include "ui/kit/assets/LocationFlag.h"
#include "ui/kit/extensions/DaemonText.h"

#include <QAction>
#include <QVariant>

namespace {

// The kit's flag of the location (never a file the location names, nor the network).
QIcon flagIcon(const QString &source)
{
    return locationFlag(source).icon();
}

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
}

void LocationListMenu::buildIfNeeded()
{
    if (m_built)
        return;
    m_built = true;
    for (const ZQNetworkItem &location : std::as_const(m_locations))
        addAction(locationmenu::makeItem(location, m_enabled, this, m_onSelected));
}
