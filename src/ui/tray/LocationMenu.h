#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QList>
#include <QMenu>

#include <functional>
#include <optional>

class QAction;

Q_DECLARE_METATYPE(ZQNetworkItem)

// Menu items that stand for a location: titled with its name, carrying the location, with its
// flag when the flag is one of our own images.
namespace locationmenu {

// A new item for the location, owned by parent; triggering it calls onSelected with the item.
QAction *makeItem(const ZQNetworkItem &location, bool enabled, QObject *parent,
                  const std::function<void(QAction *)> &onSelected);
// The location an item carries; none for anything else.
std::optional<ZQNetworkItem> locationOf(const QObject *sender);
// The menu text of a location: its name with '&' kept literal; the id when it has no name.
QString title(const ZQNetworkItem &location);

} // namespace locationmenu

// The submenu of one location list. It keeps the list and makes its items when the list is set,
// so the menu that holds it shows the submenu's arrow from its first opening; lists of thousands
// of locations cost only the first ones: it shows at most maxItems locations, then a disabled
// "…" item (the whole list is in the quick-access window and the Locations tab), and scrolls
// when taller than the screen.
class LocationListMenu : public QMenu
{
    Q_OBJECT

public:
    using Handler = std::function<void(QAction *)>;
    static constexpr int maxItems = 100;

    explicit LocationListMenu(Handler onSelected, QWidget *parent = nullptr);

    // Replaces the list; the items follow on the next opening.
    void setLocations(QList<ZQNetworkItem> locations, bool enabled);
    const QList<ZQNetworkItem> &locations() const { return m_locations; }
    bool itemsEnabled() const { return m_enabled; }
    bool isBuilt() const { return m_built; }
    void buildIfNeeded();

private:
    Handler m_onSelected;
    QList<ZQNetworkItem> m_locations;
    bool m_enabled = true;
    bool m_built = true;
};
