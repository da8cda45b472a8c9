#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 file server on 127.0.0.1 for download tests: byte ranges with If-Range,
// validators, redirects, HEAD, and connections cut after a given number of body bytes.
class TestHttpServer : public QTcpServer
{
    Q_OBJECT

public:
    struct File
    {
        QByteArray content;
        QByteArray etag;         // sent as ETag when not empty
        QByteArray lastModified; // sent as Last-Modified when not empty
        bool supportsRanges = true;
        bool sendLength = true; // without it the body ends with the connection
        QByteArray redirectTo;  // answer 302 with this Location instead
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        int status = 0;
    };

    TestHttpServer();

    void setFile(const QByteArray &path, File file) { m_files.insert(path, std::move(file)); }
    File &file(const QByteArray &path) { return m_files[path]; }
    // Sent as Content-Type with the file at path (none by default).
    void setContentType(const QByteArray &path, const QByteArray &type) { m_contentTypes.insert(path, type); }
    QUrl url(const QByteArray &path) const;

    // Each answer takes the next entry: body bytes to send before the connection is cut
    // (-1 sends all). Empty: send everything.
    QList<qint64> cutAfter;
    // Send this many body bytes, then keep the connection open without sending more.
    qint64 stallAfter = -1;
    // Send the body one byte every this many milliseconds (0: all at once).
    int trickleEveryMs = 0;
    QList<Request> requests;
    // Called with the request's index before it is answered.
    std::function<void(int index)> onRequest;

private:
    void onNewConnection();
    void handle(QTcpSocket *socket, QByteArray &buffer);

    QHash<QByteArray, File> m_files;
    QHash<QByteArray, QByteArray> m_contentTypes;
};
