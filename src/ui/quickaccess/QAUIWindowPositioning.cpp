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

// The part of the screen's available area on the anchor's open side: above an anchor at the
// bottom, below one at the top, right of a strip at the left edge, left of one at the right edge.
// The anchor's own strip lies beyond it even where the area reported for the screen includes it.
QRect openArea(const QRect &anchor, const Screen &screen, Edge edge)
{
    QRect area = areaOf(screen);
    switch (edge) {
    case Edge::top:
        area.setTop(std::max(area.top(), bottom(anchor)));
        break;
    case Edge::bottom:
        area.setBottom(std::min(area.bottom(), anchor.top() - 1));
        break;
    case Edge::left:
        area.setLeft(std::max(area.left(), right(anchor)));
        break;
    case Edge::right:
        area.setRight(std::min(area.right(), anchor.left() - 1));
        break;
    }
    return area;
}

// The edge a strip window runs along, where its shape tells it.
std::optional<Edge> edgeOfStrip(const QRect &strip, const QPoint &anchorCentre, const QRect &frame)
{
    if (strip.isEmpty() || strip.width() == strip.height() || !strip.contains(anchorCentre))
        return std::nullopt;
    const QPoint c = centre(strip);
    const bool horizontal = strip.width() > strip.height();
    // Thicker than half the screen: a window that holds the icon, but no strip.
    if (horizontal ? strip.height() * 2 > frame.height() : strip.width() * 2 > frame.width())
        return std::nullopt;
    if (horizontal)
        return c.y() >= centre(frame).y() ? Edge::bottom : Edge::top;
    return c.x() >= centre(frame).x() ? Edge::right : Edge::left;
}

} // namespace

Edge stripEdge(const QRect &anchor, const Screen &screen, const std::optional<QRect> &strip)
{
    const QRect &frame = screen.geometry;
    if (strip) {
        if (const std::optional<Edge> edge = edgeOfStrip(*strip, centre(anchor), frame))
            return *edge;
    }
    const QPoint c(std::clamp(centre(anchor).x(), frame.left(), frame.right()),
                   std::clamp(centre(anchor).y(), frame.top(), frame.bottom()));
    // A space the desktop reserves (its panel) that holds the anchor.
    const QRect area = screen.availableGeometry;
    if (!area.isEmpty() && frame.contains(area)) {
        if (c.y() < area.top())
            return Edge::top;
        if (c.y() > area.bottom())
            return Edge::bottom;
        if (c.x() < area.left())
            return Edge::left;
        if (c.x() > area.right())
            return Edge::right;
    }
    const int toLeft = c.x() - frame.left();
    const int toRight = frame.right() - c.x();
    const int toTop = c.y() - frame.top();
    const int toBottom = frame.bottom() - c.y();
    // Within a strip's thickness of the top or bottom edge: on that strip, even in its corner.
    const int thickness = anchor.isEmpty() ? guessedStripThickness : anchor.height();
    if (std::min(toTop, toBottom) < thickness)
        return toTop <= toBottom ? Edge::top : Edge::bottom;
    if (std::min(toLeft, toRight) < std::min(toTop, toBottom))
        return toLeft <= toRight ? Edge::left : Edge::right;
    return c.y() >= centre(frame).y() ? Edge::bottom : Edge::top;
}

std::optional<Edge> anchorEdge(const QRect &trayGeometry, const QPoint &clickPosition,
                               const QList<Screen> &screens, const std::optional<QRect> &strip)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    const std::optional<int> index = screenIndexFor(anchor, screens);
    if (!index)
        return std::nullopt;
    return stripEdge(anchor, screens.at(*index), strip);
}

QRect availableArea(const QRect &trayGeometry, const QPoint &clickPosition, const QList<Screen> &screens,
                    std::optional<Edge> edge)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    const std::optional<int> index = screenIndexFor(anchor, screens);
    if (!index)
        return QRect();
    const Screen &screen = screens.at(*index);
    return openArea(anchor, screen, edge.value_or(stripEdge(anchor, screen)));
}

QPoint origin(const QRect &trayGeometry, const QPoint &clickPosition, const QSize &panelSize,
              const QList<Screen> &screens, std::optional<Edge> edge)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    int x = anchor.x() + anchor.width() / 2 - panelSize.width() / 2;
    int y = bottom(anchor) + gapBelowAnchor;
    const std::optional<int> index = screenIndexFor(anchor, screens);
    if (!index)
        return QPoint(x, y);
    const Screen &screen = screens.at(*index);
    const Edge side = edge.value_or(stripEdge(anchor, screen));
    switch (side) {
    case Edge::top:
        break;
    case Edge::bottom:
        y = anchor.y() - gapAboveAnchor - panelSize.height();
        break;
    case Edge::left:
        x = right(anchor) + gapBesideAnchor;
        y = anchor.y() + anchor.height() / 2 - panelSize.height() / 2;
        break;
    case Edge::right:
        x = anchor.x() - gapBesideAnchor - panelSize.width();
        y = anchor.y() + anchor.height() / 2 - panelSize.height() / 2;
        break;
    }
    const QRect area = openArea(anchor, screen, side);
    if (side == Edge::left) {
        x = std::min(x, right(area) - panelSize.width());
        x = std::max(x, area.x());
    } else {
        x = std::max(x, area.x());
        x = std::min(x, right(area) - panelSize.width());
    }
    y = std::min(y, bottom(area) - panelSize.height());
    y = std::max(y, area.y());
    return QPoint(x, y);
}

std::optional<TrayCorner> trayCorner(const QList<Screen> &screens)
{
    if (screens.isEmpty())
        return std::nullopt;
    std::optional<TrayCorner> best;
    int widest = 0;
    for (const Screen &screen : screens) {
        const QRect &frame = screen.geometry;
        const QRect area = screen.availableGeometry;
        if (area.isEmpty() || !frame.contains(area))
            continue;
        const std::pair<Edge, int> reserved[] = {
            {Edge::top, area.top() - frame.top()},
            {Edge::bottom, bottom(frame) - bottom(area)},
            {Edge::left, area.left() - frame.left()},
            {Edge::right, right(frame) - right(area)},
        };
        for (const auto &[edge, width] : reserved) {
            if (width <= widest)
                continue;
            widest = width;
            switch (edge) {
            case Edge::top:
                best = TrayCorner{QPoint(area.right(), area.top()), edge};
                break;
            case Edge::bottom:
                best = TrayCorner{QPoint(area.right(), area.bottom()), edge};
                break;
            case Edge::left:
                best = TrayCorner{QPoint(area.left(), area.bottom()), edge};
                break;
            case Edge::right:
                best = TrayCorner{QPoint(area.right(), area.bottom()), edge};
                break;
            }
        }
    }
    if (best)
        return best;
    const QRect area = areaOf(screens.first());
    return TrayCorner{QPoint(area.right(), area.top()), Edge::top};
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
