// Baseline for the command line's speed: the least a QtCore + QtNetwork client does to answer
// from the daemon. It connects to KESTROVAD_SOCKET, says hello, reads the snapshot and parses it;
// "list" also prints every location (the same lines as "viviredavar list").

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QtEndian>

#include <cstdio>

namespace {

// Puts the payload's size in front as four big-endian bytes. The size leaves out the prefix
// itself, so a 20-byte payload gets 00 00 00 14 and goes out as 24 bytes.
QByteArray frame(const QJsonObject &message)
{
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), bytes.data());
    return bytes + payload;
}

// A missing or non-boolean key reads as false in toBool, so it prints OFF.
const char *onOff(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toBool() ? "ON" : "OFF";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool list = argc > 1 && qstrcmp(argv[1], "list") == 0;
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable("KESTROVAD_SOCKET"));
    if (!socket.waitForConnected(5000))
        return 1;
    socket.write(frame({{QStringLiteral("kind"), QStringLiteral("hello")},
                        {QStringLiteral("agentType"), 1},
                        {QStringLiteral("isReconnect"), false},
                        {QStringLiteral("protocol"), 1}}));
    QByteArray buffer;
    // A local socket is a byte stream, so one read may bring part of the prefix, part of the
    // payload, or more than one frame. The loop keeps adding to the buffer until the first frame
    // is whole.
    while (true) {
        if (buffer.size() >= 4) {
            const quint32 length = qFromBigEndian<quint32>(buffer.constData());
            if (buffer.size() >= qsizetype(4 + length))
                break;
        }
        // The 5 s limit applies to each wait, so it starts anew whenever data comes in.
        if (!socket.waitForReadyRead(5000))
            return 1;
        buffer += socket.readAll();
    }
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // mid skips the prefix and leaves out bytes of a later frame. Text that isn't a JSON object
    // turns into empty objects here, which later print as "NO" or as an empty list.
    const QJsonObject state =
        QJsonDocument::fromJson(buffer.mid(4, length)).object().value(QLatin1String("state")).toObject();
    if (!list) {
        std::printf("Logged in: %s\n", state.value(QLatin1String("isLoggedIn")).toBool() ? "YES" : "NO");
        return 0;
    }
    // The outer "networks" is an object, and the array of locations sits in it under the same
    // name.
    const QJsonArray networks =
        state.value(QLatin1String("networks")).toObject().value(QLatin1String("networks")).toArray();
    // The text is gathered first and written with one call, so output costs little at thousands of
    // locations.
    QByteArray out;
    for (const QJsonValue &value : networks) {
        const QJsonObject n = value.toObject();
        out += "Name: " + n.value(QLatin1String("name")).toString().toUtf8() +
               "\nID:   " + n.value(QLatin1String("id")).toString().toUtf8() +
               "\nType: " + (n.value(QLatin1String("isPrivate")).toBool() ? "private" : "public") +
               "\nOptions: SplitTunneling=" + onOff(n, "splitTunneling") +
               ", DNS Filtering=" + onOff(n, "dnsFiltering") + ", Custom DNS=" + onOff(n, "customDNS") +
               ", Custom Config=" + onOff(n, "customConfiguration") + "\n\n";
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
