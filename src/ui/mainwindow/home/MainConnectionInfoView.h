#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "platform/utilities/NotificationCenter.h"
#include "ui/mainwindow/home/DebouncedText.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class Scheduler;
class MainWindowActions;

namespace linguaset {
class Localizer;
}

// The home tab's panel of the running connection: time connected, public IP, internal IP and
// gateway location. Shown only while connected; while shown it follows "tickTimeUpdated".
// The public IP reaches the field 1.5 s after its last change. It fetches nothing but the
// public address; the rest it reads from the daemon when told.
class MainConnectionInfoView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds publicIpDebounce{1500};
    static inline const QString notDefinedText = QStringLiteral("Not defined");
    static inline const QString notAvailableText = QStringLiteral("N/A");

    MainConnectionInfoView(linguaset::Localizer &localizer, MainWindowActions &actions, Scheduler &scheduler,
                           NotificationCenter &center, QWidget *parent = nullptr);
    ~MainConnectionInfoView() override;

    // Showing a hidden view starts following the tick and refreshes the public and internal IP,
    // every time; showing a shown view, or hiding a hidden one, does nothing.
    void setVisible(bool visible) override;

    // "N/A" in a hidden view (a shown one keeps the region of its connection).
    void resetGatewayLocation();
    // On the next turn of the scheduler: the daemon's region, "N/A" without one. Calls before that
    // turn are one.
    void updateGatewayLocation();
    // The given address, else the daemon's, else "Not defined".
    void updateInternalIp(const std::optional<QString> &address);
    void refreshPublicIp();
    void updateTimeConnected(const QVariantMap &userInfo);
    void updateLocale() override;

    QLabel *timeConnectedField() const { return m_timeConnectedField; }
    QLabel *publicIpField() const { return m_publicIpField; }
    QLabel *externalIpField() const { return m_externalIpField; }
    QLabel *gatewayLocationField() const { return m_gatewayLocationField; }
    QLabel *timeConnectedTitleField() const { return m_timeConnectedTitleField; }
    bool isFollowingTicks() const { return m_tickToken != 0; }

    static QColor titleFieldColor();

private:
    void setLocalizedTitles();

    linguaset::Localizer &m_localizer;
    MainWindowActions &m_actions;
    Scheduler &m_scheduler;
    NotificationCenter &m_center;
    void followTicks(bool follow);

    NotificationCenter::Token m_tickToken = 0;
    DebouncedText m_ipAddressString;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_gatewayLocationDue = false;

    QLabel *m_timeConnectedTitleField = nullptr;
    QLabel *m_timeConnectedField = nullptr;
    QLabel *m_publicIpTitleField = nullptr;
    QLabel *m_publicIpField = nullptr;
    QLabel *m_externalIpTitleField = nullptr;
    QLabel *m_externalIpField = nullptr;
    QLabel *m_gatewayLocationTitleField = nullptr;
    QLabel *m_gatewayLocationField = nullptr;
};
