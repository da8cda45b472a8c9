// The command line's words: the command table's prefix match, the endpoint words and the
// masking of secrets for the log and the process list.
#include "FuzzSupport.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLIArgumentMasking.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList words = fuzz::words(data, size);
    AgentCLI &agent = AgentCLI::shared();
    const CLIOperationAction action = agent.defineOperation(words);
    (void)cliOperationActionRawValue(action);
    (void)AgentCLI::parseEndpointConfig(agent.arguments());

    const QStringList masked = climasking::maskedWords(words, agent.sensitiveURLParamNames());
    fuzz::require(masked.size() == words.size());
    // The masking of a key given as a word: it is gone from the log line.
    if (words.size() >= 5 && words.at(0).compare(QLatin1String("login"), Qt::CaseInsensitive) == 0 &&
        words.at(1).compare(QLatin1String("token"), Qt::CaseInsensitive) == 0 &&
        !words.at(4).contains(u' ') && words.at(4) != QLatin1String("-") && !words.at(0).contains(u' ') &&
        !words.at(1).contains(u' ') && !words.at(2).contains(u' ') && !words.at(3).contains(u' '))
        fuzz::require(masked.at(4) == QLatin1String("***"));

    // The same in the process's own argument memory.
    std::vector<QByteArray> memory;
    memory.push_back("viviredavar");
    for (const QString &word : words)
        memory.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : memory)
        argv.push_back(word.data());
    climasking::hideSecretsInProcessArguments(int(argv.size()), argv.data(), agent.sensitiveURLParamNames());
    return 0;
}
