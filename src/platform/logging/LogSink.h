#pragma once

#include "platform/logging/LineBudget.h"
#include "platform/logging/PrivateRotatingFile.h"

#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace logweave {

// The one sink every logger writes through: the console (standard error) while enabled, and
// the log file once one is configured. Lines logged before that are kept (up to a bound) and
// written to the file when it opens. A flood cannot rotate the file's history away: copies of one
// line (same logger, place and text) past kRepeatsPerSecond in a second are only counted, and
// the count is written with the line once that second is over. The console gets every copy.
class LogSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    static std::shared_ptr<LogSink> instance();

    static constexpr std::size_t kMaxBufferedLines = 2000;
    static constexpr int kRepeatsPerSecond = 3;

    void setConsoleEnabled(bool enabled);
    bool consoleEnabled();
    // Opens the file (or keeps it when the path is the one already open).
    bool openFile(const QString &path, qint64 maxSize, int maxBackups);
    QString filePath();
    // Copies of one line the file takes a second; 0 takes every copy.
    void setRepeatsPerSecond(int perSecond);
    // Milliseconds of a steady clock for that budget (tests: a fake one); empty: the real one.
    void setClock(std::function<std::int64_t()> nowMs);

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override;

private:
    struct Line
    {
        spdlog::source_loc where;
        std::string logger;
        spdlog::level::level_enum level = spdlog::level::info;
        std::string payload;
    };

    void writeToFile(const spdlog::memory_buf_t &formatted);
    std::int64_t nowMs() const;

    bool m_console = true;
    RepeatBudget<Line> m_repeats;
    std::function<std::int64_t()> m_clock;
    PrivateRotatingFile m_file;
    std::deque<std::string> m_buffer;
};

} // namespace logweave
