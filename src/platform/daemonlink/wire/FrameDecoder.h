#pragma once

#include "platform/daemonlink/wire/DeferredMembers.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace daemonlink::wire {

// Frame = 4-byte big-endian payload length + UTF-8 JSON object.
// Returns an empty array when the message would exceed kMaxFrameSize.
QByteArray encodeFrame(const QJsonObject &message);
// Prefixes any payload with its length (no size check); for peers that send raw bytes.
QByteArray encodeRawFrame(const QByteArray &payload);

// Splits a byte stream into JSON objects. Once it reports an error it stays failed:
// the stream cannot be resynchronised and the connection must be closed.
class FrameDecoder
{
public:
    enum class Status { NeedMore, Frame, Error };

    void append(const QByteArray &data);
    // Takes the next complete frame into *message. With deferred keys set, large values of those
    // state fields come out as raw text in *deferred instead (see deferMembers).
    Status next(QJsonObject *message, DeferredValues *deferred = nullptr);
    // Frames below this size are parsed whole: putting a value off would not pay (the cut costs a
    // few instructions a byte, the JSON document some sixty).
    static constexpr qsizetype kDeferFromSize = qsizetype{4} * 1024;

    // State fields whose large values are handed over unparsed, in frames from fromSize bytes.
    void setDeferredKeys(const QSet<QString> &keys, qsizetype fromSize = kDeferFromSize)
    {
        m_deferredKeys = keys;
        m_deferFromSize = fromSize;
    }

    bool hasFailed() const { return m_failed; }
    QString errorString() const { return m_error; }
    // The length the frame's header named when the failure was a frame over kMaxFrameSize; else 0.
    qint64 oversizedFrameLength() const { return m_oversizedLength; }
    qsizetype bufferedBytes() const { return m_buffer.size() - m_offset; }
    void reset();

private:
    Status fail(const QString &error);

    QSet<QString> m_deferredKeys;
    qsizetype m_deferFromSize = kDeferFromSize;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_failed = false;
    QString m_error;
    qint64 m_oversizedLength = 0;
};

} // namespace daemonlink::wire
