#pragma once

#include "platform/daemonlink/wire/FrameDecoder.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace kestrovadsim {

// One client of the daemon: its socket, the peer's credentials as the kernel reports them,
// and what it said in its hello.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    ClientConnection(QLocalSocket *socket, quint64 serial, QObject *parent = nullptr);
    ~ClientConnection() override;

    // Reads SO_PEERCRED; false (and the reason) when the kernel does not tell.
    bool readPeer(QString *error);

    quint64 serial() const { return m_serial; }
    uint uid() const { return m_uid; }
    qint64 pid() const { return m_pid; }
    QString label() const;

    bool greeted() const { return m_greeted; }
    int agentType() const { return m_agentType; }
    void setGreeted(int agentType);
    // Whether the client asked in its hello for the per-second connection time.
    bool wantsConnectionTime() const { return m_wantsConnectionTime; }
    void setWantsConnectionTime(bool wants) { m_wantsConnectionTime = wants; }

    QString guiServicesEndpoint() const { return m_guiEndpoint; }
    void setGuiServicesEndpoint(const QString &path) { m_guiEndpoint = path; }

    void send(const QJsonObject &message);
    // An already encoded frame (one encoding for every client).
    void sendFrame(const QByteArray &frame);
    // Bytes as they are, framing included or not (for tests of broken frames).
    void sendRaw(const QByteArray &bytes);
    void close();
    bool isOpen() const;

Q_SIGNALS:
    void messageReceived(kestrovadsim::ClientConnection *client, const QJsonObject &message);
    void closed(kestrovadsim::ClientConnection *client);

private:
    void onReadyRead();

    QLocalSocket *m_socket;
    quint64 m_serial;
    daemonlink::wire::FrameDecoder m_decoder;
    uint m_uid = 0;
    qint64 m_pid = -1;
    bool m_greeted = false;
    bool m_wantsConnectionTime = true;
    int m_agentType = -1;
    bool m_closing = false;
    QString m_guiEndpoint;
};

} // namespace kestrovadsim
