#pragma once

#include "appcli/operations/CLIOperationAction.h"

#include <QSemaphore>
#include <QStringList>

#include <functional>
#include <memory>

class CLIOutputManagerProtocol;

// The engine as the command-line manager sees it.
class AgentCLIProtocol
{
public:
    virtual ~AgentCLIProtocol() = default;

    // Present while the command-line update download runs; the watchdog waits on it.
    virtual std::shared_ptr<QSemaphore> downloadSemaphore() const = 0;
    virtual CLIOutputManagerProtocol &outputManager() = 0;
    virtual CLIOperationAction defineOperation(const QStringList &args) = 0;
    // Starts the pipeline of the main operation on a worker thread; returns at once.
    virtual void run() = 0;
    // Connects as the command-line client; completion runs once the connection stands.
    virtual void establishConnectionToDaemon(std::function<void()> completion) = 0;
};
