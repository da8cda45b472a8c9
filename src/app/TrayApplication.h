#pragma once

#include "app/ExceptionHandler.h"

#include <QApplication>
#include <QStringList>

#include <functional>
#include <optional>

// The tray process's application object: exceptions escaping an event handler go to the
// exception handler, and a quit request from the platform goes to the quit rules first.
class TrayApplication : public ExceptionGuardedApplication<QApplication>
{
public:
    TrayApplication(int &argc, char **argv);

    // Answers whether the process may end; none: it may.
    void setQuitRequestHandler(std::function<bool()> handler) { m_quitRequestHandler = std::move(handler); }

protected:
    bool event(QEvent *event) override;

private:
    std::function<bool()> m_quitRequestHandler;
};

// The login callback URL among the launch words (the scheme of the callback URLs), if any.
std::optional<QString> callbackURLArgument(const QStringList &arguments);

// What the tray needs of the command line's reading of launch words, handed in by the program's
// main (the one place that knows both modes); the tray itself runs no command.
struct TrayLaunchWords
{
    // The argument line with its secrets masked, for the log; none: logged as it is.
    std::function<QString(const QString &)> maskedArguments;
    // The launch words as given, secrets intact (argv holds them masked); empty: the
    // application's arguments.
    QStringList arguments;
};

// Runs the tray application: hands a callback URL or an activation to a running instance and
// returns 0 at once when one answers; otherwise starts up and runs the event loop.
int runTrayApplication(int argc, char **argv, const TrayLaunchWords &words);
