#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QDBusConnection;

// How long the desktop session has had no user input.
class IdleTimeSource
{
public:
    virtual ~IdleTimeSource() = default;

    // Short name for logs ("mutter", "screensaver", "none").
    virtual QString name() const = 0;
    // Time since the last input anywhere in the session; none when it cannot be told now.
    virtual std::optional<std::chrono::milliseconds> sessionIdleTime() = 0;

    // The process-wide source on the session bus, chosen on first use (main thread).
    static std::shared_ptr<IdleTimeSource> shared();
    // The first source that answers on the bus: GNOME's idle monitor, then the freedesktop
    // screen saver; otherwise the null source (logged once).
    static std::shared_ptr<IdleTimeSource> create(const QDBusConnection &sessionBus);
};

// Knows nothing: every question is answered with none.
class NullIdleTimeSource : public IdleTimeSource
{
public:
    QString name() const override { return QStringLiteral("none"); }
    std::optional<std::chrono::milliseconds> sessionIdleTime() override { return std::nullopt; }
};
