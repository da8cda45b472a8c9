// The launch words of the tray application: trimming, the command and the launch options.
#include "FuzzSupport.h"

#include "app/LaunchEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("viviredavar")};
    arguments += fuzz::words(data, size);
    LaunchEnvironment environment(arguments, LaunchEnvironment::defaultEngine());
    (void)environment.trimmed();
    (void)environment.cliOperationAction();
    const QList<CLILaunchOption> options = environment.options();
    // Applied in the order of their priority.
    for (qsizetype i = 1; i < options.size(); ++i)
        fuzz::require(!(options.at(i).priority < options.at(i - 1).priority));
    return 0;
}
