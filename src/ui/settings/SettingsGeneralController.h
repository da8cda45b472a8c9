#pragma once

#include "platform/localization/AppLocale.h"
#include "services/settings/SettingsActions.h"
#include "ui/router/SettingsControllers.h"
#include "ui/settings/SettingsGeneralItem.h"
#include "ui/settings/SettingsTabParts.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class NotificationCenter;
class QLabel;
class Scheduler;
class SettingsLanguageViewCell;
class SettingsSwitchViewCell;
class SettingsUpdateViewCell;

// The General tab of the settings page: the interface language, the daemon's general switches,
// extensive log collection and the version with its check for updates. Every row is drawn from
// the daemon's values at each reload; a switch keeps the user's position until the daemon's next
// report, and a change the daemon refuses (or never answers) shows a message and the real value.
// Main thread only.
class SettingsGeneralController : public SettingsTabPage<appnav::SettingsGeneralController>
{
    Q_OBJECT

public:
    struct Environment
    {
        // The popover saying the application is up to date.
        std::function<void()> presentAppInfo;
        // The update window over the given widget's window; false when it cannot be shown.
        std::function<bool(QWidget *over)> presentUpdateWindow;
    };
    static constexpr std::chrono::milliseconds updateWindowDelay{500};

    SettingsGeneralController(SettingsActions &actions, Environment environment, Scheduler &scheduler,
                              NotificationCenter &notifications, linguaset::Localizer &localizer,
                              QObject *parent = nullptr);

    void viewWillAppear() override;
    void viewWillDisappear() override;
    void vpnStatusChanged() override;
    void updateLocale() override;

    void updateSettings();
    void handleCheckUpdates();
    void handleValueChanged(SettingsGeneralItem item, bool newValue);
    // The user chose another interface language.
    void didSelectLanguage(linguaset::AppLocale locale);
    // Draws every row again from the daemon's values.
    void reloadList();

    SettingsGeneralInputs inputs() const;
    QString versionText() const;
    // The failure shown above the rows; empty when none.
    QString messageText() const;
    // The rows in order.
    QList<QWidget *> rowViews() const;
    SettingsSwitchViewCell *switchCell(SettingsGeneralItem item) const;
    SettingsLanguageViewCell *languageCell() const { return m_languageCell; }
    SettingsUpdateViewCell *updateCell() const { return m_updateCell; }

private:
    void buildView() override;
    void pageReleased() override;
    void checkUpdatesTapped(const QString &title);
    // error: the daemon's, when it sent one (a request without an answer says so).
    void showFailure(const QString &what, const std::optional<ZQError> &error);
    void clearFailure();

    SettingsActions &m_actions;
    Environment m_environment;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    QLabel *m_messageLabel = nullptr;
    QList<QWidget *> m_rows;
    SettingsLanguageViewCell *m_languageCell = nullptr;
    SettingsUpdateViewCell *m_updateCell = nullptr;
    std::map<SettingsGeneralItem, SettingsSwitchViewCell *> m_switchCells;
    // Counts the page's closings: an answer for an earlier showing is not shown.
    quint64 m_appearance = 0;
};
