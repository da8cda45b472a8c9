#include "platform/logging/LogSink.h"

#include <spdlog/pattern_formatter.h>

#include <cstdio>

namespace logweave {

std::shared_ptr<LogSink> LogSink::instance()
{
    static const std::shared_ptr<LogSink> sink = [] {
        auto s = std::make_shared<LogSink>();
        s->set_formatter(
            std::make_unique<spdlog::pattern_formatter>("%Y-%m-%d %H:%M:%S.%e %P:%t [%n] [%l] %s:%# %! %v"));
        return s;
    }();
    return sink;
}

void LogSink::setConsoleEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    m_console = enabled;
}

bool LogSink::consoleEnabled()
{
    std::lock_guard lock(mutex_);
    return m_console;
}

bool LogSink::openFile(const QString &path, qint64 maxSize, int maxBackups)
{
    std::lock_guard lock(mutex_);
    if (m_file.isOpen() && m_file.path() == path) {
        m_file.setLimits(maxSize, maxBackups);
        return true;
    }
    const QString previous = m_file.path();
    const bool wasOpen = m_file.isOpen();
    if (!m_file.open(path, maxSize, maxBackups)) {
        if (wasOpen)
            m_file.open(previous, maxSize, maxBackups);
        return false;
    }
    for (const std::string &line : m_buffer)
        m_file.write(line.data(), line.size());
    m_buffer.clear();
    return true;
}

QString LogSink::filePath()
{
    std::lock_guard lock(mutex_);
    return m_file.isOpen() ? m_file.path() : QString();
}

void LogSink::sink_it_(const spdlog::details::log_msg &msg)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    if (m_console) {
        std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    }
    if (m_file.isOpen()) {
        m_file.write(formatted.data(), formatted.size());
    } else {
        m_buffer.emplace_back(formatted.data(), formatted.size());
        if (m_buffer.size() > kMaxBufferedLines)
            m_buffer.pop_front();
    }
}

void LogSink::flush_()
{
    std::fflush(stderr);
}

} // namespace logweave
