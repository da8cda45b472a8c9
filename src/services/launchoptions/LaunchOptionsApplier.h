#pragma once

#include "services/launchoptions/CLIAuthServiceProtocol.h"
#include "services/launchoptions/CLIExternalPerformerProtocol.h"
#include "services/launchoptions/CLILaunchOption.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Applies the launch options once the daemon link stands: "-china" among the raw process words
// first, then the options in their sorted order. A start that runs a command applies none; its
// caller does not call this.
class LaunchOptionsApplier
{
public:
    // Where the command-line log lines go ("recent enpoint config: ...").
    using Log = std::function<void(const QString &)>;

    // Both references must outlive the applier. log none: the UI log with "CLI: " first.
    LaunchOptionsApplier(CLIAuthServiceProtocol &authService, CLIExternalPerformerProtocol &performer,
                         Log log = {});

    void apply(const QStringList &processArguments, const QList<CLILaunchOption> &options);
    // A switch to another environment (or from none) signs the user out first.
    void changeEndpointConfig(const ZQEndpointConfig &config);
    void stopTenantAwareness();

private:
    CLIAuthServiceProtocol &m_authService;
    CLIExternalPerformerProtocol &m_performer;
    Log m_log;
};
