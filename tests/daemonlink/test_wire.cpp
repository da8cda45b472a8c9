/*
 * Exercises the daemon link from bytes up to the connected peer: cutting a byte stream into
 * length-prefixed JSON frames, turning each object into a Message, choosing the socket path and
 * checking who sits at the other end of a socket. Most cases are tables: QtTest runs the function
 * ending in _data first, then calls its partner once per row. Decoder and parser are tested
 * separately, so the envelope tables start from bare JSON without a frame header. Each case builds
 * its own decoder, message or socket, and only the environment variable is shared by the whole
 * process.
 */
#include "platform/codesign/PeerValidator.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "support/ShortTemporaryDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <QtTest>

#include <unistd.h>

using namespace daemonlink::wire;

// QtTest keeps table values in meta-type storage, so the enum is registered here to serve as a
// column in rejectsBrokenFrames_data().
Q_DECLARE_METATYPE(FrameDecoder::Status)

namespace {
// Builds just the four-byte big-endian length that opens a frame, with no payload: header(1) gives
// 00 00 00 01. That lets a test announce a length without allocating that much data.
QByteArray header(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(length, bytes.data());
    return bytes;
}
} // namespace

class TestWire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Makes sure frame boundaries do not depend on how the bytes arrive, since a stream socket may
    // split or join writes at any point.
    void decodesFramesSplitAnywhere()
    {
        const QJsonObject first = makeRequest(1, QStringLiteral("ping"));
        const QJsonObject second = makeEvent(QStringLiteral("login"), QStringLiteral("onLoginSuccess"));
        const QByteArray stream = encodeFrame(first) + encodeFrame(second);
        // Feed one byte at a time: both frames come out intact, in order.
        FrameDecoder decoder;
        QList<QJsonObject> decoded;
        for (char byte : stream) {
            decoder.append(QByteArray(1, byte));
            QJsonObject object;
            // next() is called until it stops returning Frame, the loop a reader needs when one
            // read delivers several frames. Here a single byte completes at most one frame, so
            // most passes end at once with NeedMore.
            while (decoder.next(&object) == FrameDecoder::Status::Frame)
                decoded.append(object);
        }
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(decoded, (QList<QJsonObject>{first, second}));
        // Nothing may be left over once the last frame is taken; leftover bytes would be read as
        // the next header.
        QCOMPARE(decoder.bufferedBytes(), 0);
    }

    // Separates input that can never become valid (Error) from input that is merely unfinished
    // (NeedMore). The size limit is inclusive: a length of kMaxFrameSize is accepted and one byte
    // more is refused before any payload arrives.
    void rejectsBrokenFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FrameDecoder::Status>("status");
        QTest::newRow("length over 16 MiB, detected from the header alone")
            << header(quint32(kMaxFrameSize + 1)) << FrameDecoder::Status::Error;
        QTest::newRow("length of exactly 16 MiB waits for the payload")
            << header(quint32(kMaxFrameSize)) << FrameDecoder::Status::NeedMore;
        // An empty payload is not a JSON object, so a zero length is an error and not an empty
        // message.
        QTest::newRow("zero length") << header(0) << FrameDecoder::Status::Error;
        QTest::newRow("not JSON") << encodeRawFrame("{nope") << FrameDecoder::Status::Error;
        // Valid JSON is not enough: the top level of a payload has to be an object.
        QTest::newRow("JSON array") << encodeRawFrame("[1,2]") << FrameDecoder::Status::Error;
        // The bytes FF and FE never occur in UTF-8, so the payload is refused although its JSON
        // punctuation is correct.
        QTest::newRow("invalid UTF-8")
            << encodeRawFrame("{\"a\":\"\xff\xfe\"}") << FrameDecoder::Status::Error;
        // The explicit size is needed because a plain C string would end at the first zero byte
        // and give an empty array. Two of four header bytes say nothing about the length yet.
        QTest::newRow("incomplete header") << QByteArray("\0\0", 2) << FrameDecoder::Status::NeedMore;
    }

    void rejectsBrokenFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FrameDecoder::Status, status);
        FrameDecoder decoder;
        decoder.append(bytes);
        // No row here yields a frame, so no output object is needed; next() must cope with a null
        // pointer on both the Error and NeedMore paths.
        QCOMPARE(decoder.next(nullptr), status);
        if (status == FrameDecoder::Status::Error) {
            // A failed stream stays failed: a valid frame afterwards is not taken.
            decoder.append(encodeFrame(makeReply(1)));
            QCOMPARE(decoder.next(nullptr), FrameDecoder::Status::Error);
            QVERIFY(!decoder.errorString().isEmpty());
        }
    }

    // The text alone has kMaxFrameSize characters of one byte each, so the JSON around it pushes
    // the payload over the limit. The encoder reports this with an empty array, which callers must
    // check before writing.
    void encoderRefusesOversizeMessages()
    {
        const QString big(int(kMaxFrameSize), u'x');
        QVERIFY(encodeFrame(QJsonObject{{QStringLiteral("kind"), QStringLiteral("state")},
                                        {QStringLiteral("changes"), QJsonObject{{QStringLiteral("x"), big}}}})
                    .isEmpty());
    }

    // The valid column is what parseMessage() should return. For rejected messages kind and id are
    // compared only when the message was recognised as a request; in the other invalid rows they
    // are just fillers.
    void parsesEnvelopes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("id");
        const int unknown = int(MessageKind::Unknown);
        QTest::newRow("hello") << QByteArray(R"({"kind":"hello","agentType":1,"protocol":1})") << true
                               << int(MessageKind::Hello) << qint64(0);
        QTest::newRow("hello without agent type") << QByteArray(R"({"kind":"hello","protocol":1})") << false
                                                  << int(MessageKind::Hello) << qint64(0);
        QTest::newRow("request") << QByteArray(R"({"kind":"request","id":7,"method":"ping"})") << true
                                 << int(MessageKind::Request) << qint64(7);
        // 7.5 is not cut down to 7: the request is refused and its id stays 0.
        QTest::newRow("request with fractional id")
            << QByteArray(R"({"kind":"request","id":7.5,"method":"ping"})") << false
            << int(MessageKind::Request) << qint64(0);
        // The id must be read before the missing method causes the failure, so that 9 is still
        // available to whoever handles the rejected request.
        QTest::newRow("request without method keeps its id")
            << QByteArray(R"({"kind":"request","id":9})") << false << int(MessageKind::Request) << qint64(9);
        QTest::newRow("request with array params")
            << QByteArray(R"({"kind":"request","id":3,"method":"x","params":[]})") << false
            << int(MessageKind::Request) << qint64(3);
        QTest::newRow("ok reply") << QByteArray(R"({"kind":"reply","id":4,"ok":true,"result":{"a":1}})")
                                  << true << int(MessageKind::Reply) << qint64(4);
        QTest::newRow("error reply")
            << QByteArray(R"({"kind":"reply","id":4,"ok":false,"error":{"code":4,"message":"m"}})") << true
            << int(MessageKind::Reply) << qint64(4);
        QTest::newRow("error reply without code")
            << QByteArray(R"({"kind":"reply","id":4,"ok":false,"error":{}})") << false
            << int(MessageKind::Reply) << qint64(4);
        // The text "4" is not converted to a number; ids have to be JSON numbers.
        QTest::newRow("reply with string id") << QByteArray(R"({"kind":"reply","id":"4","ok":true})") << false
                                              << int(MessageKind::Reply) << qint64(0);
        QTest::newRow("state") << QByteArray(R"({"kind":"state","changes":{"isLoggedIn":true}})") << true
                               << int(MessageKind::State) << qint64(0);
        QTest::newRow("state without changes")
            << QByteArray(R"({"kind":"state"})") << false << int(MessageKind::State) << qint64(0);
        QTest::newRow("event") << QByteArray(
                                      R"({"kind":"event","delegate":"login","callback":"onLoginSuccess"})")
                               << true << int(MessageKind::Event) << qint64(0);
        QTest::newRow("event without callback") << QByteArray(R"({"kind":"event","delegate":"login"})")
                                                << false << int(MessageKind::Event) << qint64(0);
        // An unfamiliar kind parses successfully as Unknown, while a message with no kind at all
        // is an error.
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":"gossip"})") << true << unknown << qint64(0);
        QTest::newRow("no kind") << QByteArray(R"({"id":1})") << false << unknown << qint64(0);
    }

    void parsesEnvelopes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(int, kind);
        QFETCH(qint64, id);
        Message message;
        QString error;
        QCOMPARE(parseMessage(QJsonDocument::fromJson(json).object(), &message, &error), valid);
        // The error text is filled exactly when parsing fails.
        QCOMPARE(error.isEmpty(), valid);
        // A rejected request still has to carry its kind and id, so it is checked along with the
        // valid messages.
        if (valid || message.kind == MessageKind::Request) {
            QCOMPARE(int(message.kind), kind);
            QCOMPARE(message.id, id);
        }
    }

    // Round trip: what the make functions write, parseMessage() must read back with the same
    // values.
    void builtMessagesParseBack()
    {
        Message message;
        QString error;
        QVERIFY(
            parseMessage(makeErrorReply(12, PolicyRefused, QStringLiteral("enforced")), &message, &error));
        QCOMPARE(message.ok, false);
        QCOMPARE(message.errorCode, int(PolicyRefused));
        QCOMPARE(message.errorMessage, QStringLiteral("enforced"));
        QVERIFY(parseMessage(makeHello(1, true, kProtocolVersion), &message, &error));
        QCOMPARE(message.agentType, 1);
        QCOMPARE(message.isReconnect, true);
    }

    // A client may turn the per-second connection time off in its hello; a daemon that does not
    // know the field ignores it, and a client that leaves it out gets the events as before.
    void helloSaysWhetherTheConnectionTimeIsWanted_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("absent") << QByteArray(R"({"kind":"hello","agentType":1,"protocol":1})") << true
                                << true;
        QTest::newRow("off")
            << QByteArray(R"({"kind":"hello","agentType":0,"protocol":1,"connectionTimeUpdates":false})")
            << true << false;
        QTest::newRow("on")
            << QByteArray(R"({"kind":"hello","agentType":0,"protocol":1,"connectionTimeUpdates":true})")
            << true << true;
        // A wrong type rejects the whole hello instead of falling back to the default. The last
        // column is not compared for this row.
        QTest::newRow("not a boolean")
            << QByteArray(R"({"kind":"hello","agentType":0,"protocol":1,"connectionTimeUpdates":"no"})")
            << false << true;
    }

    void helloSaysWhetherTheConnectionTimeIsWanted()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(bool, wanted);
        Message message;
        QString error;
        QCOMPARE(parseMessage(QJsonDocument::fromJson(json).object(), &message, &error), valid);
        if (valid)
            QCOMPARE(message.connectionTimeUpdates, wanted);
    }

    // Leaving out the fourth argument means the updates are wanted, and then the key is not
    // written at all.
    void helloWritesTheConnectionTimeOnlyWhenOff()
    {
        QVERIFY(!makeHello(0, false, kProtocolVersion).contains(QLatin1String("connectionTimeUpdates")));
        Message message;
        QString error;
        QVERIFY(parseMessage(makeHello(0, false, kProtocolVersion, false), &message, &error));
        QCOMPARE(message.connectionTimeUpdates, false);
    }

    // The path has to be looked up on each call, because the variable changes between two calls in
    // one process. The previous value is kept and put back for the cases that follow.
    void socketPathComesFromTheEnvironment()
    {
        const QByteArray old = qgetenv(kSocketEnvironmentVariable);
        qputenv(kSocketEnvironmentVariable, "/tmp/some.sock");
        QCOMPARE(daemonSocketPath(), QStringLiteral("/tmp/some.sock"));
        qunsetenv(kSocketEnvironmentVariable);
        QCOMPARE(daemonSocketPath(), QStringLiteral("/run/kestrovad/kestrovad.sock"));
        // qgetenv() gives an empty array for an unset variable, so in that case it stays unset.
        if (!old.isEmpty())
            qputenv(kSocketEnvironmentVariable, old);
    }

    // Both ends of the connection belong to this process, so the expected uid, pid and executable
    // are simply its own. check() returns an empty string for an accepted peer and a reason
    // otherwise.
    void peerValidatorChecksUidOfARealSocket()
    {
        // Unix socket paths have a small fixed limit, about 108 bytes on Linux. The directory is
        // therefore told how much will be appended: 10 characters for "/peer.sock", without the
        // terminating zero.
        const ShortTemporaryDir dir(qsizetype(sizeof("/peer.sock") - 1), QStringLiteral("peer"));
        QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
        QLocalServer server;
        QVERIFY(server.listen(dir.filePath(QStringLiteral("peer.sock"))));
        QLocalSocket client;
        client.connectToServer(server.fullServerName());
        QVERIFY(client.waitForConnected(5000));

        codesign::PeerCredentials peer;
        QCOMPARE(codesign::PeerValidator::daemonPeer().check(client.socketDescriptor(), &peer), QString());
        QCOMPARE(peer.uid, uint(::getuid()));
        QCOMPARE(peer.pid, qint64(::getpid()));
        QCOMPARE(peer.executable, QCoreApplication::applicationFilePath());

        // Only the uid differs from the real one, so the refusal must come from the user check.
        const codesign::PeerValidator otherUser({uint(::getuid()) + 4242});
        QVERIFY(otherUser.check(client.socketDescriptor()).contains(QStringLiteral("not allowed")));
        // Here the uid matches, which lets the check get as far as the executable path.
        const codesign::PeerValidator otherExecutable({uint(::getuid())},
                                                      {QStringLiteral("/usr/sbin/kestrovad")});
        QVERIFY(otherExecutable.check(client.socketDescriptor()).contains(QStringLiteral("executable")));
        // An invalid descriptor must give a reason too, never the empty string that means
        // accepted.
        QVERIFY(!codesign::PeerValidator::daemonPeer().check(-1).isEmpty());
    }
};

// The guiless main creates the QCoreApplication that applicationFilePath() needs. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWire)
#include "test_wire.moc"
