#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Where the quick-access panel and its networks submenu go, and when an outside click closes
// them. Pure functions in the desktop's global coordinates (y grows downwards).

namespace QAUIPanelPositioning {

// The gap between the bottom of the tray icon (or the click) and the top of the panel.
inline constexpr int gapBelowAnchor = 15;
// The gap between the bottom of the panel and the top of an icon in the lower half of its screen.
inline constexpr int gapAboveAnchor = 15;
// The gap between a vertical strip's icon and the panel beside it.
inline constexpr int gapBesideAnchor = 15;

struct Screen
{
    QRect geometry;
    QRect availableGeometry;
};

// The screen edge along which the strip that holds the anchor runs.
enum class Edge { top, bottom, left, right };

// The screen that holds the anchor's centre, else the one nearest to it; none without screens.
std::optional<int> screenIndexFor(const QRect &anchor, const QList<Screen> &screens);

// The edge of the screen whose strip holds the anchor. `strip` is the window of the tray or panel
// that holds the anchor where the desktop tells it: the screen edge it lies along (one it touches,
// its thickness across it at most half the screen) when it lies along one; in a corner, the edge
// its long side runs along where that side is clearly (half again) the longer; off every edge (a
// floating dock), where clearly long, the edge its long side faces in the screen's half it lies in.
// A window about as long as it is thick (a tray of one icon) in a corner or off every edge, one
// thicker than half the screen, or one that does not hold the anchor's centre tells no edge. Else
// the edge of a space the desktop reserves that holds the anchor's centre. Else a guess: the top or
// bottom edge when the anchor's centre lies within a strip's thickness of it (the icon's height;
// for a click, guessedStripThickness; in a corner window at the top or bottom, at least how far it
// reaches from that edge), so an icon in a corner of a top or bottom strip; else the nearest edge,
// top or bottom unless a left or right edge is nearer (an icon on a vertical strip), and of top and
// bottom the one of the anchor's half.
Edge stripEdge(const QRect &anchor, const Screen &screen, const std::optional<QRect> &strip = std::nullopt);

// The strip's thickness the guess assumes at a click: a tray icon's usual size.
inline constexpr int guessedStripThickness = 24;

// stripEdge() of the anchor origin() uses (the tray icon, else the click) on its screen; none
// without screens.
std::optional<Edge> anchorEdge(const QRect &trayGeometry, const QPoint &clickPosition,
                               const QList<Screen> &screens, const std::optional<QRect> &strip);

// Where the strip is known (`strip` as for stripEdge()): the anchor origin() and availableArea()
// take and the strip's edge. The tray icon's geometry where it is on a screen; else the click,
// reaching across the strip along that edge where the strip holds it (so the panel keeps its gap
// beyond the strip's far side, not from the click); else the click. None without screens.
struct StripAnchor
{
    QRect rect;
    Edge edge = Edge::top;
    friend bool operator==(const StripAnchor &, const StripAnchor &) = default;
};
std::optional<StripAnchor> stripAnchor(const QRect &trayGeometry, const QPoint &clickPosition,
                                       const QList<Screen> &screens, const std::optional<QRect> &strip);

// The panel's top-left corner. On a horizontal strip: centred on the anchor, 15 points below an
// anchor at the top, 15 points above one at the bottom. On a vertical strip: 15 points beside
// the strip on the screen's side, centred on the anchor's height. Then kept inside
// availableArea() (on a horizontal strip the area's right edge wins over its left one, on a
// vertical strip the strip's side wins; vertically the top edge wins). The anchor is the tray
// icon's geometry; when that is empty or on no screen, the click's position. `edge` names the
// strip's edge where the caller knows it; else stripEdge() tells it.
QPoint origin(const QRect &trayGeometry, const QPoint &clickPosition, const QSize &panelSize,
              const QList<Screen> &screens, std::optional<Edge> edge = std::nullopt);

// Where the panel and its submenu may go: the available area of the anchor's screen (as origin()
// picks it) on the anchor's open side (below or above a horizontal strip's anchor, beside a
// vertical strip on the screen's side), so never over the strip that holds the icon, even where
// the screen's available area includes that strip (a strip on one of several monitors); empty
// without screens. The panel is never taller than this area.
QRect availableArea(const QRect &trayGeometry, const QPoint &clickPosition, const QList<Screen> &screens,
                    std::optional<Edge> edge = std::nullopt);

// Where the tray most likely is when neither an icon's geometry nor a click tells: the corner of
// a screen's available area on the side where the desktop reserves the widest space (the first
// screen's on ties), at the strip's far end (the right end of a horizontal strip, the bottom end
// of a vertical one); without reserved space, the first screen's top-right corner.
struct TrayCorner
{
    QPoint point;
    Edge edge = Edge::top;
    friend bool operator==(const TrayCorner &, const TrayCorner &) = default;
};
std::optional<TrayCorner> trayCorner(const QList<Screen> &screens);

} // namespace QAUIPanelPositioning

namespace QAUISubmenuPositioning {

enum class Side { right, left };

QString sideName(Side side);
std::optional<Side> sideFromName(const QString &name);

struct Placement
{
    QPoint origin;
    Side side = Side::right;
    friend bool operator==(const Placement &, const Placement &) = default;
};

// The horizontal gap between the panel and the submenu.
inline constexpr int defaultGap = 13;

// Right of the parent when it fits in the visible frame, else left of it but never past the
// visible frame's left edge. The submenu's top lines up with the anchor's top, kept inside the
// visible frame; a submenu taller than the visible frame starts at its top.
Placement placement(const QRect &anchorRect, const QRect &parentFrame, const QSize &submenuSize,
                    const QRect &visibleFrame, int gap = defaultGap);

} // namespace QAUISubmenuPositioning

namespace QAUIWindowDismissLogic {

struct Window
{
    QRect frame;
    bool visible = false;
};

// True exactly when the panel exists, is visible, does not hold the point, and no visible
// submenu holds it either.
bool shouldDismiss(const std::optional<Window> &panel, const std::optional<Window> &submenu,
                   const QPoint &point);

} // namespace QAUIWindowDismissLogic
