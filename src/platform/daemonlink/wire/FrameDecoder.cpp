/*
 * Packs JSON messages into length-prefixed frames and unpacks them from a byte stream that may
 * arrive in arbitrary pieces. append() collects bytes and next() takes one frame from the read
 * offset, so a caller repeats next() until it reports NeedMore. A bad frame puts the decoder in a
 * failed state, in which it ignores input and reports Error until reset().
 */
#include "platform/daemonlink/wire/FrameDecoder.h"

#include "platform/daemonlink/wire/Protocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace daemonlink::wire {

namespace {
constexpr qsizetype kHeaderSize = 4;
} // namespace

QByteArray encodeRawFrame(const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(kHeaderSize + payload.size());
    frame.resize(kHeaderSize);
    // The length counts the payload without the header: {} becomes 00 00 00 02 7B 7D.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
    frame.append(payload);
    return frame;
}

QByteArray encodeFrame(const QJsonObject &message)
{
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (payload.size() > kMaxFrameSize)
        return {};
    return encodeRawFrame(payload);
}

void FrameDecoder::append(const QByteArray &data)
{
    if (m_failed)
        return;
    // Drop consumed bytes before the buffer grows further.
    if (m_offset > 0 && (m_offset == m_buffer.size() || m_offset > qsizetype{64} * 1024)) {
        // Removing bytes shifts the rest, so it waits until all are consumed or more than 64 KiB
        // are.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(data);
    // Room for the whole of a frame once its length is known, so that a large frame arriving
    // in pieces is not copied again each time the buffer grows.
    const qsizetype available = m_buffer.size() - m_offset;
    if (available >= kHeaderSize) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
        const qsizetype needed = m_offset + kHeaderSize + static_cast<qsizetype>(length);
        // A length over the limit reserves nothing; next() rejects it. At offset 0, a length of
        // 1000 needs 1004 bytes.
        if (length <= static_cast<quint64>(kMaxFrameSize) && needed > m_buffer.capacity())
            m_buffer.reserve(needed);
    }
}

FrameDecoder::Status FrameDecoder::next(QJsonObject *message, DeferredValues *deferred)
{
    if (m_failed)
        return Status::Error;
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < kHeaderSize)
        return Status::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length > static_cast<quint64>(kMaxFrameSize)) {
        m_oversizedLength = length;
        return fail(QStringLiteral("frame of %1 bytes exceeds the limit").arg(length));
    }
    if (length == 0)
        return fail(QStringLiteral("empty frame"));
    // The offset has not moved yet, so the next call reads the same header again.
    if (available - kHeaderSize < static_cast<qsizetype>(length))
        return Status::NeedMore;

    // Borrows m_buffer's bytes without copying, so the payload must be used before the buffer
    // changes.
    QByteArray payload = QByteArray::fromRawData(m_buffer.constData() + m_offset + kHeaderSize,
                                                 static_cast<qsizetype>(length));
    if (deferred) {
        // Cleared even when nothing will be deferred, so values of an earlier frame do not linger.
        deferred->clear();
        if (!m_deferredKeys.isEmpty() && payload.size() >= m_deferFromSize)
            payload = deferMembers(payload, m_deferredKeys, deferred);
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    m_offset += kHeaderSize + length;
    if (parseError.error != QJsonParseError::NoError) {
        // Values already cut out belong to a rejected frame and must not reach the caller.
        if (deferred)
            deferred->clear();
        return fail(QStringLiteral("malformed JSON: ") + parseError.errorString());
    }
    if (!document.isObject())
        return fail(QStringLiteral("frame is not a JSON object"));
    if (message)
        *message = document.object();
    return Status::Frame;
}

void FrameDecoder::reset()
{
    // The deferral settings are left as they are.
    m_buffer.clear();
    m_offset = 0;
    m_failed = false;
    m_error.clear();
    m_oversizedLength = 0;
}

FrameDecoder::Status FrameDecoder::fail(const QString &error)
{
    // Once one frame is bad, the start of the next cannot be relied on, so the buffered bytes are
    // dropped too.
    m_failed = true;
    m_error = error;
    m_buffer.clear();
    m_offset = 0;
    return Status::Error;
}

} // namespace daemonlink::wire
