// The launch words of the tray application: trimming and the launch options (the command words
// are fuzz_command_words').
#include "FuzzSupport.h"

#include "app/LaunchEnvironment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("viviredavar")};
    arguments += fuzz::words(data, size);
    LaunchEnvironment environment(arguments);
    (void)environment.trimmed();
    const QList<CLILaunchOption> options = environment.options();
    // Applied in the order of their priority.
    for (qsizetype i = 1; i < options.size(); ++i)
        fuzz::require(!(options.at(i).priority < options.at(i - 1).priority));
    return 0;
}
