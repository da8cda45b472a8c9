#pragma once

#include "platform/daemonlink/types/ZQError.h"
#include "services/support/SupportActions.h"
#include "ui/support/PopoverTroubleshootingViewState.h"

#include <QObject>

#include <optional>

class LogsFolderAccess;

namespace linguaset {
class Localizer;
}

// The troubleshooting popover's duties: starts a log collection, follows it to success or
// failure, stops it, opens the logs folder and sends the popover's analytics. A run ends with the
// popover's buttons; a result that arrives after that changes nothing. A popover only hidden (its
// tab left, a click on its background) leaves the run going. Main thread.
class TroubleshootingFlow : public QObject
{
    Q_OBJECT

public:
    TroubleshootingFlow(SupportActions &actions, LogsFolderAccess &logsFolder,
                        linguaset::Localizer &localizer, QObject *parent = nullptr);

    std::optional<PopoverTroubleshootingViewState> popoverState() const { return m_state; }
    std::optional<ZQError> failureReason() const { return m_failureReason; }
    bool shouldOpenLogsFolderUponCancelTap() const { return m_shouldOpenLogsFolderUponCancelTap; }
    bool isLocalLogsCollectionEnabled() const { return m_actions.isLocalLogsCollectionEnabled(); }
    // A collection asked of the daemon and not answered yet.
    bool isRunning() const { return m_runPending; }

    // The analytics event type of a state: 61 start, 62 progress and fail, 63 success.
    static int analyticsType(PopoverTroubleshootingViewState::Case kind);

    // Right after the popover is presented: start, and at once ask for the collection.
    void startLogsCollection();
    // The panel's two buttons; label: the pressed button's title (none when not a button).
    void confirmed(const std::optional<QString> &label);
    void cancelled(const std::optional<QString> &label);

Q_SIGNALS:
    void stateChanged();
    // The popover should close.
    void dismissRequested();
    // A collection ended, successfully or not.
    void logsCollected();

private:
    void setState(const std::optional<PopoverTroubleshootingViewState> &state);
    void onResult(quint64 run, const SupportActions::CollectionResult &result);
    void abandonRun();
    void dismiss();
    void openLogsDirectoryIfNeeded();
    std::optional<QString> logsDirectory();
    void sendAnalytics(const std::optional<QString> &label);

    SupportActions &m_actions;
    LogsFolderAccess &m_logsFolder;
    linguaset::Localizer &m_localizer;
    std::optional<PopoverTroubleshootingViewState> m_state;
    std::optional<ZQError> m_failureReason;
    bool m_shouldOpenLogsFolderUponCancelTap = false;
    quint64 m_run = 0;
    bool m_runPending = false;
};
