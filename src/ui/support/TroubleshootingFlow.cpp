/*
 * Drives one log collection at a time through the states start, progress, and success or fail.
 * startLogsCollection() sets start and calls confirmed(), which asks for the collection; the
 * answer comes back later through onResult(), which sets the final state and emits
 * logsCollected(). What a button does depends on the state at the press. Each request carries a
 * run number, and dismissing moves the number on, so a late answer no longer matches. The failure
 * reason feeds the analytics, and the open-folder flag set by a success is used up by cancelled().
 */
#include "ui/support/TroubleshootingFlow.h"

#include "platform/daemonlink/types/AnalyticsParameter.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/support/LogsFolder.h"

#include <QMetaObject>
#include <QPointer>

using ViewCase = PopoverTroubleshootingViewState::Case;

// Progress and fail share 62; an error code among the parameters tells a failure apart.
int TroubleshootingFlow::analyticsType(ViewCase kind)
{
    switch (kind) {
    case ViewCase::start:
        return 61;
    case ViewCase::progress:
    case ViewCase::fail:
        return 62;
    case ViewCase::success:
        return 63;
    }
    return 62;
}

TroubleshootingFlow::TroubleshootingFlow(SupportActions &actions, LogsFolderAccess &logsFolder,
                                         linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_actions(actions), m_logsFolder(logsFolder), m_localizer(localizer)
{
}

// Emits even when the new state equals the old one, so listeners must tolerate repeated signals.
void TroubleshootingFlow::setState(const std::optional<PopoverTroubleshootingViewState> &state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

// A collection in progress is left alone, so showing the popover again does not start a second
// one. An old success or failure is replaced by start, the one state from which confirmed()
// launches a run.
void TroubleshootingFlow::startLogsCollection()
{
    if (m_state && m_state->kind == ViewCase::progress)
        return;
    setState(PopoverTroubleshootingViewState::start());
    confirmed(std::nullopt);
}

void TroubleshootingFlow::confirmed(const std::optional<QString> &label)
{
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Starting troubleshooting flow"));
    logweave::uiLogger().info(QStringLiteral("ModalViewController: handleRunTroubleshooting"));
    // The branches below test this copy, since m_state itself moves on to progress or fail along
    // the way.
    const std::optional<PopoverTroubleshootingViewState> state = m_state;
    // What the previous run left behind is cleared, so its error and its folder are not attributed
    // to the new one.
    m_failureReason.reset();
    m_shouldOpenLogsFolderUponCancelTap = false;
    if (state && state->kind == ViewCase::start) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Troubleshooting state .start – launching logs collection"));
        // Progress is set before the request goes out, so a second press meanwhile takes the
        // skipping branch, and the analytics at the end report 62.
        setState(PopoverTroubleshootingViewState::progress());
        std::optional<QString> folder;
        bool folderRefused = false;
        if (m_actions.isLocalLogsCollectionEnabled()) {
            QString why;
            folder = m_logsFolder.prepare(&why);
            logweave::uiLogger().info(QStringLiteral("ModalViewController: logs collection folder is ") +
                                      folder.value_or(QStringLiteral("nil")));
            if (!folder) {
                // The daemon writes with its own rights: nothing is sent without a safe folder.
                folderRefused = true;
                // A refused folder ends the attempt here: no run number is taken, listeners get
                // the same fail state and logsCollected() as after a failed collection, and the
                // analytics below carry this error.
                ZQError error;
                error.message = QStringLiteral("The logs folder cannot be used: ") + why;
                m_failureReason = error;
                setState(PopoverTroubleshootingViewState::fail());
                Q_EMIT logsCollected();
            }
        }
        if (!folderRefused) {
            // The callback keeps this number, and onResult() compares it with the current one to
            // recognise its own run.
            const quint64 run = ++m_run;
            m_runPending = true;
            QPointer<TroubleshootingFlow> self(this);
            // The result is queued to this object's thread, so even a completion that comes at
            // once is handled in a later event, not inside the callback. Without local logs the
            // folder is empty.
            m_actions.collectLogsAndStats(folder,
                                          [self, run](const SupportActions::CollectionResult &result) {
                                              // The completion may come on any thread.
                                              QMetaObject::invokeMethod(
                                                  self.data(),
                                                  [self, run, result] {
                                                      if (self)
                                                          self->onResult(run, result);
                                                  },
                                                  Qt::QueuedConnection);
                                          });
            logweave::uiLogger().info(
                QStringLiteral("ModalViewController: Troubleshooting completed, keeping modal open"));
        }
    } else if (state && state->kind == ViewCase::progress) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Troubleshooting already in progress, skipping"));
    } else {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Stopping logs collection due to state ") +
            (state ? state->description() : QStringLiteral("nil")));
        // Success, failure and no state all end here: the button then closes the popover instead
        // of starting a run.
        m_actions.stopCollectLogsAndStats();
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Troubleshooting requested dismiss"));
        sendAnalytics(label);
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Troubleshooting analytics sent"));
        dismiss();
        return;
    }
    sendAnalytics(label);
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Troubleshooting analytics sent"));
}

void TroubleshootingFlow::onResult(quint64 run, const SupportActions::CollectionResult &result)
{
    // The number rejects answers of earlier runs, the pending flag a second answer of the same
    // run. If run 1 is dismissed, the number becomes 2 and the next run takes 3, so a late answer
    // with 1 is dropped.
    if (run != m_run || !m_runPending) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Logs collection result of an ended run dropped"));
        return;
    }
    m_runPending = false;
    if (const auto *error = std::get_if<ZQError>(&result)) {
        logweave::uiLogger().error(QStringLiteral("ModalViewController: Logs collection failed – ") +
                                   error->description());
        m_failureReason = *error;
        setState(PopoverTroubleshootingViewState::fail());
    } else {
        const QString text = std::get<QString>(result);
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Logs collected successfully – ") +
                                  text);
        // The daemon collects its own logs; the application's go beside them.
        if (m_actions.isLocalLogsCollectionEnabled()) {
            // If the folder cannot be prepared now, the application's logs are skipped and the run
            // still counts as a success.
            if (const std::optional<QString> folder = logsDirectory())
                m_logsFolder.addApplicationLogs(*folder);
        }
        // Set before the state changes, so a listener of stateChanged() already reads the new
        // flag.
        m_shouldOpenLogsFolderUponCancelTap = true;
        setState(PopoverTroubleshootingViewState::success(text));
    }
    // Comes last, when state, failure reason and flag are final, for both outcomes.
    Q_EMIT logsCollected();
    logweave::uiLogger().info(QStringLiteral("ModalViewController: onLogsCollected callback invoked"));
}

// The stop request is sent in every state, even after the collection has ended. Analytics must go
// before dismiss(), which clears a progress state and would leave sendAnalytics() nothing to
// report.
void TroubleshootingFlow::cancelled(const std::optional<QString> &label)
{
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Cancel tapped (label: ") +
                              label.value_or(QStringLiteral("nil")) + QLatin1Char(')'));
    logweave::uiLogger().info(QStringLiteral(
        "ModalViewController: Troubleshooting mode is active — attempting to stop logs collection"));
    m_actions.stopCollectLogsAndStats();
    if (m_state && m_state->kind == ViewCase::start) {
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Skipping analytics for .start state"));
    } else {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Sending troubleshooting cancel analytics"));
        sendAnalytics(label);
    }
    logweave::uiLogger().info(QStringLiteral(
        "ModalViewController: Controller is not modal warning — checking for logs folder open"));
    openLogsDirectoryIfNeeded();
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Dismissing modal"));
    dismiss();
}

// Moving the number on disowns an answer still under way. Success and fail states are kept, so
// popoverState() still returns them after the popover closes.
void TroubleshootingFlow::abandonRun()
{
    ++m_run;
    m_runPending = false;
    // A run left in progress would block the next start.
    if (m_state && m_state->kind == ViewCase::progress)
        setState(std::nullopt);
}

void TroubleshootingFlow::dismiss()
{
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Dismiss"));
    // The run is closed before the signal, so a receiver already finds isRunning() false.
    abandonRun();
    Q_EMIT dismissRequested();
}

// Prepares the folder anew on each call; the reason for a refusal is dropped, and callers only see
// that there is no path.
std::optional<QString> TroubleshootingFlow::logsDirectory()
{
    QString why;
    return m_logsFolder.prepare(&why);
}

void TroubleshootingFlow::openLogsDirectoryIfNeeded()
{
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Attempting to open logs directory"));
    if (m_shouldOpenLogsFolderUponCancelTap && m_actions.isLocalLogsCollectionEnabled()) {
        if (const std::optional<QString> path = logsDirectory()) {
            // Cleared before the attempt, so a failed reveal is not repeated by the next cancel.
            // When no path is available the flag stays set.
            m_shouldOpenLogsFolderUponCancelTap = false;
            if (m_logsFolder.reveal(*path))
                logweave::uiLogger().info(
                    QStringLiteral("ModalViewController: Successfully opened logs folder at path: ") + *path);
            else
                logweave::uiLogger().error(
                    QStringLiteral("ModalViewController: Failed to open logs folder at path: ") + *path);
            return;
        }
    }
    logweave::uiLogger().info(
        QStringLiteral("ModalViewController: Conditions not met for opening logs directory"));
}

// Reports the current state, so callers must run it before anything that clears or replaces that
// state.
void TroubleshootingFlow::sendAnalytics(const std::optional<QString> &label)
{
    if (!m_state) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Skipping analytics – popoverState is nil"));
        return;
    }
    const int type = analyticsType(m_state->kind);
    AnalyticsParameters parameters;
    // Starting a run clears the reason and it is set just before the fail state, so in practice
    // only a failure adds the code.
    if ((m_state->kind == ViewCase::progress || m_state->kind == ViewCase::fail) && m_failureReason) {
        parameters.insert(AnalyticsParameter::errorCode, m_failureReason->description());
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Adding error code to analytics – ") +
                                  m_failureReason->description());
    }
    // With the title "T", the label "Close" gives "T => Close", an empty label gives "T => x", and
    // no label leaves "T => " with nothing after the arrow.
    QString trigger = TroubleshootingTexts::title(*m_state, m_localizer) + QStringLiteral(" => ");
    if (label)
        trigger += label->isEmpty() ? QStringLiteral("x") : *label;
    logweave::uiLogger().info(QStringLiteral("ModalViewController: Sending analytics – %1, triggered by: %2")
                                  .arg(type)
                                  .arg(trigger));
    m_actions.sendAnalytics(
        AnalyticsEvent(0, type, std::nullopt, AnalyticsTrigger::button(trigger), parameters));
}
