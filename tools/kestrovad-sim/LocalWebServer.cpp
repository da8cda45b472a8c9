/*
 * Serves a few pages over plain HTTP on the loopback interface: a single-use sign-in redirect, an
 * installation guide and a generated download that supports byte ranges. Each socket is buffered
 * until the request header is complete, answered once and then closed. Sign-in sessions and the
 * package are registered beforehand and looked up by path when a request arrives. Addresses handed
 * out contain the listening port, so start() has to succeed before they are built.
 */
#include "LocalWebServer.h"

#include "SimLog.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace kestrovadsim {

namespace {
constexpr qsizetype kMaxHeaderBytes = 16 * 1024;
constexpr qint64 kChunk = 256 * 1024;

QString newSessionId()
{
    // Filled as four 32-bit words, so the length must stay a multiple of four. The 16 bytes become
    // 32 hexadecimal digits, which need no escaping in a query.
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toHex());
}

QByteArray signInPage(const QUrl &target)
{
    // URL encoding alone leaves "&" between query items, so the text is also HTML-escaped before
    // it goes into the href attribute. The encoded form is ASCII, so Latin-1 loses nothing.
    const QByteArray link = QString::fromLatin1(target.toEncoded()).toHtmlEscaped().toLatin1();
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign in</title></head><body>"
           "<p>Signed in. Returning to the application&hellip;</p><p><a href=\"" +
           link + "\">Continue</a></p></body></html>";
}
// The demo's stand-in for the administrator guide's page on installing the agent.
const QByteArray kInstallGuidePage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Installing the agent on devices</title></head><body>"
    "<h1>Installing the agent on devices</h1>"
    "<p>This page stands in for the administrator guide in the demo. The agent's web gateway "
    "needs its components and its certificate on each device:</p>"
    "<ol><li>Download the agent's installer for the device's system from the admin console.</li>"
    "<li>Install it with administrator rights and accept the certificate it adds.</li>"
    "<li>Sign in again: the web gateway's check runs once more.</li></ol>"
    "</body></html>";
} // namespace

QString LocalWebServer::installGuidePath()
{
    return QStringLiteral("/guides/install-agent");
}

LocalWebServer::LocalWebServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalWebServer::onNewConnection);
}

// Port 0 lets the system choose a free port, which port() then reports.
bool LocalWebServer::start(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        simLog().error(QStringLiteral("Web server: cannot listen on 127.0.0.1:%1: %2")
                           .arg(port)
                           .arg(m_server.errorString()));
        return false;
    }
    simLog().info(QStringLiteral("Web server listening on %1").arg(baseUrl()));
    return true;
}

quint16 LocalWebServer::port() const
{
    return m_server.serverPort();
}

QString LocalWebServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Stores the redirect under a fresh session id and returns the page that leads to it. The redirect
// itself does not appear in the returned address; it stays stored until a GET collects it.
QUrl LocalWebServer::addSignIn(const QUrl &redirect)
{
    const QString session = newSessionId();
    m_signIns.insert(session, redirect);
    QUrl page(baseUrl() + QStringLiteral("/signin"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session"), session);
    page.setQuery(query);
    return page;
}

void LocalWebServer::setPackage(const QString &fileName, qint64 size)
{
    m_packageName = fileName;
    // A negative size becomes 0, so the hashing and sending loops can rely on a size of at least
    // zero.
    m_packageSize = qMax<qint64>(0, size);
}

QUrl LocalWebServer::packageUrl() const
{
    return QUrl(baseUrl() + QStringLiteral("/download/") + m_packageName);
}

// Hashes the same generated bytes that a download delivers, 1 MiB at a time, so a large package is
// not held in memory as a whole. The digest is recomputed on each call.
QString LocalWebServer::packageSha256() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 chunk = 1 << 20;
    for (qint64 at = 0; at < m_packageSize; at += chunk)
        hash.addData(packageBytes(at, qMin(chunk, m_packageSize - at)));
    return QString::fromLatin1(hash.result().toHex());
}

// Generates the package content instead of storing it. A byte depends only on its absolute offset,
// so a resumed download, a range and the hash agree wherever the pieces are cut. The shift binds
// tighter than the xor: offset 0 gives 0, and offset 1 gives 324027 ^ 1 = 324026, whose low byte
// is 0xBA. Changing the formula changes the package's hash.
QByteArray LocalWebServer::packageBytes(qint64 from, qint64 length)
{
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) {
        const quint64 n = quint64(from + i);
        out[i] = char((n * 2654435761u) >> 13 ^ n);
    }
    return out;
}

// Turns a Range header into inclusive offsets with 0 <= first <= last < size. For size 1000,
// "bytes=0-499" gives 0 and 499, "bytes=500-" gives 500 and 999, "bytes=-200" gives 800 and 999,
// and "bytes=900-5000" is cut to 900 and 999. Lists of ranges, malformed numbers and a start at or
// past the end give nullopt.
std::optional<std::pair<qint64, qint64>> LocalWebServer::parseRange(const QByteArray &header, qint64 size)
{
    const QByteArray h = header.trimmed();
    if (!h.startsWith("bytes=") || h.contains(','))
        return std::nullopt;
    const QByteArray spec = h.mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray a = spec.left(dash).trimmed();
    const QByteArray b = spec.mid(dash + 1).trimmed();
    bool okA = true;
    bool okB = true;
    qint64 first = 0;
    qint64 last = size - 1;
    if (a.isEmpty()) { // suffix: the last N bytes
        const qint64 n = b.toLongLong(&okB);
        if (!okB || n <= 0 || size == 0)
            return std::nullopt;
        // A suffix longer than the package selects all of it: "bytes=-5000" of 1000 bytes starts
        // at 0.
        first = qMax<qint64>(0, size - n);
    } else {
        first = a.toLongLong(&okA);
        if (!b.isEmpty())
            last = qMin(size - 1, b.toLongLong(&okB));
    }
    if (!okA || !okB || first < 0 || first >= size || last < first)
        return std::nullopt;
    return std::make_pair(first, last);
}

void LocalWebServer::onNewConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalWebServer::onReadyRead(QTcpSocket *socket)
{
    // The state of a request lives in dynamic properties of its socket and so disappears with it.
    // After the answer, further bytes are read and thrown away, which limits a connection to one
    // request.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // A header can arrive in pieces, so earlier bytes are put in front of the new ones and the end
    // marker is searched for in the whole buffer.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > kMaxHeaderBytes) {
            socket->setProperty("answered", true);
            sendSimple(socket, 431, "Request Header Fields Too Large", {});
        } else {
            socket->setProperty("buffer", buffer);
        }
        return;
    }
    socket->setProperty("answered", true);
    socket->setProperty("buffer", QVariant());
    // Splitting at the line feed leaves a carriage return on each line; trimming removes it here
    // and in the header loop.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        sendSimple(socket, 400, "Bad Request", "bad request\n");
        return;
    }
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Names are lower-cased so that "Range" and "range" are found alike. A line without a
        // colon, or with nothing before it, is ignored, and a repeated header keeps its last
        // value.
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    respond(socket, requestLine[0], requestLine[1], headers);
}

void LocalWebServer::respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &target,
                             const QHash<QByteArray, QByteArray> &headers)
{
    const QUrl url(QString::fromLatin1(target));
    const QString path = url.path();
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        sendSimple(socket, 405, "Method Not Allowed", {}, "Allow: GET, HEAD\r\n");
        return;
    }

    if (path == QLatin1String("/signin")) {
        const QString session = QUrlQuery(url).queryItemValue(QStringLiteral("session"));
        const auto it = m_signIns.constFind(session);
        if (session.isEmpty() || it == m_signIns.constEnd()) {
            sendSimple(socket, 404, "Not Found", "unknown or used sign-in session\n");
            return;
        }
        // Copied before the entry is erased, since erasing invalidates the iterator.
        const QUrl redirect = it.value();
        // HEAD leaves the session in place, so a client that probes the address first can still
        // sign in with the GET that follows.
        if (!head)
            m_signIns.erase(it); // the token is handed out once
        simLog().info(QStringLiteral("Web server: sign-in page served, redirecting to the application"));
        sendSimple(socket, 302, "Found", head ? QByteArray() : signInPage(redirect),
                   "Location: " + redirect.toEncoded() +
                       "\r\nContent-Type: text/html; charset=utf-8\r\n"
                       "Cache-Control: no-store\r\n");
        return;
    }

    if (path == installGuidePath()) {
        simLog().info(QStringLiteral("Web server: installation guide served"));
        sendSimple(socket, 200, "OK", head ? QByteArray() : kInstallGuidePage,
                   "Content-Type: text/html; charset=utf-8\r\n");
        return;
    }

    // With no package name set, this branch is skipped and "/download/" ends in the 404 below.
    if (!m_packageName.isEmpty() && path == QLatin1String("/download/") + m_packageName) {
        qint64 first = 0;
        qint64 last = m_packageSize - 1;
        int status = 200;
        QByteArray reason = "OK";
        QByteArray extra = "Accept-Ranges: bytes\r\nContent-Type: application/octet-stream\r\n";
        if (headers.contains("range")) {
            const auto range = parseRange(headers.value("range"), m_packageSize);
            // The 416 answer states the full size, from which a client can work out a valid range.
            if (!range) {
                sendSimple(socket, 416, "Range Not Satisfiable", {},
                           "Content-Range: bytes */" + QByteArray::number(m_packageSize) + "\r\n");
                return;
            }
            std::tie(first, last) = *range;
            status = 206;
            reason = "Partial Content";
            extra += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) +
                     '/' + QByteArray::number(m_packageSize) + "\r\n";
        }
        // Both ends are inclusive, hence the added one: 900 to 999 is 100 bytes.
        const qint64 length = m_packageSize == 0 ? 0 : last - first + 1;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extra +
                      "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
        if (!head) {
            // Generating in pieces bounds the size of each temporary array; the last piece is cut
            // to what remains.
            for (qint64 at = first; at < first + length; at += kChunk)
                socket->write(packageBytes(at, qMin(kChunk, first + length - at)));
        }
        // Closes only after the queued bytes have been written, so the body is not cut short.
        socket->disconnectFromHost();
        return;
    }

    sendSimple(socket, 404, "Not Found", "not found\n");
}

// Writes a complete response and closes the connection. Each line in extraHeaders must end with
// its own line break, because Content-Length is appended directly behind it. A plain text type is
// added unless the caller supplies a Content-Type.
void LocalWebServer::sendSimple(QTcpSocket *socket, int status, const QByteArray &reason,
                                const QByteArray &body, const QByteArray &extraHeaders)
{
    QByteArray headers = extraHeaders;
    if (!headers.contains("Content-Type"))
        headers += "Content-Type: text/plain; charset=utf-8\r\n";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + headers +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                  body);
    socket->disconnectFromHost();
}

} // namespace kestrovadsim
