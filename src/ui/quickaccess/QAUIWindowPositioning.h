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

struct Screen
{
    QRect geometry;
    QRect availableGeometry;
};

// The screen that holds the anchor's centre, else the one nearest to it; none without screens.
std::optional<int> screenIndexFor(const QRect &anchor, const QList<Screen> &screens);

// The panel's top-left corner: centred on the anchor, on its open side: 15 points below an
// anchor in the upper half of its screen, 15 points above one in the lower half; then kept inside
// availableArea() (horizontally first the left edge, then the right one, so a panel wider than
// the area ends at its right edge; vertically the top edge wins). The anchor is the tray icon's
// geometry; when that is empty or on no screen, the click's position.
QPoint origin(const QRect &trayGeometry, const QPoint &clickPosition, const QSize &panelSize,
              const QList<Screen> &screens);

// Where the panel and its submenu may go: the available area of the anchor's screen (as origin()
// picks it) on the anchor's open side, so never over the strip that holds the icon, even where
// the screen's available area includes that strip (a strip on one of several monitors); empty
// without screens. The panel is never taller than this area.
QRect availableArea(const QRect &trayGeometry, const QPoint &clickPosition, const QList<Screen> &screens);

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
