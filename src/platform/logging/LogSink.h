#pragma once

#include "platform/logging/PrivateRotatingFile.h"

#include <spdlog/sinks/base_sink.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace logweave {

// The one sink every logger writes through: the console (standard error) while enabled, and
// the log file once one is configured. Lines logged before that are kept (up to a bound) and
// written to the file when it opens.
class LogSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    static std::shared_ptr<LogSink> instance();

    static constexpr std::size_t kMaxBufferedLines = 2000;

    void setConsoleEnabled(bool enabled);
    bool consoleEnabled();
    // Opens the file (or keeps it when the path is the one already open).
    bool openFile(const QString &path, qint64 maxSize, int maxBackups);
    QString filePath();

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override;

private:
    bool m_console = true;
    PrivateRotatingFile m_file;
    std::deque<std::string> m_buffer;
};

} // namespace logweave
