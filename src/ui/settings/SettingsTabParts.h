#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ReleasableView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class NotificationCenter;
class QLabel;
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

// A tab's page widget: built when first asked for, deleted with its holder, or when it is released
// while no window shows it.
class SettingsTabPageWidget
{
public:
    // build: makes the page with create().
    explicit SettingsTabPageWidget(std::function<void()> build) : m_build(std::move(build)) {}
    ~SettingsTabPageWidget() { delete m_page.data(); }
    SettingsTabPageWidget(const SettingsTabPageWidget &) = delete;
    SettingsTabPageWidget &operator=(const SettingsTabPageWidget &) = delete;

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

// What every settings tab controller shares (Tab: the tab's interface in the window router). Its
// page is built by buildView() when first asked for, and deleted with the tab, or by releaseView()
// while no window shows it (pageReleased() then drops what pointed into it). The tab follows the
// localizer's language while it lives; it starts and stops the "settingsUpdated" observation as it
// shows and hides. Main thread only: the page goes after the tab's own members, which its cells
// reach only through user actions and reloads, never while they are deleted.
template <class Tab>
class SettingsTabPage : public QObject,
                        public Tab,
                        public linguaset::UILocalizableObserver,
                        public ReleasableView
{
public:
    ~SettingsTabPage() override { stopObserveLocalization(); }

    // The tab's page, built first when there is none.
    QWidget *view() const override { return m_page.get(); }
    void releaseView() override
    {
        if (m_page.release())
            pageReleased();
    }
    bool isObservingSettings() const { return m_settingsUpdates.isActive(); }

protected:
    SettingsTabPage(NotificationCenter &notifications, linguaset::Localizer &localizer, QObject *parent)
        : QObject(parent), m_settingsUpdates(notifications), m_page([this] { buildView(); })
    {
        startObserveLocalization(localizer);
    }

    // Makes the page (m_page.create()) and its rows.
    virtual void buildView() = 0;
    // The page was deleted: forgets every widget of it.
    virtual void pageReleased() = 0;

    SettingsUpdatesObservation m_settingsUpdates;
    SettingsTabPageWidget m_page;
};

// The scrolling list of a tab's rows, added to column with all the room left: transparent, the
// kit's scroll bar, and no keyboard focus of its own (the rows take it). Rows go into the
// returned layout.
QVBoxLayout *addSettingsRowsArea(QVBoxLayout *column, const QString &objectName);

// The red line above a tab's rows that says a change was refused; hidden until needed.
QLabel *makeSettingsMessageLabel(QWidget *parent, const QString &objectName);
// The message shown, or empty while hidden (or not built).
QString shownSettingsMessage(const QLabel *label);
