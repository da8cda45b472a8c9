/*
 * Tests the refresh token store against a real keyring daemon on a private session bus, and its
 * in-memory behaviour when the library or the service is absent. initTestCase starts the bus and
 * puts its address in the environment, so the later sessionBus() calls reach it. Qt Test runs the
 * slots in declaration order, and the cases rely on that: those that need a bus without a service
 * come before the first startKeyring call, and the last one locks and stops the keyring. What the
 * store wrote is also read back through plain D-Bus calls, so the store is not its own only
 * witness.
 */
#include "support/TestEnvironment.h"

#include "platform/sso/SecretServiceRefreshTokenStore.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using sso::MemoryRefreshTokenStore;
using sso::SecretServiceRefreshTokenStore;

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");

QDBusMessage serviceCall(const QString &path, const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(kService, path, interface, method);
}

// A failed call gives an invalid QVariant, which converts to an empty string or an empty argument,
// so the caller's comparison is what reports the failure.
QVariant busProperty(const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage get =
        serviceCall(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    // Get wraps its result in a D-Bus variant, so the value is unwrapped twice: once from the
    // reply and once from the QDBusVariant.
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

} // namespace

// Runs against gnome-keyring on a bus of its own: a bus without activatable services, so
// nothing but the keyring the test starts can answer as the Secret Service.
class TestSecretStore : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    QProcess m_bus;
    QProcess m_keyring;

    // Starts the daemon on the first call; later calls return early while the process still runs,
    // so each keyring case can call this without knowing which one came first.
    void startKeyring()
    {
        if (m_keyring.state() != QProcess::NotRunning)
            return;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty())
            QSKIP("gnome-keyring-daemon is not installed (package gnome-keyring)");
        // The daemon gets a runtime directory of its own, open to the owner alone, as the XDG
        // rules ask of such a directory.
        QDir(m_env.home()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_env.path(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The copy is taken now, after initTestCase has set DBUS_SESSION_BUS_ADDRESS, so the
        // daemon joins the private bus. The runtime directory is changed for the child only.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_env.path(QStringLiteral("run")));
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // In the foreground the daemon stays a direct child, so state() and terminate() act on the
        // real process. With --unlock it reads the keyring password from standard input.
        m_keyring.start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                 QStringLiteral("--components=secrets")});
        QVERIFY2(m_keyring.waitForStarted(), qPrintable(m_keyring.errorString()));
        // The password of a throwaway login keyring under the test's HOME.
        m_keyring.write("test-keyring");
        // End of input is what ends the password; with the channel left open the daemon would go
        // on waiting for more.
        m_keyring.closeWriteChannel();
        // A started process has not yet claimed its bus name, so the service is polled until it
        // answers, for at most 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            SecretServiceRefreshTokenStore::isServiceAvailable(QDBusConnection::sessionBus(), 1000), 30000);
    }

    // Asks the service itself, without the store, which items carry this account. An error reply
    // and a search without matches both give an empty list.
    QList<QDBusObjectPath> itemsFor(const QString &account)
    {
        QDBusMessage search =
            serviceCall(QStringLiteral("/org/freedesktop/secrets"),
                        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
        // The map travels as a{ss}, which works only because initTestCase registered the type with
        // Qt D-Bus.
        search << QVariant::fromValue(
            QMap<QString, QString>{{u"application"_qs, SecretServiceRefreshTokenStore::defaultApplication()},
                                   {u"account"_qs, account}});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return {};
        // SearchItems returns unlocked and locked items as two lists. They are joined so that an
        // item counts whatever the state of its collection.
        QList<QDBusObjectPath> all = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
        all += qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
        return all;
    }

    // Files under the test's HOME that hold the text.
    QStringList filesContaining(const QByteArray &text)
    {
        QStringList found;
        // Without the Hidden flag the iterator would pass over dot directories, and keyring files
        // normally live below one.
        QDirIterator it(m_env.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first message that carries such a map, since Qt D-Bus cannot
        // marshal an unregistered type.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        const QString config = m_env.path(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The configuration names no service directory, which leaves the bus nothing to activate.
        // The open policy lets the daemon own the secrets name.
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the buffered text, so the bus daemon finds the complete file when it
        // starts.
        file.close();
        // --nofork keeps the bus a child that cleanupTestCase can stop, and --print-address=1
        // writes the address to standard output, where it is read below.
        m_bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY2(m_bus.waitForStarted(), qPrintable(m_bus.errorString()));
        // With a tmpdir listener the socket name is picked at start-up, so the printed line is the
        // way to learn the address.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 30000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Before anything opens the session bus: this process and libsecret both use this one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        // The keyring goes first, while its bus still exists. Each process gets ten seconds to end
        // after terminate() before it is killed, and the last wait reaps it.
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000))
                    process->kill();
                process->waitForFinished();
            }
        }
    }

    // The second row holds only while no keyring runs, so this case has to stay ahead of those
    // that call startKeyring.
    void memoryStoreWithoutService_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("no bus") << false;
        QTest::newRow("no service on the bus") << true;
    }
    void memoryStoreWithoutService()
    {
        QFETCH(bool, connected);
        // A connection object made from a name that was never connected is valid to hold but
        // reports itself as disconnected, which gives the "no bus" row.
        const QDBusConnection bus =
            connected ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("absent"));
        QCOMPARE(bus.isConnected(), connected);
        const auto store = sso::createRefreshTokenStore(bus);
        QVERIFY(std::dynamic_pointer_cast<MemoryRefreshTokenStore>(store));
    }

    // Without libsecret the store keeps this run's tokens in memory, and nothing fails.
    void keepsTokensInMemoryWithoutTheLibrary()
    {
        const QString account = u"client-1@https://login.example.com/tenant-d"_qs;
        SecretServiceRefreshTokenStore store(SecretServiceRefreshTokenStore::defaultApplication(),
                                             QByteArrayLiteral("libsecret-absent.so.0"));
        QCOMPARE(store.load(account), std::nullopt);
        store.save(account, u"rt-memory"_qs);
        // A second save for the same account replaces the first, so the load below gives
        // rt-memory-2.
        store.save(account, u"rt-memory-2"_qs);
        QCOMPARE(store.load(account), std::optional<QString>(u"rt-memory-2"_qs));
        store.remove(account);
        QCOMPARE(store.load(account), std::nullopt);
    }

    // Uses the same bus as the "no service on the bus" row above; the running keyring is what
    // turns the choice to the other store type.
    void secretServiceChosenWhenItAnswers()
    {
        startKeyring();
        const auto store = sso::createRefreshTokenStore(QDBusConnection::sessionBus());
        QVERIFY(std::dynamic_pointer_cast<SecretServiceRefreshTokenStore>(store));
    }

    // Two accounts that differ only in the last letter of the tenant show that entries are not
    // mixed up. Alice is saved twice and must still own a single item, holding the second token.
    void keepsTokensInTheService()
    {
        startKeyring();
        const QString alice = u"client-1@https://login.example.com/tenant-a"_qs;
        const QString bob = u"client-1@https://login.example.com/tenant-b"_qs;
        const QString token = u"rt-7f3a9c-alice"_qs;
        {
            // The inner scope destroys this store before the next one is built, so the loads that
            // follow cannot be answered from this object's memory.
            SecretServiceRefreshTokenStore store;
            QCOMPARE(store.load(alice), std::nullopt);
            store.save(alice, u"rt-first"_qs);
            store.save(alice, token); // replaces, never adds a second item
            store.save(bob, u"rt-bob"_qs);
        }
        // A new store, as after a restart, reads what the service kept.
        SecretServiceRefreshTokenStore store;
        QCOMPARE(store.load(alice), std::optional<QString>(token));
        QCOMPARE(store.load(bob), std::optional<QString>(u"rt-bob"_qs));
        // The application name is part of the lookup: the same account under another name finds
        // nothing.
        QCOMPARE(SecretServiceRefreshTokenStore(u"other.app"_qs).load(alice), std::nullopt);

        const QList<QDBusObjectPath> items = itemsFor(alice);
        QCOMPARE(items.size(), 1);
        const QString path = items.first().path();
        const QString label = busProperty(path, u"org.freedesktop.Secret.Item"_qs, u"Label"_qs).toString();
        QCOMPARE(label, SecretServiceRefreshTokenStore::itemLabel());
        // Labels and attributes are not treated as secret by the Secret Service, so the token may
        // appear in neither.
        QVERIFY(!label.contains(token) && !label.contains(u"tenant"_qs));
        // The property arrives as a still encoded QDBusArgument, which qdbus_cast turns into the
        // map.
        const auto attributes = qdbus_cast<QMap<QString, QString>>(
            busProperty(path, u"org.freedesktop.Secret.Item"_qs, u"Attributes"_qs).value<QDBusArgument>());
        QCOMPARE(attributes.value(u"application"_qs), SecretServiceRefreshTokenStore::defaultApplication());
        QCOMPARE(attributes.value(u"account"_qs), alice);
        QVERIFY(!attributes.values().contains(token));

        // The keyring file on disk is encrypted: no file holds the token in the clear.
        QCOMPARE(filesContaining(token.toUtf8()), QStringList());

        // Removal has to clear alice in the store's view and in the service, and leave bob's token
        // alone.
        store.remove(alice);
        QCOMPARE(store.load(alice), std::nullopt);
        QVERIFY(itemsFor(alice).isEmpty());
        QCOMPARE(store.load(bob), std::optional<QString>(u"rt-bob"_qs));
        store.remove(bob);
    }

    // A locked keyring that cannot ask for its password refuses the item: the token stays in
    // memory for this run and outranks the stale copy in the service.
    void keepsRefusedTokenInMemory()
    {
        startKeyring();
        const QString account = u"client-1@https://login.example.com/tenant-c"_qs;
        SecretServiceRefreshTokenStore store;
        store.save(account, u"rt-old"_qs);
        // Confirms that rt-old really reached the service; without it the later checks would prove
        // nothing about a stale copy.
        QCOMPARE(itemsFor(account).size(), 1);

        const auto collections = qdbus_cast<QList<QDBusObjectPath>>(
            busProperty(u"/org/freedesktop/secrets"_qs, u"org.freedesktop.Secret.Service"_qs,
                        u"Collections"_qs)
                .value<QDBusArgument>());
        QVERIFY(!collections.isEmpty());
        QDBusMessage lock =
            serviceCall(u"/org/freedesktop/secrets"_qs, u"org.freedesktop.Secret.Service"_qs, u"Lock"_qs);
        // Locks each listed collection, so it does not matter which one holds the item.
        lock << QVariant::fromValue(collections);
        QCOMPARE(QDBusConnection::sessionBus().call(lock).type(), QDBusMessage::ReplyMessage);

        store.save(account, u"rt-new"_qs);
        QCOMPARE(store.load(account), std::optional<QString>(u"rt-new"_qs));
        // A fresh store has no memory of rt-new and cannot read the locked item, so it finds
        // nothing, while the store that was refused still answers rt-new.
        QCOMPARE(SecretServiceRefreshTokenStore().load(account), std::nullopt);

        // The service gone: the token of this run is still there, and nothing fails.
        m_keyring.terminate();
        // Waiting for the exit makes sure the next load meets no service. Since this ends the
        // shared keyring, a later case would have to call startKeyring again.
        QVERIFY(m_keyring.waitForFinished(30000));
        QCOMPARE(store.load(account), std::optional<QString>(u"rt-new"_qs));
        store.remove(account);
        QCOMPARE(store.load(account), std::nullopt);
    }
};

// Provides a QCoreApplication without a display, which QProcess and Qt D-Bus need. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSecretStore)
#include "test_secret_store.moc"
