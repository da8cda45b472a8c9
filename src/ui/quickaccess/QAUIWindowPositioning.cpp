#include "ui/quickaccess/QAUIWindowPositioning.h"

#include <algorithm>
#include <limits>

namespace {

int right(const QRect &rect)
{
    return rect.x() + rect.width();
}

int bottom(const QRect &rect)
{
    return rect.y() + rect.height();
}

// Squared distance from a point to a rectangle (0 inside).
qint64 distanceSquared(const QRect &rect, const QPoint &point)
{
    const qint64 dx = point.x() < rect.x() ? rect.x() - point.x() : std::max(0, point.x() - right(rect) + 1);
    const qint64 dy = point.y() < rect.y() ? rect.y() - point.y() : std::max(0, point.y() - bottom(rect) + 1);
    return dx * dx + dy * dy;
}

QPoint centre(const QRect &rect)
{
    return QPoint(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

bool onSomeScreen(const QRect &anchor, const QList<QAUIPanelPositioning::Screen> &screens)
{
    return std::any_of(screens.begin(), screens.end(), [&](const QAUIPanelPositioning::Screen &screen) {
        return screen.geometry.contains(centre(anchor));
    });
}

} // namespace

namespace QAUIPanelPositioning {

std::optional<int> screenIndexFor(const QRect &anchor, const QList<Screen> &screens)
{
    const QPoint point = centre(anchor);
    std::optional<int> nearest;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 distance = distanceSquared(screens.at(i).geometry, point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

namespace {

QRect areaOf(const Screen &screen)
{
    return screen.availableGeometry.isEmpty() ? screen.geometry : screen.availableGeometry;
}

QRect anchorOf(const QRect &trayGeometry, const QPoint &clickPosition, const QList<Screen> &screens)
{
    const bool useTray =
        !trayGeometry.isEmpty() && (screens.isEmpty() || onSomeScreen(trayGeometry, screens));
    return useTray ? trayGeometry : QRect(clickPosition, QSize(0, 0));
}

bool inLowerHalf(const QRect &anchor, const Screen &screen)
{
    return centre(anchor).y() >= centre(screen.geometry).y();
}

// The part of the screen's available area on the anchor's open side: above an anchor in the lower
// half, below one in the upper half. The anchor's own strip (a panel or tray along that edge)
// lies beyond it even where the area reported for the screen includes the strip.
QRect openArea(const QRect &anchor, const Screen &screen)
{
    QRect area = areaOf(screen);
    if (inLowerHalf(anchor, screen))
        area.setBottom(std::min(area.bottom(), anchor.top() - 1));
    else
        area.setTop(std::max(area.top(), bottom(anchor)));
    return area;
}

} // namespace

QRect availableArea(const QRect &trayGeometry, const QPoint &clickPosition, const QList<Screen> &screens)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    const std::optional<int> index = screenIndexFor(anchor, screens);
    return index ? openArea(anchor, screens.at(*index)) : QRect();
}

QPoint origin(const QRect &trayGeometry, const QPoint &clickPosition, const QSize &panelSize,
              const QList<Screen> &screens)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    int x = anchor.x() + anchor.width() / 2 - panelSize.width() / 2;
    int y = bottom(anchor) + gapBelowAnchor;
    const std::optional<int> index = screenIndexFor(anchor, screens);
    if (!index)
        return QPoint(x, y);
    const Screen &screen = screens.at(*index);
    if (inLowerHalf(anchor, screen))
        y = anchor.y() - gapAboveAnchor - panelSize.height();
    const QRect area = openArea(anchor, screen);
    x = std::max(x, area.x());
    x = std::min(x, right(area) - panelSize.width());
    y = std::min(y, bottom(area) - panelSize.height());
    y = std::max(y, area.y());
    return QPoint(x, y);
}

} // namespace QAUIPanelPositioning

namespace QAUISubmenuPositioning {

QString sideName(Side side)
{
    return side == Side::right ? QStringLiteral("right") : QStringLiteral("left");
}

std::optional<Side> sideFromName(const QString &name)
{
    if (name == QLatin1String("right"))
        return Side::right;
    if (name == QLatin1String("left"))
        return Side::left;
    return std::nullopt;
}

Placement placement(const QRect &anchorRect, const QRect &parentFrame, const QSize &submenuSize,
                    const QRect &visibleFrame, int gap)
{
    Placement result;
    if (right(parentFrame) + gap + submenuSize.width() <= right(visibleFrame)) {
        result.origin.setX(right(parentFrame) + gap);
        result.side = Side::right;
    } else {
        result.origin.setX(std::max(visibleFrame.x(), parentFrame.x() - submenuSize.width() - gap));
        result.side = Side::left;
    }
    if (submenuSize.height() <= visibleFrame.height()) {
        const int lowest = bottom(visibleFrame) - submenuSize.height();
        result.origin.setY(std::max(std::min(anchorRect.y(), lowest), visibleFrame.y()));
    } else {
        result.origin.setY(visibleFrame.y());
    }
    return result;
}

} // namespace QAUISubmenuPositioning

namespace QAUIWindowDismissLogic {

bool shouldDismiss(const std::optional<Window> &panel, const std::optional<Window> &submenu,
                   const QPoint &point)
{
    if (!panel || !panel->visible || panel->frame.contains(point))
        return false;
    return !(submenu && submenu->visible && submenu->frame.contains(point));
}

} // namespace QAUIWindowDismissLogic
