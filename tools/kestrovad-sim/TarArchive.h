#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kestrovadsim {

// An uncompressed POSIX (ustar) archive of plain files, built in memory.
class TarArchive
{
public:
    // name: a short relative file name (at most 99 bytes); false when it does not fit.
    bool add(const QString &name, const QByteArray &data, qint64 mtime);
    // The archive with its two closing zero blocks.
    QByteArray bytes() const;

private:
    QByteArray m_data;
};

} // namespace kestrovadsim
