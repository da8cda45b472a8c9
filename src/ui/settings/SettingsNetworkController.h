#pragma once

#include "services/settings/SettingsActions.h"
#include "ui/router/SettingsControllers.h"
#include "ui/settings/SettingsNetworkItem.h"
#include "ui/settings/SettingsTabParts.h"
#include "ui/settings/TrustedNetworksEditor.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class NotificationCenter;
class QLabel;
class QVBoxLayout;
class Scheduler;
class SettingsNetworkViewCell;
class SettingsTrustedNetworksViewCell;

// The Network tab of the settings page: Always-On, Wi-Fi security and trusted Wi-Fi networks,
// with the trusted list while trusted networks are in use. Every row is drawn from the daemon's
// pending settings and live state at each reload; a change goes to the daemon and the tab follows
// its report ("settingsUpdated"). It also reads the current Wi-Fi name, at most once per 5 s.
// Main thread only.
class SettingsNetworkController : public SettingsTabPage<appnav::SettingsNetworkController>
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ssidCooldown{5000};
    // Shows a modal alert with one button (the duplicate-network notice).
    using AlertPresenter =
        std::function<void(const QString &title, const QString &text, const QString &button)>;

    SettingsNetworkController(SettingsActions &actions, Scheduler &scheduler,
                              NotificationCenter &notifications, linguaset::Localizer &localizer,
                              QObject *parent = nullptr);

    void viewWillAppear() override;
    void viewWillDisappear() override;
    void vpnStatusChanged() override;
    void saveSettings() override;
    void updateLocale() override;

    void handleSettingsUpdatedNotification();
    void handleValueChanged(SettingsNetworkItem item, bool newValue);
    // Reads the current Wi-Fi name from the daemon unless a read started less than 5 s ago.
    void getSSID();
    // The trusted list row's add and remove.
    void addCurrentNetwork();
    void removeTrustedNetwork(const ZQWiFiNetwork &network);

    // What the rules read now, and the rows they give.
    SettingsNetworkInputs inputs() const;
    QList<SettingsNetworkItem> rows() const { return SettingsNetworkRules::rows(inputs()); }
    // Rebuilds every row from the daemon's values.
    void reloadTable();

    void setAlertPresenter(AlertPresenter presenter) { m_alertPresenter = std::move(presenter); }
    std::optional<QString> currentSSID() const { return m_currentSSID; }
    bool ssidUpdateInProgress() const { return m_ssidUpdateInProgress; }
    // The failure shown above the rows; empty when none.
    QString messageText() const;
    // The rows shown, in order; the cell of an item when it is shown.
    QList<QWidget *> rowViews() const;
    SettingsNetworkViewCell *cell(SettingsNetworkItem item) const;
    SettingsTrustedNetworksViewCell *trustedNetworksCell() const;

private:
    void buildView() override;
    void pageReleased() override;
    QList<ZQWiFiNetwork> appliedTrustedNetworks() const;
    bool isTrustedListLocked() const;
    void handleNetworksChange(const QList<ZQWiFiNetwork> &networks);
    void sendTrustedNetworks(const QList<ZQWiFiNetwork> &networks);
    void showFailure(const QString &what, const ZQError &error);
    void clearFailure();
    void sendAnalytics(AnalyticsEventType type, const AnalyticsTrigger &trigger,
                       AnalyticsParameters parameters = {});

    SettingsActions &m_actions;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    AlertPresenter m_alertPresenter;
    TrustedNetworksEditor m_editor;

    QLabel *m_messageLabel = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::map<SettingsNetworkItem, QPointer<QWidget>> m_cells;
    QPointer<SettingsTrustedNetworksViewCell> m_ssidContainer;

    std::optional<QString> m_currentSSID;
    bool m_ssidKnown = false; // a read has answered at least once
    bool m_ssidUpdateInProgress = false;
    // Counts the page's closings: an answer for an earlier showing is not shown.
    quint64 m_appearance = 0;
};
