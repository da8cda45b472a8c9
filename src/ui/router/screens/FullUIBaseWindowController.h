#pragma once

#include "ui/router/screens/ContentController.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace appnav {

// Controller of a full-size window (main window, onboarding, both sign-in looks). The window
// has a taskbar entry while shown; closing it runs willCloseWindowHandler; when no other full
// window stays visible it clears isFullUIWindowShown and tells onWindowWillClose (the router
// switches to tray-only).
class FullUIBaseWindowController : public QObject
{
    Q_OBJECT

public:
    explicit FullUIBaseWindowController(const QString &title, std::unique_ptr<ContentController> content = {},
                                        QObject *parent = nullptr);
    ~FullUIBaseWindowController() override;

    // The window, with its content's view placed in it on first use (views load lazily).
    QWidget *window() const;
    // Whether the window exists, without building its content.
    bool hasWindow() const { return !m_window.isNull(); }
    ContentController *contentViewController() const { return m_content.get(); }

    // Shows the window with its whole frame in the work area of its screen (see centerOn()):
    // centred on the screen under the pointer the first time, where it stood after, unless a
    // centring was asked for just before.
    virtual void showWindow();
    // Hidden without closing.
    virtual void orderOut();
    virtual void close();
    bool isVisible() const;
    bool isMiniaturized() const;
    void centerOnScreen(int verticalOffset = 0);
    // Centred where `frame` stands (the frame of a window this one takes the place of), on that
    // frame's screen; the frame stays within the screen's available area.
    void centerOn(const QRect &frame);
    // The window's frame on screen: its client area with the window manager's decorations once it
    // has framed the window (the widget's own frame can be one read while the frame was still being
    // built, and stays so until the window moves), else the widget's frame.
    QRect frame() const;
    // The window manager has framed the window on screen (frame() holds its decorations).
    bool isFramed() const { return framedMargins().has_value(); }
    // A centring asked for is still waiting for the window manager to frame the window.
    bool isPlacing() const { return m_pendingCentre.has_value(); }

    // Where a window whose client area asks for `clientSize` stands with its frame (the client
    // area grown by `decorations`) centred on `centre`: within `area`, made smaller where the area
    // is smaller, never below `minimumSize`; a frame that cannot fit keeps its top-left in `area`.
    static QRect placedFrame(const QRect &area, const QSize &clientSize, const QMargins &decorations,
                             const QSize &minimumSize, const QPoint &centre);

    std::function<void(FullUIBaseWindowController *)> willCloseWindowHandler;
    // Set by the router: what a closing window does after its handler.
    std::function<void()> onWindowWillClose;

    // True from showWindow() of any full-size window until the last visible one closes.
    static bool isFullUIWindowShown;
    // Full-size windows on screen now (the one closing still counts until it is gone).
    static int visibleFullWindowCount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void windowWillClose();

private:
    void placeContent() const;
    // The window manager's decorations of this window (before it is framed, the ones the window
    // manager says it will give it; where it cannot tell, those of an earlier window).
    QMargins decorations() const;
    // The decorations of the window on screen now, once the window manager has framed it: the
    // native window's own, which the widget's frame (kept from an earlier native window, or read
    // while the window manager was still reparenting it) may not yet show.
    std::optional<QMargins> framedMargins() const;
    // The window's own size, or the one it had before it was made smaller to fit a screen.
    QSize wantedSize() const;
    // The frame that puts the window's centre at the centre asked for (by default the centre of
    // the screen's available area plus the vertical offset), fitted to that area: placedFrame().
    QRect centredFrame() const;
    // Moves (and where the size differs, resizes) the window to that frame.
    void placeFrame(const QRect &frame);
    void startCentring(QScreen *screen, int verticalOffset, std::optional<QPoint> centre);
    // While a centring is pending: moves the frame to the centre once the window manager has
    // framed the window (its decorations are known only then), and ends the centring; a window
    // moved away from where the centring put it stays where it was moved.
    void keepCentred();

    QPointer<QWidget> m_window;
    std::unique_ptr<ContentController> m_content;
    mutable bool m_contentPlaced = false;
    // Framed on screen at least once: a later opening keeps the place it had (one hidden before
    // the window manager framed it is still centred).
    bool m_shownBefore = false;
    // The centring asked for by centerOnScreen(), until the window has been framed or moved.
    struct PendingCentre
    {
        QPointer<QScreen> screen;
        int verticalOffset = 0;
        // Where the frame's centre goes, when not at the screen's centre.
        std::optional<QPoint> centre;
        // The frame's top-left the centring moved the window to.
        QPoint asked;
    };
    std::optional<PendingCentre> m_pendingCentre;
    // Looks again while a centring is pending on screen: the window manager may frame the window
    // after the last event it sends it. Bounded: the centring ends where the window stands.
    QTimer m_recheck;
    int m_rechecksLeft = 0;
    // The size the window had before it was made smaller to fit a screen, and the size it was given.
    struct Fitted
    {
        QSize from;
        QSize to;
    };
    std::optional<Fitted> m_fitted;
};

} // namespace appnav
