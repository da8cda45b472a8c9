#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

// Uncaught C++ exceptions: the first ten of the process are logged with a call stack and
// handed to the report callback; later ones are ignored. Three roads lead here: the event
// loop (an application's notify()), the guarded main processing, and std::terminate.
class ExceptionHandler
{
public:
    static constexpr int maximumHandled = 10;
    static constexpr QLatin1String stackSeparator{"  |   "};

    // Joined call stack, exception name.
    using ReportCallback = std::function<void(const QString &callStack, const QString &name)>;
    // Where the three lines go (default: the UI logger at error severity).
    using LogSink = std::function<void(const QString &line)>;

    explicit ExceptionHandler(LogSink sink = {});

    // The process-wide handler.
    static ExceptionHandler &shared();

    // Keeps the callback (replacing any earlier one) and routes std::terminate here.
    void initUncaughtExceptionsHandling(ReportCallback callback);
    // Runs work at once; an exception thrown inside is handled and the rest of work is
    // abandoned. Returns whether work ran to its end.
    bool wrapMainProcessing(const std::function<void()> &work);

    // Handles the exception currently being caught (call only inside a catch block).
    void handleCurrentException();
    void handle(const QString &name, const QString &details, const QStringList &callStack);

    // Replaces where the lines go; call before exceptions can arrive.
    void setLogSink(LogSink sink) { m_sink = std::move(sink); }

    int handledCount() const { return m_counter.load(); }

    // Symbols of the current thread's call stack (at most 128 frames, this function left out).
    static QStringList backtrace();
    // The dynamic type name and message of an exception.
    static void describe(const std::exception_ptr &exception, QString *name, QString *details);

private:
    static void onTerminate();

    LogSink m_sink;
    std::atomic<int> m_counter{0};
    std::mutex m_callbackMutex;
    ReportCallback m_callback;
};

// An application class whose notify() sends escaping exceptions to the shared handler.
template <class Base> class ExceptionGuardedApplication : public Base
{
public:
    using Base::Base;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return Base::notify(receiver, event);
        } catch (...) {
            ExceptionHandler::shared().handleCurrentException();
            return false;
        }
    }
};
