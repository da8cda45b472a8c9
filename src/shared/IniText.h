#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// The INI text QSettings (IniFormat) writes into a new file for a set of values, byte for byte, so
// that QSettings reads the same values back: one section per first key component ("[General]" for
// keys without one), sections and keys in name order, keys and values escaped as QSettings escapes
// them (lists, "@ByteArray", "@Variant", "@DateTime", "@String" and the geometry forms included).
namespace IniText {

// A key as QSettings keeps it: runs of "/" as one, none at either end.
QString normalizedKey(const QString &key);

// The file's text for values keyed by normalized keys.
QByteArray fromValues(const QMap<QString, QVariant> &values);

} // namespace IniText
