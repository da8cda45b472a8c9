/*
 * Writes formatted lines to standard error and the log file, buffering them until a file opens. A
 * line reaches the console first, then the repeat budget decides whether it goes on to
 * writeToFile(). spdlog's base class holds its mutex around sink_it_() and flush_(), and the
 * public setters and getters take the same one, so file, buffer and budget share one lock.
 */
#include "platform/logging/LogSink.h"

#include <spdlog/pattern_formatter.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace logweave {

std::shared_ptr<LogSink> LogSink::instance()
{
    static const std::shared_ptr<LogSink> sink = [] {
        auto s = std::make_shared<LogSink>();
        s->m_repeats.perSecond = kRepeatsPerSecond;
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
        // After a failure the previous file is opened again, so that lines still have somewhere to
        // go.
        if (wasOpen)
            m_file.open(previous, maxSize, maxBackups);
        return false;
    }
    // These lines were formatted and passed the budget when logged, so they go out as they are,
    // with their original times and ahead of newer lines.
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

void LogSink::setRepeatsPerSecond(int perSecond)
{
    std::lock_guard lock(mutex_);
    m_repeats.perSecond = perSecond;
}

void LogSink::setClock(std::function<std::int64_t()> nowMs)
{
    std::lock_guard lock(mutex_);
    m_clock = std::move(nowMs);
    // Times of the old clock cannot be compared with the new one's, so the windows go, along with
    // counts not yet written.
    m_repeats.clear();
}

std::int64_t LogSink::nowMs() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LogSink::sink_it_(const spdlog::details::log_msg &msg)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    if (m_console) {
        std::fwrite(formatted.data(), 1, formatted.size(), stderr);
    }
    if (m_repeats.perSecond <= 0) {
        writeToFile(formatted);
        return;
    }
    // The budget keeps this past the call, so logger name and payload are copied. The source
    // location holds bare pointers, which must stay valid, as those from std::source_location do.
    Line line{msg.source, std::string(msg.logger_name.data(), msg.logger_name.size()), msg.level,
              std::string(msg.payload.data(), msg.payload.size())};
    // The level is not part of the key: the same text from the same place shares one budget at any
    // level.
    std::string key = line.logger + '\n' + std::to_string(msg.source.line) + ':' +
                      (msg.source.filename ? msg.source.filename : "") + '\n' + line.payload;
    std::vector<std::pair<Line, int>> due;
    const bool write = m_repeats.admit(key, line, nowMs(), &due);
    // Ten copies within a second give three lines and later one summary with the count 7, written
    // before the line that brought it out.
    for (const auto &[counted, count] : due) {
        const std::string text = counted.payload + " [repeated " + std::to_string(count) +
                                 " more times within a second, not logged]";
        const spdlog::details::log_msg summary(counted.where, counted.logger, counted.level, text);
        spdlog::memory_buf_t buffer;
        formatter_->format(summary, buffer);
        writeToFile(buffer);
    }
    if (write)
        writeToFile(formatted);
}

void LogSink::writeToFile(const spdlog::memory_buf_t &formatted)
{
    if (m_file.isOpen()) {
        m_file.write(formatted.data(), formatted.size());
    } else {
        m_buffer.emplace_back(formatted.data(), formatted.size());
        // The 2001st line pushes out the oldest, so the newest 2000 are kept.
        if (m_buffer.size() > kMaxBufferedLines)
            m_buffer.pop_front();
    }
}

void LogSink::flush_()
{
    std::fflush(stderr);
}

} // namespace logweave
