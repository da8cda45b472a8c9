/*
 * Answers HTTP requests from an in-memory table of files and records each parsed request for the
 * test to inspect. A connection collects its bytes in its own buffer until a blank line ends the
 * headers; the path and the range headers then choose the answer, which goes out whole, cut short,
 * stalled or trickled. The settings are read while a request is being answered, so a test has to
 * make them before that or from onRequest.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
}

QUrl TestHttpServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path)));
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        // Shared with the lambda so that headers split over several reads are pieced together.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            handle(socket, *buffer);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::handle(QTcpSocket *socket, QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting at the line feed leaves a carriage return on the lines, which the trimmed() calls
    // remove.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.remove(0, end + 4);

    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }

    // The request is stored only further down, so the index is the place it will get, and requests
    // does not hold it yet. The file lookup comes afterwards and sees what the callback changed.
    if (onRequest)
        onRequest(int(requests.size()));
    QByteArray head;
    QByteArray body;
    auto found = m_files.constFind(request.path);
    if (found == m_files.constEnd()) {
        request.status = 404;
        head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n";
    } else if (!found->redirectTo.isEmpty()) {
        request.status = 302;
        head = "HTTP/1.1 302 Found\r\nLocation: " + found->redirectTo + "\r\nContent-Length: 0\r\n";
    } else {
        const File &file = *found;
        qint64 first = 0;
        const QByteArray range = request.headers.value("range");
        const QByteArray ifRange = request.headers.value("if-range");
        // A validator that no longer matches leads to the whole file with 200, so a client cannot
        // join new bytes to an old part.
        const bool validatorMatches = ifRange.isEmpty() || ifRange == file.etag ||
                                      (!file.lastModified.isEmpty() && ifRange == file.lastModified);
        // Only open-ended ranges match; bytes=0-99 gets the whole file.
        static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-$"));
        const QRegularExpressionMatch match = rangePattern.match(QString::fromLatin1(range));
        if (file.supportsRanges && match.hasMatch() && validatorMatches) {
            first = match.captured(1).toLongLong();
            // With 10 bytes of content, bytes=4- gives 4-9/10 and six body bytes, while bytes=10-
            // gives 416.
            if (first >= file.content.size()) {
                request.status = 416;
                head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                       QByteArray::number(file.content.size()) + "\r\nContent-Length: 0\r\n";
            } else {
                request.status = 206;
                body = file.content.mid(first);
                head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(first) +
                       '-' + QByteArray::number(file.content.size() - 1) + '/' +
                       QByteArray::number(file.content.size()) + "\r\n";
            }
        } else {
            request.status = 200;
            body = file.content;
            head = "HTTP/1.1 200 OK\r\n";
        }
        if (request.status != 416) {
            if (file.sendLength)
                head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            else
                head += "Connection: close\r\n";
            if (file.supportsRanges)
                head += "Accept-Ranges: bytes\r\n";
            if (!file.etag.isEmpty())
                head += "ETag: " + file.etag + "\r\n";
            if (!file.lastModified.isEmpty())
                head += "Last-Modified: " + file.lastModified + "\r\n";
            if (const QByteArray type = m_contentTypes.value(request.path); !type.isEmpty())
                head += "Content-Type: " + type + "\r\n";
        }
        // Cleared after the length was written, so HEAD still announces the full size.
        if (request.method == "HEAD")
            body.clear();
    }
    requests << request;

    socket->write(head + "\r\n");
    // Taken for every answer, also a 404 or a redirect, so entries line up with requests.
    const qint64 cut = cutAfter.isEmpty() ? -1 : cutAfter.takeFirst();
    if (stallAfter >= 0) {
        socket->write(body.left(stallAfter));
        socket->flush();
        return;
    }
    if (trickleEveryMs > 0) {
        // One byte per tick: never silent long enough for a transfer time-out.
        auto *timer = new QTimer(socket);
        // The timer belongs to the socket and ends with it; after the last byte the connection
        // stays open.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, body, sent = qsizetype(0)]() mutable {
            if (sent < body.size())
                socket->write(body.mid(sent++, 1));
        });
        timer->start(trickleEveryMs);
        return;
    }
    // A cut at or beyond the body's size counts as none.
    if (cut >= 0 && cut < body.size()) {
        // Closing (not resetting) delivers every byte sent before the cut.
        socket->write(body.left(cut));
        socket->disconnectFromHost();
        return;
    }
    socket->write(body);
    // Without a Content-Length only the closed connection tells the client that the body is
    // complete.
    const bool closeAfter = found != m_files.constEnd() && !found->sendLength && found->redirectTo.isEmpty();
    if (closeAfter) {
        socket->flush();
        socket->disconnectFromHost();
    }
}
