#pragma once

#include "platform/idle/IdleTimeSource.h"

// Idle time from the X11 screen-saver extension (MIT-SCREEN-SAVER) of the display the session
// runs on. Only for X11 sessions: under Wayland, XWayland sees only the input of X clients.
class X11IdleTimeSource : public IdleTimeSource
{
public:
    ~X11IdleTimeSource() override;

    // A source on the display named by DISPLAY; none when this is no X11 session, the display
    // cannot be opened or has no screen-saver extension, or support was not built in.
    static std::unique_ptr<X11IdleTimeSource> open();

    QString name() const override { return QStringLiteral("x11"); }
    // Answers before returning (a round trip to the local X server).
    void requestSessionIdleTime(Answer answer) override;

private:
    explicit X11IdleTimeSource(void *display);

    void *m_display;
    bool m_failureLogged = false;
};
