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

// How far a strip window may stand off a screen edge and still touch it (rounding at a
// fractional scale).
constexpr int touchSlack = 1;

// The screen edges a strip window lies along: those it touches, its thickness across them at most
// half the screen (a full-width top strip touches the left and right edges too, but is 1600 points
// thick across them).
QList<Edge> edgesAlong(const QRect &strip, const QRect &frame)
{
    QList<Edge> edges;
    if (strip.top() <= frame.top() + touchSlack && strip.height() * 2 <= frame.height())
        edges.append(Edge::top);
    if (bottom(strip) >= bottom(frame) - touchSlack && strip.height() * 2 <= frame.height())
        edges.append(Edge::bottom);
    if (strip.left() <= frame.left() + touchSlack && strip.width() * 2 <= frame.width())
        edges.append(Edge::left);
    if (right(strip) >= right(frame) - touchSlack && strip.width() * 2 <= frame.width())
        edges.append(Edge::right);
    return edges;
}

bool holds(const QRect &strip, const QPoint &point)
{
    return !strip.isEmpty() && strip.contains(point);
}

// Whether a window runs across (true) or up and down (false), where its long side is clearly (half
// again) the longer: a tray of one icon is about as long as it is thick, its shape tells nothing.
std::optional<bool> clearlyLong(const QRect &window)
{
    if (window.width() * 2 >= window.height() * 3)
        return true;
    if (window.height() * 2 >= window.width() * 3)
        return false;
    return std::nullopt;
}

bool touchesAnEdge(const QRect &window, const QRect &frame)
{
    return window.top() <= frame.top() + touchSlack || bottom(window) >= bottom(frame) - touchSlack ||
           window.left() <= frame.left() + touchSlack || right(window) >= right(frame) - touchSlack;
}

// The edge a strip window lies along, where it tells it: the one edge it lies along; in a corner
// the one its long side runs along; off every edge (a floating dock), the one its long side faces
// in the half of the screen it lies in, unless it is thicker than half the screen.
std::optional<Edge> edgeOfStrip(const QRect &strip, const QPoint &anchorCentre, const QRect &frame)
{
    if (!holds(strip, anchorCentre))
        return std::nullopt;
    const QList<Edge> edges = edgesAlong(strip, frame);
    if (edges.size() == 1)
        return edges.first();
    const std::optional<bool> across = clearlyLong(strip);
    if (!across)
        return std::nullopt;
    if (edges.size() == 2) {
        if (*across)
            return edges.contains(Edge::top) ? Edge::top : Edge::bottom;
        return edges.contains(Edge::left) ? Edge::left : Edge::right;
    }
    if (!edges.isEmpty() || touchesAnEdge(strip, frame))
        return std::nullopt;
    const QPoint c = centre(strip);
    if (*across)
        return strip.height() * 2 > frame.height() ? std::nullopt
               : c.y() >= centre(frame).y()        ? std::optional(Edge::bottom)
                                                   : std::optional(Edge::top);
    return strip.width() * 2 > frame.width() ? std::nullopt
           : c.x() >= centre(frame).x()      ? std::optional(Edge::right)
                                             : std::optional(Edge::left);
}

} // namespace

Edge stripEdge(const QRect &anchor, const Screen &screen, const std::optional<QRect> &strip)
{
    const QRect &frame = screen.geometry;
    // Within a strip's thickness of the top or bottom edge the guess keeps the anchor on that strip.
    int thickness = anchor.isEmpty() ? guessedStripThickness : anchor.height();
    if (strip && holds(*strip, centre(anchor))) {
        if (const std::optional<Edge> edge = edgeOfStrip(*strip, centre(anchor), frame))
            return *edge;
        // A small window in a corner: as thick as it reaches from the top or bottom edge.
        const QList<Edge> edges = edgesAlong(*strip, frame);
        if (edges.contains(Edge::top))
            thickness = std::max(thickness, bottom(*strip) - frame.top());
        else if (edges.contains(Edge::bottom))
            thickness = std::max(thickness, bottom(frame) - strip->top());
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

std::optional<StripAnchor> stripAnchor(const QRect &trayGeometry, const QPoint &clickPosition,
                                       const QList<Screen> &screens, const std::optional<QRect> &strip)
{
    const QRect anchor = anchorOf(trayGeometry, clickPosition, screens);
    const std::optional<int> index = screenIndexFor(anchor, screens);
    if (!index)
        return std::nullopt;
    const Screen &screen = screens.at(*index);
    const Edge edge = stripEdge(anchor, screen, strip);
    if (!anchor.isEmpty() || !strip || !holds(*strip, clickPosition) ||
        !edgesAlong(*strip, screen.geometry).contains(edge))
        return StripAnchor{anchor, edge};
    // The click reaches across the strip, so the panel keeps its gap beyond the strip's far side.
    const bool horizontal = edge == Edge::top || edge == Edge::bottom;
    const QRect across = horizontal ? QRect(clickPosition.x(), strip->y(), 1, strip->height())
                                    : QRect(strip->x(), clickPosition.y(), strip->width(), 1);
    return StripAnchor{across, edge};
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
