#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NotificationCenter;
class QLabel;
class QObject;
class QVBoxLayout;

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

// A tab's page: built when first asked for, deleted with the tab, or when it is released while no
// window shows it.
class SettingsTabPage
{
public:
    // build: makes the page with create().
    explicit SettingsTabPage(std::function<void()> build) : m_build(std::move(build)) {}
    ~SettingsTabPage() { delete m_page.data(); }
    SettingsTabPage(const SettingsTabPage &) = delete;
    SettingsTabPage &operator=(const SettingsTabPage &) = delete;

    // The page, built first when there is none.
    QWidget *get() const
    {
        if (!m_page && m_build)
            m_build();
        return m_page.data();
    }
    // The page when it is built.
    QWidget *widget() const { return m_page.data(); }
    // A new page and the column that holds its parts (no margins, 8 apart).
    QVBoxLayout *create(const QString &objectName);
    // Deletes the page unless a window shows it; true when it did.
    bool release();

private:
    std::function<void()> m_build;
    QPointer<QWidget> m_page;
};

// The scrolling list of a tab's rows, added to column with all the room left: transparent, the
// kit's scroll bar, and no keyboard focus of its own (the rows take it). Rows go into the
// returned layout.
QVBoxLayout *addSettingsRowsArea(QVBoxLayout *column, const QString &objectName);

// The red line above a tab's rows that says a change was refused; hidden until needed.
QLabel *makeSettingsMessageLabel(QWidget *parent, const QString &objectName);
// The message shown, or empty while hidden (or not built).
QString shownSettingsMessage(const QLabel *label);
