/*
 * Forwards each support action straight to the static KestrovaXPC functions, keeping no state of
 * its own, so two reads in a row may give different answers.
 */
#include "services/support/KestrovaSupportActions.h"

#include "platform/daemonlink/KestrovaXPC.h"

ZQAppConfig KestrovaSupportActions::appConfig() const
{
    return KestrovaXPC::appConfig();
}

bool KestrovaSupportActions::isEnterpriseAccount() const
{
    return KestrovaXPC::isEnterpriseAccount();
}

bool KestrovaSupportActions::isLocalLogsCollectionEnabled() const
{
    return KestrovaXPC::isFeatureFlagEnabled(FeatureFlag::localLogsCollection);
}

bool KestrovaSupportActions::isResetAgentHidden() const
{
    // The pointer may be null when there are no unapplied settings, and the control then counts as
    // not hidden.
    const std::shared_ptr<ZQSettings> unapplied = KestrovaXPC::unappliedSettings();
    return unapplied && unapplied->hideResetAgent.value;
}

void KestrovaSupportActions::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}

void KestrovaSupportActions::collectLogsAndStats(const std::optional<QString> &logsFolder,
                                                 std::function<void(const CollectionResult &)> completion)
{
    // The lambda owns the completion and does not capture this, so the object may go away while a
    // collection is still running.
    KestrovaXPC::collectLogsAndStats(logsFolder, [completion = std::move(completion)](const auto &result) {
        if (!completion)
            return;
        // The link answers with either a text or a ZQError, so when the text is absent std::get on
        // the error cannot throw.
        if (const auto *text = std::get_if<QString>(&result))
            completion(CollectionResult(*text));
        else
            completion(CollectionResult(std::get<ZQError>(result)));
    });
}

void KestrovaSupportActions::stopCollectLogsAndStats()
{
    KestrovaXPC::stopCollectLogsAndStats();
}
