#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QColor;
class QScrollArea;
class QWidget;

namespace screenfit {

// The wanted size cut to the available one, each side on its own.
QSize bounded(const QSize &wanted, const QSize &available);

// A window frame moved and, where it must, shrunk into the area: left and top edges win.
QRect fitted(const QRect &frame, const QRect &area);

// Told the room a window has on its screen (the available area less the window's frame), so
// that its content can take a smaller layout on a small screen.
using RoomFollower = std::function<void(const QSize &room)>;

// A frameless scroll area around content, for a window's whole content: each time it is shown in
// its window, and when that window changes screens, it tells follow the room the window has,
// then fits the window to its screen (ScreenFit) wanting the content's minimum size; the content
// scrolls where the screen is smaller still. The area owns content.
QScrollArea *scrollingHost(QWidget *content, const QColor &background, RoomFollower follow = {});

} // namespace screenfit

// Keeps a top-level window inside the available area of its screen: its minimum size is the
// wanted one cut to that area less the window's frame, and a window larger than the area
// shrinks and moves into it. Applied when the window is shown and when it changes screens; the
// content must be able to shrink that far (a scroll area where it cannot).
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    // Installs the fit on window (owned by it); replaces an earlier one.
    static ScreenFit *install(QWidget *window, const QSize &wantedMinimum);
    static ScreenFit *of(const QWidget *window);

    QSize wantedMinimum() const { return m_wanted; }
    // A new wanted minimum, applied at once.
    void setWantedMinimum(const QSize &wantedMinimum);
    // The area the window must stay in: its screen's available area less the window's frame.
    QRect availableArea() const;
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScreenFit(QWidget *window, const QSize &wantedMinimum);
    void followScreen();

    QPointer<QWidget> m_window;
    QSize m_wanted;
    bool m_followsWindowHandle = false;
};
