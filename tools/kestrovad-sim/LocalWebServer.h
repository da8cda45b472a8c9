#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <optional>
#include <utility>

class QTcpSocket;

namespace kestrovadsim {

// Plain HTTP/1.1 on 127.0.0.1: the browser sign-in page (a one-time redirect to the
// application's callback URL), the update package (GET and HEAD, byte ranges for resume) and the
// demo's installation guide page.
class LocalWebServer : public QObject
{
    Q_OBJECT
public:
    explicit LocalWebServer(QObject *parent = nullptr);

    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    // Where the demo's installation guide page is served.
    static QString installGuidePath();

    // Registers a sign-in whose page redirects once to `redirect`; returns the page's address.
    QUrl addSignIn(const QUrl &redirect);

    // The package served at /download/<fileName>: `size` bytes of fixed content.
    void setPackage(const QString &fileName, qint64 size);
    QUrl packageUrl() const;
    qint64 packageSize() const { return m_packageSize; }
    // SHA-256 of the package, in lower-case hex.
    QString packageSha256() const;
    // Bytes [from, from + length) of the package.
    static QByteArray packageBytes(qint64 from, qint64 length);

    // "bytes=a-b" against a body of `size` bytes; nullopt when unsatisfiable or malformed.
    static std::optional<std::pair<qint64, qint64>> parseRange(const QByteArray &header, qint64 size);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &target,
                 const QHash<QByteArray, QByteArray> &headers);
    static void sendSimple(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &body,
                           const QByteArray &extraHeaders = {});

    QTcpServer m_server;
    QHash<QString, QUrl> m_signIns; // session -> redirect
    QString m_packageName;
    qint64 m_packageSize = 0;
};

} // namespace kestrovadsim
