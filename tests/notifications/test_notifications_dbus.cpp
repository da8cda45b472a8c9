/*
 * Sends notifications through QAUINotifier and FreedesktopNotifications to a small server on a
 * real session bus, and follows the answers back. A call travels from the notifier over the client
 * connection to the server's Notify slot, the id returns as the reply, and a button signal ends as
 * a call on the recording daemon. Client, server and spoofing sender each use their own
 * connection, so the bus sees three different senders. Replies and signals need the event loop,
 * which is why results are awaited with QTRY_COMPARE. The round trip needs a bus without a
 * notification server and is skipped otherwise.
 */
#include "NotificationDoubles.h"

#include "platform/notifications/FreedesktopNotifications.h"
#include "services/notifications/QAUINotifier.h"
#include "shared/GlobalConstants.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

// A notification server for the private session bus: records calls, answers like a real one.
class TestNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Notify fills this by position, so the order of the fields must follow the order in its
    // braces.
    struct Call
    {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit TestNotificationServer(const QDBusConnection &connection) : m_connection(connection) {}

    QList<Call> calls;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("body-markup")};

    // What the server sends when the user presses a button; from any connection for spoofing.
    static void emitActionInvoked(QDBusConnection connection, uint id, const QString &key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifications::objectPath(),
                                                         FreedesktopNotifications::interfaceName(),
                                                         QStringLiteral("ActionInvoked"));
        // The argument types form the D-Bus signature, an unsigned integer and a string; another
        // integer type would make a different signal.
        signal << id << key;
        connection.send(signal);
    }
    void emitActionInvoked(uint id, const QString &key) { emitActionInvoked(m_connection, id, key); }

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    // QtDBus finds the slot by its name and parameter types, so these must stay as the
    // notification interface defines them, even for the timeout that is not recorded.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        Q_UNUSED(expireTimeout);
        calls.append({appName, replacesId, appIcon, summary, body, actions, hints});
        // The call is appended first, so the first new notification gets 101 and the second 102.
        // The round trip relies on both numbers.
        return replacesId != 0 ? replacesId : uint(100 + calls.size());
    }

    // Answers with a NotificationClosed signal, whereas the in-memory double only records the
    // request.
    void CloseNotification(uint id)
    {
        closed.append(id);
        QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifications::objectPath(),
                                                         FreedesktopNotifications::interfaceName(),
                                                         QStringLiteral("NotificationClosed"));
        signal << id << uint(DesktopNotificationCloseReason::closedByCall);
        m_connection.send(signal);
    }

    // QtDBus treats non-const reference parameters as outputs, so the reply carries four strings:
    // the return value and these three.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("test-server");
    }

private:
    QDBusConnection m_connection;
};

class TestNotificationsDBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A skip here skips the whole test class, including the markup rows that use no bus. The
    // environment is set up before the first sessionBus() call, which opens the connection that
    // later calls share.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }
    void roundTrip();

    // A daemon's text in a body: literal on every server, cut before it is sent.
    void bodyFollowsTheServersMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("markup");
        QTest::addColumn<QString>("body");
        const QString hostile = QStringLiteral(
            "<b>x</b> <img src=\"file:///etc/passwd\"> & <a href=\"https://e.example/\">a</a>");
        QTest::newRow("markup server") << hostile << true << hostile.toHtmlEscaped();
        QTest::newRow("plain server") << hostile << false << hostile;
        // The text is cut before it is escaped: kMaxBodyLength - 1 characters plus an ellipsis,
        // each "<" then growing to "&lt;". Cutting afterwards could split an entity in the middle.
        QTest::newRow("huge, markup server")
            << QString(5000, QLatin1Char('<')) << true
            << QString(QString(FreedesktopNotifications::kMaxBodyLength - 1, QLatin1Char('<')) +
                       QChar(0x2026))
                   .toHtmlEscaped();
    }
    void bodyFollowsTheServersMarkup()
    {
        QFETCH(QString, text);
        QFETCH(bool, markup);
        QFETCH(QString, body);
        const QStringList capabilities =
            markup ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                   : QStringList{QStringLiteral("body")};
        QCOMPARE(FreedesktopNotifications::bodyForServer(text, capabilities), body);
    }

public Q_SLOTS:
    // A public slot, because Qt Test would run a private one as a test of its own.
    void onMarker() { ++m_markers; }

private:
    int m_markers = 0;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestNotificationsDBus::roundTrip()
{
    QDBusConnection client = QDBusConnection::sessionBus();
    const QString service = FreedesktopNotifications::serviceName();
    if (client.interface()->isServiceRegistered(service).value())
        QSKIP("a notification server already runs on this bus; the test needs a private one");
    // Has to come before the test server takes the name; the same check is expected to turn true
    // once it has.
    if (!FreedesktopNotifications::isServerPresent(client))
        QVERIFY(!DesktopNotifications::createDefault()->isAvailable());

    // Named connections of their own: each has a different unique name on the bus, which is how
    // the client can tell the server from the spoofing sender.
    QDBusConnection serverBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notify-test-server"));
    QDBusConnection spoofBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notify-test-spoof"));
    TestNotificationServer server(serverBus);
    // The object is exported before the name is claimed, so a client that sees the name also finds
    // something to call.
    QVERIFY(serverBus.registerObject(FreedesktopNotifications::objectPath(), &server,
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(serverBus.registerService(service));
    QVERIFY(DesktopNotifications::createDefault()->isAvailable());

    FakeScheduler scheduler;
    RecordingDaemon daemon;
    RecordingMenuService menu;
    {
        // The notifier owns the service but only borrows the scheduler, daemon and menu, which are
        // declared outside this block to outlive it. The block also ends the notifier before the
        // server is taken down.
        QAUINotifier notifier(std::make_unique<FreedesktopNotifications>(client), &scheduler);
        notifier.setDaemonLink(&daemon);
        notifier.setMenuService(&menu);
        QSignalSpy finished(&notifier, &QAUINotifier::showRequestFinished);

        notifier.showNativeNotification(QStringLiteral("Session <ends>"),
                                        QStringLiteral("in 5 min & \"more\""),
                                        QAUINotificationCategory::sessionExpiring);
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(finished.first().at(2).toBool());
        scheduler.advance(2s);
        QTRY_COMPARE(server.calls.size(), 1);

        // Refers into the server's list, so it must not be used after the next Notify, whose
        // append may move the elements.
        const TestNotificationServer::Call &call = server.calls.first();
        QCOMPARE(call.appName, QStringLiteral("Orvel Quade Vyse"));
        QCOMPARE(call.replacesId, 0u);
        // The application icon, by its theme name: the application id.
        QCOMPARE(call.appIcon, GlobalConstants::appBundleID());
        // The summary keeps its angle brackets while the body is escaped: only the body is treated
        // as markup.
        QCOMPARE(call.summary, QStringLiteral("Session <ends>"));
        QCOMPARE(call.body, QStringLiteral("in 5 min &amp; &quot;more&quot;")); // the server reads markup
        // A flat list of key and label pairs: "default" with an empty label, then the category's
        // own button.
        QCOMPARE(call.actions,
                 (QStringList{QStringLiteral("default"), QString(), QStringLiteral("SESSION_EXPIRING"),
                              notifier.actionCategories().value(QAUINotificationCategory::sessionExpiring)}));
        QCOMPARE(call.hints.value(QStringLiteral("category")).toString(),
                 QStringLiteral("x-orvelquadevyse.session_expiring"));
        QVERIFY(call.hints.contains(QStringLiteral("desktop-entry")));
        const uint id = 101;
        // The server records a call before its reply reaches the client. Waiting here makes sure
        // the notifier knows id 101 before signals about it are sent.
        QTRY_COMPARE(notifier.nativeNotificationIDs().size(), 1);

        // A signal from anyone but the server's owner is not an answer. The marker, sent after
        // it on the same connection, arrives after it.
        QVERIFY(client.connect(QString(), QStringLiteral("/marker"), QStringLiteral("test.Marker"),
                               QStringLiteral("Ping"), this, SLOT(onMarker())));
        // Uses the right id and key, so the sender is the only thing that can cause the signal to
        // be ignored.
        TestNotificationServer::emitActionInvoked(spoofBus, id, QStringLiteral("SESSION_EXPIRING"));
        spoofBus.send(QDBusMessage::createSignal(QStringLiteral("/marker"), QStringLiteral("test.Marker"),
                                                 QStringLiteral("Ping")));
        // Without this wait, an empty daemon log could simply mean that the forged signal had not
        // arrived yet.
        QTRY_COMPARE(m_markers, 1);
        QVERIFY(daemon.calls.isEmpty());
        QCOMPARE(notifier.nativeNotificationIDs().size(), 1);
        server.emitActionInvoked(id, QStringLiteral("SESSION_EXPIRING"));
        QTRY_COMPARE(daemon.calls, QStringList{QStringLiteral("renewSession")});
        QVERIFY(notifier.nativeNotificationIDs().isEmpty());
        QVERIFY(QAUINotifier::didHandleNotificationResponse());

        // Withdrawal reaches the server as CloseNotification.
        notifier.showNativeNotification(QStringLiteral("Blocked"), QString(),
                                        QAUINotificationCategory::securityEngine);
        QTRY_COMPARE(finished.count(), 2);
        scheduler.runDue();
        QTRY_COMPARE(server.calls.size(), 2);
        notifier.removeNotifications(QAUINotificationCategory::securityEngine, std::nullopt);
        // The second new notification, hence 100 + 2.
        QTRY_COMPARE(server.closed, QList<uint>{102});
    }

    // Undone in reverse order: the name goes first, so nobody is led to an object that is already
    // gone. QtDBus keeps named connections in a global table until they are disconnected by name.
    serverBus.unregisterService(service);
    serverBus.unregisterObject(FreedesktopNotifications::objectPath());
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-test-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-test-spoof"));
}

QTEST_GUILESS_MAIN(TestNotificationsDBus)
#include "test_notifications_dbus.moc"
