#pragma once

#include "platform/logging/LoggingBootstrap.h"
#include "platform/logging/LogSink.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Sends this process's log to a file in `directory` and reads what was written since the last mark.
// Every copy of a line is written (tests count lines), unless a test sets the budget again.
class LogCapture
{
public:
    LogCapture(const QString &directory, const QString &process)
    {
        logweave::LoggingSettings settings;
        settings.console = false;
        logweave::LoggingBootstrap::configure(settings, directory, process);
        logweave::LogSink::instance()->setRepeatsPerSecond(0);
        mark();
    }
    void mark()
    {
        logweave::LoggingBootstrap::flush();
        m_offset = QFile(logweave::LoggingBootstrap::logFilePath()).size();
    }
    QStringList lines() const
    {
        logweave::LoggingBootstrap::flush();
        QFile file(logweave::LoggingBootstrap::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_offset);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // A line that ends with the message.
    bool contains(const QString &message) const
    {
        for (const QString &line : lines()) {
            if (line.endsWith(message))
                return true;
        }
        return false;
    }
    // A line that holds the text anywhere.
    bool containsText(const QString &text) const
    {
        for (const QString &line : lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    // Where each message first stands among the lines (as text anywhere in a line); -1 when missing.
    QList<int> positions(const QStringList &messages) const
    {
        const QStringList all = lines();
        QList<int> found;
        for (const QString &message : messages) {
            int at = -1;
            for (int i = 0; i < all.size() && at < 0; ++i) {
                if (all.at(i).contains(message))
                    at = i;
            }
            found << at;
        }
        return found;
    }

private:
    qint64 m_offset = 0;
};
