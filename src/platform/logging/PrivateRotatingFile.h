#pragma once

#include <QString>

#include <cstddef>

namespace logweave {

// An append-only log file with mode 0600 that rotates by size: "name.log" moves to
// "name.1.log", "name.1.log" to "name.2.log" and so on; the oldest beyond maxBackups is removed.
// Not thread-safe: the owner serialises calls.
class PrivateRotatingFile
{
public:
    PrivateRotatingFile() = default;
    ~PrivateRotatingFile();
    PrivateRotatingFile(const PrivateRotatingFile &) = delete;
    PrivateRotatingFile &operator=(const PrivateRotatingFile &) = delete;

    bool open(const QString &path, qint64 maxSize, int maxBackups);
    void close();
    void setLimits(qint64 maxSize, int maxBackups);
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    void write(const char *data, std::size_t size);

    static QString backupPath(const QString &path, int index);

private:
    void rotate();

    QString m_path;
    qint64 m_maxSize = 0;
    int m_maxBackups = 0;
    qint64 m_size = 0;
    int m_fd = -1;
};

} // namespace logweave
