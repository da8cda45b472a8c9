/*
 * Turns an escaped exception into three log lines and one callback. The catch blocks and the
 * terminate handler both describe the exception, take a call stack and pass the result to
 * handle(), which applies the limit. The counter is atomic and the callback is guarded by a mutex,
 * while the sink has no lock and must be set early.
 */
#include "app/ExceptionHandler.h"

#include "platform/logging/Logger.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString demangled(const char *name)
{
    if (!name)
        return QStringLiteral("unknown exception");
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. When it fails,
    // the raw name is used.
    std::unique_ptr<char, void (*)(void *)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                 std::free);
    return QString::fromUtf8(status == 0 && text ? text.get() : name);
}

} // namespace

ExceptionHandler::ExceptionHandler(LogSink sink) : m_sink(std::move(sink))
{
    if (!m_sink)
        m_sink = [](const QString &line) { logweave::uiLogger().error(line); };
}

ExceptionHandler &ExceptionHandler::shared()
{
    static ExceptionHandler handler;
    return handler;
}

void ExceptionHandler::initUncaughtExceptionsHandling(ReportCallback callback)
{
    {
        std::lock_guard lock(m_callbackMutex);
        m_callback = std::move(callback);
    }
    // onTerminate reports to the shared handler, so a separate instance only stores its callback
    // and leaves the process's terminate handler alone.
    if (this == &shared())
        std::set_terminate(&ExceptionHandler::onTerminate);
}

bool ExceptionHandler::wrapMainProcessing(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

void ExceptionHandler::handleCurrentException()
{
    QString name;
    QString details;
    describe(std::current_exception(), &name, &details);
    handle(name, details, backtrace());
}

void ExceptionHandler::handle(const QString &name, const QString &details, const QStringList &callStack)
{
    // fetch_add returns the old count: the tenth call sees 9 and goes on, the eleventh sees 10 and
    // stops.
    if (m_counter.fetch_add(1) + 1 > maximumHandled)
        return;
    const QString joined = callStack.join(stackSeparator);
    m_sink(QStringLiteral("Uncaught exception intercepted: ") + name);
    m_sink(joined);
    m_sink(details);
    ReportCallback callback;
    {
        // The callback is copied so that it runs without the lock; it may then register another
        // callback without deadlocking.
        std::lock_guard lock(m_callbackMutex);
        callback = m_callback;
    }
    if (callback)
        callback(joined, name);
}

QStringList ExceptionHandler::backtrace()
{
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    QStringList symbols;
    // backtrace_symbols returns one malloc'd block, so a single free releases all the strings.
    // Without it, the frames are given as hexadecimal addresses.
    std::unique_ptr<char *, void (*)(void *)> names(::backtrace_symbols(frames, count), std::free);
    for (int i = 1; i < count; ++i)
        symbols << (names ? QString::fromLocal8Bit(names.get()[i])
                          : QString::number(quintptr(frames[i]), 16));
    return symbols;
}

void ExceptionHandler::describe(const std::exception_ptr &exception, QString *name, QString *details)
{
    *name = QStringLiteral("unknown exception");
    details->clear();
    if (!exception)
        return;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        *name = demangled(typeid(e).name());
        *details = QString::fromUtf8(e.what());
    } catch (...) {
        // Reached for types outside std::exception, such as a thrown int, which have a type name
        // but no message.
        const std::type_info *type = abi::__cxa_current_exception_type();
        *name = demangled(type ? type->name() : nullptr);
    }
}

void ExceptionHandler::onTerminate()
{
    // The process cannot go on: handle what is being thrown, then end at once.
    if (std::exception_ptr current = std::current_exception()) {
        QString name;
        QString details;
        describe(current, &name, &details);
        shared().handle(name, details, backtrace());
    } else {
        shared().handle(QStringLiteral("std::terminate"), QString(), backtrace());
    }
    // A terminate handler must not return. This also ends the process when handle() ignored the
    // exception because of the limit.
    std::abort();
}
