#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

// How long the desktop session has had no user input.
class IdleTimeSource
{
public:
    // Time since the last input anywhere in the session; none when it cannot be told now.
    using Answer = std::function<void(std::optional<std::chrono::milliseconds>)>;

    virtual ~IdleTimeSource() = default;

    // Short name for logs ("mutter", "screensaver", "x11", "none").
    virtual QString name() const = 0;
    // Asks for the session's idle time. Never waits on another process: the answer comes from
    // the calling thread's event loop, or before returning when the source knows it at once.
    virtual void requestSessionIdleTime(Answer answer) = 0;
    // False once it is known that this source can never tell (nothing on this desktop answers):
    // polling it is pointless.
    virtual bool canTell() const { return true; }

    // The process-wide source for this desktop, made on first use (main thread).
    static std::shared_ptr<IdleTimeSource> shared();
    // The first source that answers: GNOME's idle monitor and the freedesktop screen saver on
    // the session bus, then the X11 screen-saver extension. It is chosen on the first request;
    // when none answers, one warning is logged and canTell() becomes false.
    static std::shared_ptr<IdleTimeSource> create(const QDBusConnection &sessionBus);
};
