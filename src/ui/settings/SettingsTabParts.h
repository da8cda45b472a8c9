#pragma once

#include <QString>

#include <functional>

class NotificationCenter;
class QLabel;
class QObject;
class QWidget;

// What every settings tab holds while it is shown: the "settingsUpdated" observation, removed
// when the tab disappears or goes away.
class SettingsUpdatesObservation
{
public:
    explicit SettingsUpdatesObservation(NotificationCenter &notifications);
    ~SettingsUpdatesObservation();
    SettingsUpdatesObservation(const SettingsUpdatesObservation &) = delete;
    SettingsUpdatesObservation &operator=(const SettingsUpdatesObservation &) = delete;

    // Observes on context's thread; a second start while observing changes nothing.
    void start(QObject *context, std::function<void()> onUpdate);
    void stop();
    bool isActive() const { return m_token != 0; }

private:
    NotificationCenter &m_notifications;
    quint64 m_token = 0;
};

// The red line above a tab's rows that says a change was refused; hidden until needed.
QLabel *makeSettingsMessageLabel(QWidget *parent, const QString &objectName);
// The message shown, or empty while hidden (or not built).
QString shownSettingsMessage(const QLabel *label);
