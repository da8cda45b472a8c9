// Round trip of one request through the daemon link, against a bare client that speaks the same
// framing on the same socket. The link should cost no more than 1.5x the bare round trip.

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace daemonlink;

namespace {

// A minimal daemon on its own thread: snapshot on hello, an empty reply to every request.
class EchoDaemon
{
public:
    // The server must live on the thread whose event loop serves it, so it is created by a call
    // queued to the context object there. The blocking call returns only after listen has run, so
    // a client may connect as soon as the constructor is done.
    explicit EchoDaemon(const QString &path)
    {
        // It gets no parent, because Qt refuses to move an object with a parent to another thread.
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_context,
            [this, path]() {
                m_server = new QLocalServer(m_context);
                // A socket file left at this path would make listen fail.
                QLocalServer::removeServer(path);
                m_server->listen(path);
                QObject::connect(m_server, &QLocalServer::newConnection, m_context, [this]() {
                    // One signal can stand for several waiting connections, so the queue is
                    // emptied each time.
                    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                        // Each connection has its own decoder, which keeps an unfinished frame
                        // between reads. The lambda's copy of the pointer keeps it alive as long
                        // as the signal connection exists.
                        auto decoder = std::make_shared<wire::FrameDecoder>();
                        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, decoder]() {
                            decoder->append(socket->readAll());
                            QJsonObject object;
                            // A single read may hold several frames, and each of them gets its
                            // answer before the next wait for data.
                            while (decoder->next(&object) == wire::FrameDecoder::Status::Frame) {
                                wire::Message message;
                                QString error;
                                // What does not parse as a message gets no answer, and the loop
                                // goes on with the next frame.
                                if (!wire::parseMessage(object, &message, &error))
                                    continue;
                                if (message.kind == wire::MessageKind::Hello)
                                    socket->write(wire::encodeFrame(
                                        wire::makeSnapshot({{QStringLiteral("isLoggedIn"), true}})));
                                else if (message.kind == wire::MessageKind::Request)
                                    socket->write(wire::encodeFrame(wire::makeReply(message.id)));
                            }
                        });
                    }
                });
            },
            Qt::BlockingQueuedConnection);
    }

    ~EchoDaemon()
    {
        // The server is deleted on its own thread while the event loop still runs, since the
        // blocking call needs that loop. Only then is the thread stopped, and the context goes
        // last, when nothing can run on it any more.
        QMetaObject::invokeMethod(
            m_context, [this]() { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    QLocalServer *m_server = nullptr;
};

// The order of the members matters: the path needs the folder and the daemon needs the path.
// Destruction runs backwards, so the daemon closes before its folder is removed.
struct Fixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.sock"));
    EchoDaemon daemon{path};
};

// Built at the first call, which comes from a benchmark and so after main has made the
// QCoreApplication. Both benchmarks share this one daemon.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

const QJsonObject kParams{{QStringLiteral("item"), 1}, {QStringLiteral("isOn"), true}};

void BM_BareClientRoundTrip(benchmark::State &state)
{
    QLocalSocket socket;
    socket.connectToServer(fixture().path);
    if (!socket.waitForConnected(5000)) {
        state.SkipWithError("no connection");
        return;
    }
    wire::FrameDecoder decoder;
    // Asks the decoder first, since an earlier read may already have brought the next frame, and
    // waits for the socket only when none is whole. False means that a wait of 5 s or a broken
    // connection brought no data.
    auto readOne = [&]() {
        QJsonObject object;
        for (;;) {
            if (decoder.next(&object) == wire::FrameDecoder::Status::Frame)
                return true;
            if (!socket.waitForReadyRead(5000))
                return false;
            decoder.append(socket.readAll());
        }
    };
    // The snapshot that answers hello is taken off here. Left in place, it would pass for the
    // reply to the first timed request.
    socket.write(wire::encodeFrame(wire::makeHello(0, false, wire::kProtocolVersion)));
    socket.flush();
    readOne();
    qint64 id = 0;
    for (auto _ : state) {
        // With one request under way at a time, the next frame counts as its reply and the ids are
        // not compared.
        socket.write(
            wire::encodeFrame(wire::makeRequest(++id, QStringLiteral("setNetworkSetting"), kParams)));
        // Sends at once what write has only buffered, as no event loop runs here to do it.
        socket.flush();
        if (!readOne()) {
            state.SkipWithError("no reply");
            return;
        }
    }
}
// Much of a round trip is spent waiting for another thread, which this thread's CPU time would not
// show, so both benchmarks go by the wall clock.
BENCHMARK(BM_BareClientRoundTrip)->UseRealTime();

void BM_LinkRoundTrip(benchmark::State &state)
{
    DaemonClientOptions options;
    options.socketPath = fixture().path;
    options.postNotifications = false;
    DaemonClient client(options);
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    client.start([&]() {
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        // Checking the flag covers a callback that ran before the wait began as well as a wake-up
        // without cause.
        if (!changed.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) {
            state.SkipWithError("no connection");
            return;
        }
    }
    for (auto _ : state) {
        {
            // The flag is cleared before the request goes out. Clearing it afterwards could wipe
            // out a quick reply, and the wait below would never end.
            std::lock_guard lock(mutex);
            done = false;
        }
        client.request(QStringLiteral("setNetworkSetting"), kParams, [&](const RequestOutcome &) {
            std::lock_guard lock(mutex);
            done = true;
            changed.notify_one();
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done; });
    }
}
BENCHMARK(BM_LinkRoundTrip)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
