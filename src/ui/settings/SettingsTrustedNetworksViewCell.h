#pragma once

#include "platform/daemonlink/types/ZQWiFiNetwork.h"
#include "shared/Scheduler.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class TrustedNetworkItemDelegate;
class TrustedNetworksListModel;
namespace linguaset {
class Localizer;
}

// The Network tab's last row while trusted Wi-Fi networks are in use: the Wi-Fi network the
// computer is on with a button to trust it, and the trusted networks with a remove button each.
// It only shows and asks; the tab controller decides and talks to the daemon.
class SettingsTrustedNetworksViewCell : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds progressIndicatorDuration{5000};

    SettingsTrustedNetworksViewCell(linguaset::Localizer &localizer, Scheduler &scheduler,
                                    QWidget *parent = nullptr);
    ~SettingsTrustedNetworksViewCell() override;

    // The list shown and whether the user may change it (no add or remove buttons when locked).
    void setNetworks(const QList<ZQWiFiNetwork> &networks, bool locked);
    const QList<ZQWiFiNetwork> &networksUIValue() const;
    // The network the computer is on; none or empty: not detected.
    void updateSSID(const std::optional<QString> &ssid);
    // The loading text and a 5-second progress bar.
    void showLoadingSSID();
    void setupTexts();

    // The SSID shown, unchanged (none while loading or not detected).
    std::optional<QString> currentSSID() const { return m_ssid; }
    bool isConnectedToWifi() const { return m_isConnectedToWifi; }

    QPushButton *addToTrustedButton() const { return m_addToTrustedButton; }
    QLabel *newTrustedNetworkTitleField() const { return m_newTrustedNetworkTitleField; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QListView *trustedNetworksTableView() const { return m_trustedNetworksTableView; }
    TrustedNetworkItemDelegate *itemDelegate() const { return m_itemDelegate; }

Q_SIGNALS:
    void addRequested();
    void removeRequested(const ZQWiFiNetwork &network);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startProgress(std::chrono::milliseconds duration);
    void stopProgress();
    void updateAddButton();
    void requestRemoval(int row);

    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    QLabel *m_currentWifiNetworkTitle = nullptr;
    QLabel *m_newTrustedNetworkTitleField = nullptr;
    QPushButton *m_addToTrustedButton = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QListView *m_trustedNetworksTableView = nullptr;
    TrustedNetworksListModel *m_model = nullptr;
    TrustedNetworkItemDelegate *m_itemDelegate = nullptr;
    Scheduler::Handle m_progressTimer;
    std::optional<QString> m_ssid;
    bool m_isConnectedToWifi = false;
    bool m_isLoading = true;
    bool m_locked = false;
};
