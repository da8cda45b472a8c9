#pragma once

#include "app/AppQuitReason.h"
#include "shared/Scheduler.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class AppDaemonLink;
class AppNavigatorUIProtocol;
class UserDefaults;

// The quit rules: a plain quit only offers the quit confirmation; a termination request without
// a reason closes the current window and keeps running, unless the system itself ends the
// session; a confirmed quit asks the daemon to end first (and closes anyway when it does not
// answer in time); a forced quit ends at once. Ending while signed in records
// "appWillReconnect". Main thread only.
class QuitController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds exitTabDelay{500};
    static constexpr std::chrono::milliseconds daemonAnswerLimit{5000};

    struct Collaborators
    {
        std::shared_ptr<AppDaemonLink> link;
        std::function<AppNavigatorUIProtocol *()> navigator;
        UserDefaults *defaults = nullptr;
        Scheduler *scheduler = nullptr;
        // Moves work from any thread to the main thread (default: the main queue).
        std::function<void(std::function<void()>)> postToMain;
        // Ends the process's event loop (default: QCoreApplication::exit(0)).
        std::function<void()> exitProcess;
        // Runs just before the process ends (localization observing stopped and so on).
        std::function<void()> willTerminate;
    };

    explicit QuitController(Collaborators collaborators, QObject *parent = nullptr);

    AppQuitReason storedReason() const { return m_reason; }

    // The router's quit: callable from any thread (moved to the main thread).
    void quit(AppQuitReason reason);
    // A termination request; systemQuit when the system logs out, restarts or shuts down.
    // Returns whether the process terminates.
    bool terminationRequested(bool systemQuit);

    bool hasTerminated() const { return m_terminated; }

Q_SIGNALS:
    void terminating();

private:
    void onDaemonAnswer(bool accepted, quint64 request);
    void terminateNow();
    AppNavigatorUIProtocol *navigator() const;

    Collaborators m_c;
    AppQuitReason m_reason = AppQuitReason::normal;
    quint64 m_daemonRequest = 0;
    Scheduler::Handle m_answerLimit;
    bool m_terminated = false;
};
