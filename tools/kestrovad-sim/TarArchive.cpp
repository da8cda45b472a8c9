/*
 * Appends each file to one growing buffer as a 512-byte header, the data and zero padding. Since
 * bytes() adds the end marker to a copy, more files can be added after it was called.
 */
#include "TarArchive.h"

#include <cstring>

namespace kestrovadsim {

namespace {

constexpr int kBlock = 512;

void putOctal(char *field, int width, qint64 value)
{
    // width - 1 digits and a terminating NUL.
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    std::memcpy(field, digits.constData(), size_t(width - 1));
    field[width - 1] = '\0';
}

} // namespace

bool TarArchive::add(const QString &name, const QByteArray &data, qint64 mtime)
{
    const QByteArray encoded = name.toUtf8();
    // At 99 bytes the 100-byte name field still ends in a NUL. The length is that of the UTF-8
    // form, not of the characters.
    if (encoded.isEmpty() || encoded.size() > 99 || encoded.contains('/') || encoded.startsWith('.'))
        return false;
    char header[kBlock];
    std::memset(header, 0, sizeof header);
    std::memcpy(header, encoded.constData(), size_t(encoded.size()));
    putOctal(header + 100, 8, 0600);
    putOctal(header + 108, 8, 0);
    putOctal(header + 116, 8, 0);
    putOctal(header + 124, 12, data.size());
    putOctal(header + 136, 12, mtime);
    header[156] = '0';
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    // The checksum is defined over the header with its own field read as spaces, so every other
    // field must be filled before this point.
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    // Bytes are summed unsigned, so non-ASCII names count correctly; the sum is at most 512 * 255,
    // which fits six octal digits.
    for (unsigned char c : header)
        sum += c;
    const QByteArray checksum = QByteArray::number(sum, 8).rightJustified(6, '0');
    std::memcpy(header + 148, checksum.constData(), 6);
    header[154] = '\0';
    header[155] = ' ';
    m_data.append(header, kBlock);
    m_data.append(data);
    // For 700 bytes the remainder is 188 and the padding 324; the outer modulo gives 0 instead of
    // 512 when the data already fills its last block.
    const qsizetype pad = (kBlock - data.size() % kBlock) % kBlock;
    m_data.append(QByteArray(pad, '\0'));
    return true;
}

QByteArray TarArchive::bytes() const
{
    return m_data + QByteArray(2 * kBlock, '\0');
}

} // namespace kestrovadsim
