#pragma once

#include "services/settings/SettingsActions.h"
#include "ui/router/SettingsControllers.h"
#include "ui/settings/SettingsProtocolRules.h"
#include "ui/settings/SettingsTabParts.h"

#include <QObject>
#include <QPointer>

#include <optional>

class NotificationCenter;
class QLabel;
class QProgressBar;
class Scheduler;
class SettingsProtocolViewCell;

// The Protocols tab of the settings page: Automatic, WireGuard and OpenVPN, the one in use marked.
// A change goes to the daemon; the list stays locked until 5 s (connected) or 0.5 s after its
// answer. A limited network pins the display to OpenVPN and refuses changes. Main thread only.
class SettingsProtocolController : public SettingsTabPage<appnav::SettingsProtocolController>
{
    Q_OBJECT

public:
    SettingsProtocolController(SettingsActions &actions, Scheduler &scheduler,
                               NotificationCenter &notifications, linguaset::Localizer &localizer,
                               QObject *parent = nullptr);

    void viewWillAppear() override;
    void viewWillDisappear() override;
    void vpnStatusChanged() override;
    void updateLocale() override;

    // A click on a row (ignored while limited; nothing sent while a change is under way).
    void onProtocolsTableClicked(VPNProtocols protocol);
    // A row's select button.
    void protocolSelected(VPNProtocols protocol);
    void setProtocol(VPNProtocols protocol);
    void updateLimitedNetworkNote();
    void updateSettings();
    void reloadList();

    bool isProtocolChangeInProgress() const { return m_isProtocolChangeInProgress; }
    SettingsProtocolInputs inputs() const;
    QList<SettingsProtocolViewCell *> rows() const { return m_rows; }
    QWidget *limitedNetworkInfoView() const { return m_limitedNetworkInfoView; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QString messageText() const;

private:
    void buildView() override;
    void pageReleased() override;
    void updateProtocolChangeProgress();

    SettingsActions &m_actions;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;
    bool m_isProtocolChangeInProgress = false;
    std::optional<bool> m_isLimitedNetwork;
    QWidget *m_limitedNetworkInfoView = nullptr;
    QLabel *m_limitedNetworkTitleLabel = nullptr;
    QLabel *m_limitedNetworkDescriptionLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QWidget *m_list = nullptr;
    QList<SettingsProtocolViewCell *> m_rows;
    // Counts the page's closings: an answer for an earlier showing is not shown.
    quint64 m_appearance = 0;
};
