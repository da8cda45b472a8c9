/*
 * Checks how the session and idle sources pick a desktop service and talk to it, over a real
 * session bus with fakes for logind, Mutter and the screen saver. The fakes run in a second thread
 * on a connection of their own, while the sources under test use the main thread's connection. A
 * test first offers its fakes through serve(), then builds a source and waits on the event loop
 * for what comes back; cleanup() withdraws the fakes so that the next test starts without them.
 * Two tests go further: one starts its own X server, and the last builds the update service with
 * no fakes at all.
 */
#include "platform/idle/DBusIdleTimeSource.h"
#include "platform/idle/IdleTimeSource.h"
#include "platform/idle/X11IdleTimeSource.h"
#include "platform/session/DeferredSessionEventSource.h"
#include "platform/session/LogindSessionEvents.h"
#include "platform/session/SessionEventSource.h"
#include "services/updateservice/EventMonitor.h"
#include "services/updateservice/UpdateService.h"
#include "shared/TimeProvider.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// The fake manager returns this path for the session, and the tests send their lock signals from
// it.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_32");

} // namespace

// logind's manager as the private bus offers it.
class FakeLogindManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public Q_SLOTS:
    // Both lookups give the same session, so the test does not depend on which one the source
    // uses.
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        Q_UNUSED(pid);
        return QDBusObjectPath(sessionPath);
    }
    QDBusObjectPath GetSession(const QString &id)
    {
        Q_UNUSED(id);
        return QDBusObjectPath(sessionPath);
    }
};

// Answers at once, or with hold set only when the test releases the answer (from its thread).
class FakeMutterIdleMonitor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
    // Atomic because the test sets and reads these from the main thread while GetIdletime() runs
    // in the fakes' thread.
    std::atomic<bool> hold{false};
    std::atomic<int> calls{0};

public Q_SLOTS:
    qulonglong GetIdletime()
    {
        ++calls;
        if (hold) {
            // With a delayed reply QtDBus does not send the return value below. The message and
            // the connection are copied because they can be asked for only during the call, and
            // release() needs both to answer later.
            setDelayedReply(true);
            m_held << message();
            m_bus = connection();
        }
        return 4321;
    }
    void release()
    {
        // Sends 777 and not 4321, so a late answer can be told from an immediate one.
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply(QVariant::fromValue(qulonglong(777))));
        m_held.clear();
    }

private:
    QList<QDBusMessage> m_held;
    // QDBusConnection has no default constructor, so the member needs some value until a held call
    // replaces it.
    QDBusConnection m_bus{QString()};
};

// Answers GetSessionIdleTime, or refuses it like desktops that own the name without it.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    bool supported = true;

public Q_SLOTS:
    uint GetSessionIdleTime()
    {
        // Once an error reply is sent, QtDBus ignores the value returned below.
        if (!supported)
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("not supported"));
        return 1234;
    }
};

// Qt Test runs the private slots in the order declared here, with cleanup() after each test
// function and each data row.
class TestUpdateDesktopDbus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void withoutServicesFallsBackQuietly();
    void logindEventsReachTheSource();
    void deferredSourceConnectsOnTheNextTurn();
    void signalsFromOthersAreIgnored();
    void idleSourceChoice_data();
    void idleSourceChoice();
    void idleQueryNeverWaitsOnTheBus();
    void x11ScreenSaverWhereNoServiceAnswers();
    void serviceBuildsOnTheRealDesktopSources();

private:
    void serve(const QString &service, const QString &path, QObject *object);

    TestEnvironment m_environment;
    QThread m_thread;
    // The connection that owns the fake services; the signals meant to look like logind's are sent
    // through it too.
    QDBusConnection m_fake{QString()};
    // What serve() has set up so far, with the names and paths below; cleanup() takes it all back.
    QList<QObject *> m_objects;
    QStringList m_services;
    QStringList m_paths;
};

void TestUpdateDesktopDbus::initTestCase()
{
    // The desktop's X11 display is not part of these tests (one of their own is started where needed).
    qunsetenv("DISPLAY");
    // A skip in initTestCase() skips all the tests of the class.
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    // The fakes answer from their own thread and connection, so blocking calls from the
    // main thread are served.
    m_fake = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-desktop"));
    QVERIFY(m_fake.isConnected());
    m_thread.start();
}

void TestUpdateDesktopDbus::cleanupTestCase()
{
    // The thread has to end before its QThread member is destroyed. Fakes handed to deleteLater()
    // are still deleted by the thread as it finishes.
    m_thread.quit();
    m_thread.wait();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
}

void TestUpdateDesktopDbus::cleanup()
{
    // The names go first, so that no client finds a service whose object is already gone.
    for (const QString &service : std::as_const(m_services))
        m_fake.unregisterService(service);
    m_services.clear();
    for (const QString &path : std::as_const(m_paths))
        m_fake.unregisterObject(path);
    m_paths.clear();
    // The fakes live in the other thread, which may still be serving a call, so the deletion is
    // left to that thread.
    for (QObject *object : std::as_const(m_objects))
        object->deleteLater();
    m_objects.clear();
}

void TestUpdateDesktopDbus::serve(const QString &service, const QString &path, QObject *object)
{
    // Moved before it is registered, so its slots are called in the fakes' thread from the first
    // call on. Only the thread an object lives in may move it away, and the object must have no
    // parent. After this the test may touch it only through atomics or queued calls.
    object->moveToThread(&m_thread);
    m_objects << object;
    QVERIFY(m_fake.registerObject(path, object, QDBusConnection::ExportAllSlots));
    m_paths << path;
    // The name comes last: whoever sees the service on the bus finds its object in place.
    QVERIFY(m_fake.registerService(service));
    m_services << service;
}

void TestUpdateDesktopDbus::withoutServicesFallsBackQuietly()
{
    // No fake is offered here, so the choice has to end at the null source.
    const std::shared_ptr<SessionEventSource> session =
        SessionEventSource::create(QDBusConnection::sessionBus());
    QVERIFY(!session->isAvailable());
    QVERIFY(dynamic_cast<NullSessionEventSource *>(session.get()));
    const std::shared_ptr<IdleTimeSource> idle = IdleTimeSource::create(QDBusConnection::sessionBus());
    QCOMPARE(idle->name(), QStringLiteral("none"));
    // The outer optional tells whether the callback has run, the inner one is the answer itself,
    // empty when the idle time is unknown. A single optional could not tell no answer yet from an
    // unknown one.
    std::optional<std::optional<std::chrono::milliseconds>> answer;
    idle->requestSessionIdleTime([&](std::optional<std::chrono::milliseconds> value) { answer = value; });
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!answer->has_value());
    QVERIFY(!idle->canTell());

    // A disconnected bus gives the same.
    const QDBusConnection none(QStringLiteral("no-such-connection"));
    QVERIFY(!SessionEventSource::create(none)->isAvailable());
    const std::shared_ptr<IdleTimeSource> noBus = IdleTimeSource::create(none);
    // The empty callback is part of the check: a source has to accept a question whose answer
    // nobody wants.
    noBus->requestSessionIdleTime({});
    QTRY_VERIFY(!noBus->canTell());
    QCOMPARE(noBus->name(), QStringLiteral("none"));
}

void TestUpdateDesktopDbus::logindEventsReachTheSource()
{
    // Offered before the source is created, because create() decides by what the bus has to offer.
    serve(LogindSessionEvents::serviceName(), LogindSessionEvents::managerPath(), new FakeLogindManager);
    const std::shared_ptr<SessionEventSource> source =
        SessionEventSource::create(QDBusConnection::sessionBus());
    // The cast gives null for any other kind of source, so this also proves which one was chosen.
    auto *logind = dynamic_cast<LogindSessionEvents *>(source.get());
    QVERIFY(logind);
    QCOMPARE(logind->sessionPath(), sessionPath);

    // The spies are connected before the first signal is sent, since they record only what comes
    // after them.
    QSignalSpy sleep(source.get(), &SessionEventSource::systemWillSleep);
    QSignalSpy wake(source.get(), &SessionEventSource::systemDidWake);
    QSignalSpy powerOff(source.get(), &SessionEventSource::systemWillPowerOff);
    QSignalSpy locked(source.get(), &SessionEventSource::screenLocked);
    QSignalSpy unlocked(source.get(), &SessionEventSource::screenUnlocked);

    // Sends through the connection that owns logind's name; signalsFromOthersAreIgnored() shows
    // that the same signal from another connection is dropped.
    auto send = [this](const QString &path, const QString &interface, const QString &name,
                       QVariantList arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(arguments);
        QVERIFY(m_fake.send(signal));
    };
    const QString manager = LogindSessionEvents::managerInterface();
    const QString session = LogindSessionEvents::sessionInterface();
    // The argument tells the two moments apart: true comes before the sleep, false after waking.
    send(LogindSessionEvents::managerPath(), manager, QStringLiteral("PrepareForSleep"), {true});
    QTRY_COMPARE(sleep.size(), 1);
    send(LogindSessionEvents::managerPath(), manager, QStringLiteral("PrepareForSleep"), {false});
    QTRY_COMPARE(wake.size(), 1);
    send(LogindSessionEvents::managerPath(), manager, QStringLiteral("PrepareForShutdown"), {true});
    QTRY_COMPARE(powerOff.size(), 1);

    // Lock and LockedHint tell the same change once.
    send(sessionPath, session, QStringLiteral("Lock"), {});
    QTRY_COMPARE(locked.size(), 1);
    QVERIFY(source->isScreenLocked());
    send(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {session, QVariantMap{{QStringLiteral("LockedHint"), true}}, QStringList()});
    // The bus keeps the order of one sender's messages, so the LockedHint before this has been
    // handled once the unlock is seen. Only then does a count of one for locked prove that the
    // hint was not reported again.
    send(sessionPath, session, QStringLiteral("Unlock"), {});
    QTRY_COMPARE(unlocked.size(), 1);
    QCOMPARE(locked.size(), 1);
    // The screen is unlocked now, so the same hint is a real change and counts without a Lock
    // signal.
    send(sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
         {session, QVariantMap{{QStringLiteral("LockedHint"), true}}, QStringList()});
    QTRY_COMPARE(locked.size(), 2);
    // The lock signals must not have touched the sleep and wake counts.
    QCOMPARE(sleep.size(), 1);
    QCOMPARE(wake.size(), 1);
}

// The process-wide source asks logind on the event loop's next turn, not while the start builds
// its first window; events reach whoever connected before that.
void TestUpdateDesktopDbus::deferredSourceConnectsOnTheNextTurn()
{
    serve(LogindSessionEvents::serviceName(), LogindSessionEvents::managerPath(), new FakeLogindManager);
    int made = 0;
    // The factory counts its runs, which shows both when the real source is made and that it is
    // made once.
    DeferredSessionEventSource deferred([&made] {
        ++made;
        return SessionEventSource::create(QDBusConnection::sessionBus());
    });
    // Connected to the deferred source while the real one does not exist yet, so the signals below
    // arrive only if they are passed on.
    QSignalSpy sleep(&deferred, &SessionEventSource::systemWillSleep);
    QSignalSpy locked(&deferred, &SessionEventSource::screenLocked);
    // No event loop has run since the constructor, so the factory cannot have been called from a
    // queued turn. Until it is, the source answers as if there were no service.
    QCOMPARE(made, 0);
    QVERIFY(!deferred.isAvailable());
    QVERIFY(!deferred.isScreenLocked());

    // Waiting here runs the event loop, and with it the turn in which the source is made.
    QTRY_COMPARE(made, 1);
    QVERIFY(dynamic_cast<LogindSessionEvents *>(deferred.source().get()));
    QVERIFY(deferred.isAvailable());
    // Resolving again must keep the source that exists; a second one would listen to the same
    // signals.
    deferred.resolve();
    QCOMPARE(made, 1);

    QDBusMessage signal = QDBusMessage::createSignal(LogindSessionEvents::managerPath(),
                                                     LogindSessionEvents::managerInterface(),
                                                     QStringLiteral("PrepareForSleep"));
    signal << true;
    QVERIFY(m_fake.send(signal));
    QTRY_COMPARE(sleep.size(), 1);
    QVERIFY(m_fake.send(QDBusMessage::createSignal(sessionPath, LogindSessionEvents::sessionInterface(),
                                                   QStringLiteral("Lock"))));
    QTRY_COMPARE(locked.size(), 1);
    // The state has to come from the real source as well, not only its signals.
    QVERIFY(deferred.isScreenLocked());

    // Asked for before the turn, it is made at once, and once.
    int early = 0;
    DeferredSessionEventSource now([&early] {
        ++early;
        return std::make_shared<NullSessionEventSource>();
    });
    now.resolve();
    QCOMPARE(early, 1);
    // Lets anything the constructor queued run, which must not call the factory a second time.
    QCoreApplication::processEvents();
    QCOMPARE(early, 1);
}

void TestUpdateDesktopDbus::signalsFromOthersAreIgnored()
{
    serve(LogindSessionEvents::serviceName(), LogindSessionEvents::managerPath(), new FakeLogindManager);
    LogindSessionEvents source(QDBusConnection::sessionBus());
    QSignalSpy sleep(&source, &SessionEventSource::systemWillSleep);
    QSignalSpy wake(&source, &SessionEventSource::systemDidWake);

    // Any client of the bus can send a signal with logind's path and interface.
    const QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("spoofer"));
    // This signal says true and the genuine one false, so they would land in different spies and
    // cannot be mistaken for each other.
    QDBusMessage spoof = QDBusMessage::createSignal(LogindSessionEvents::managerPath(),
                                                    LogindSessionEvents::managerInterface(),
                                                    QStringLiteral("PrepareForSleep"));
    spoof << true;
    QVERIFY(QDBusConnection(other).send(spoof));
    QDBusMessage genuine = QDBusMessage::createSignal(LogindSessionEvents::managerPath(),
                                                      LogindSessionEvents::managerInterface(),
                                                      QStringLiteral("PrepareForSleep"));
    genuine << false;
    // The genuine signal proves that the source is listening. Without it, a source that hears
    // nothing at all would pass as one that ignores foreign signals.
    QVERIFY(m_fake.send(genuine));
    QTRY_COMPARE(wake.size(), 1);
    QCOMPARE(sleep.size(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("spoofer"));
}

void TestUpdateDesktopDbus::idleSourceChoice_data()
{
    QTest::addColumn<bool>("mutter");
    QTest::addColumn<int>("screenSaver"); // 0 absent, 1 answers, 2 owns the name but refuses
    QTest::addColumn<QString>("chosen");
    // The milliseconds the chosen fake returns, or -1 where the idle time stays unknown.
    QTest::addColumn<qint64>("idleMs");
    // Both services are offered, so 4321 and not 1234 shows that Mutter is preferred.
    QTest::newRow("mutter first") << true << 1 << QStringLiteral("mutter") << qint64(4321);
    QTest::newRow("screen saver") << false << 1 << QStringLiteral("screensaver") << qint64(1234);
    // Owning the name is not enough: the refusal has to leave the source without a service.
    QTest::newRow("screen saver without the method") << false << 2 << QStringLiteral("none") << qint64(-1);
}

void TestUpdateDesktopDbus::idleSourceChoice()
{
    QFETCH(bool, mutter);
    QFETCH(int, screenSaver);
    QFETCH(QString, chosen);
    QFETCH(qint64, idleMs);

    if (mutter) {
        const DBusIdleTimeSource::Endpoint endpoint = DBusIdleTimeSource::mutter();
        serve(endpoint.service, endpoint.path, new FakeMutterIdleMonitor);
    }
    if (screenSaver > 0) {
        auto *fake = new FakeScreenSaver;
        // Set before serve() hands the object to the other thread, since the flag is a plain bool.
        fake->supported = screenSaver == 1;
        const DBusIdleTimeSource::Endpoint endpoint = DBusIdleTimeSource::screenSaver();
        serve(endpoint.service, endpoint.path, fake);
    }
    const std::shared_ptr<IdleTimeSource> source = IdleTimeSource::create(QDBusConnection::sessionBus());
    std::optional<std::optional<std::chrono::milliseconds>> answer;
    source->requestSessionIdleTime([&](std::optional<std::chrono::milliseconds> idle) { answer = idle; });
    QTRY_VERIFY(answer.has_value());
    // Compared only after the answer, because a service that refuses is found out by asking it.
    QCOMPARE(source->name(), chosen);
    // An empty answer becomes -1 to match the table, so the refusing row compares -1 with -1 and
    // then expects canTell() to be false.
    QCOMPARE(*answer ? qint64((*answer)->count()) : qint64(-1), idleMs);
    QCOMPARE(source->canTell(), idleMs >= 0);
}

void TestUpdateDesktopDbus::idleQueryNeverWaitsOnTheBus()
{
    // The pointer stays usable to the end of the test, as cleanup() deletes the fake only
    // afterwards.
    auto *mutter = new FakeMutterIdleMonitor;
    const DBusIdleTimeSource::Endpoint endpoint = DBusIdleTimeSource::mutter();
    serve(endpoint.service, endpoint.path, mutter);
    const std::shared_ptr<IdleTimeSource> source = IdleTimeSource::create(QDBusConnection::sessionBus());
    // Asked while the fake still answers at once, so the choice of Mutter is settled before the
    // answers are held back. This question is the first of the two calls counted below.
    std::optional<std::optional<std::chrono::milliseconds>> first;
    source->requestSessionIdleTime([&](std::optional<std::chrono::milliseconds> idle) { first = idle; });
    QTRY_VERIFY(first.has_value());
    QCOMPARE(source->name(), QStringLiteral("mutter"));

    // The desktop is busy: its answer comes only when the test lets it go. The event monitor's
    // poll returns at once (a blocking call would have come back empty after its time-out and
    // counted as activity) and the answer arrives later through the event loop.
    mutter->hold = true;
    // Time moves only through advance(), so the polls happen when the test says so and not by the
    // real clock.
    FakeScheduler scheduler;
    EventMonitorSources sources;
    sources.idleTime = source;
    sources.timeProvider = std::make_shared<TimeProvider>(scheduler.clock(), scheduler);
    // Keeps the application's own input out, so that only an idle answer can add to seen.
    sources.watchApplicationInput = false;
    QList<EventType> seen;
    EventMonitor monitor(
        {EventType::mouseKeyboard}, [&](EventType type) { seen << type; }, sources);
    monitor.startMonitoring();
    scheduler.advance(2s);
    // The question from above and one poll make two. The wait is needed because the call reaches
    // the fake in its own thread.
    QTRY_COMPARE(mutter->calls.load(), 2);
    QVERIFY(seen.isEmpty());
    // Further polls while the question is open do not ask again.
    scheduler.advance(4s);
    // Runs the event loop, so that activity already queued would show up in seen before it is
    // checked.
    QTest::qWait(0);
    QVERIFY(seen.isEmpty());
    // Queued to the fakes' thread, which also fills the list of held calls; that list has no lock.
    QMetaObject::invokeMethod(mutter, &FakeMutterIdleMonitor::release, Qt::QueuedConnection);
    // 777 ms idle after 6 s: input since the poll before.
    QTRY_COMPARE(seen, QList<EventType>{EventType::mouseKeyboard});
    // Still the first question and one poll, so the polls of the last four seconds sent nothing.
    QCOMPARE(mutter->calls.load(), 2);
}

void TestUpdateDesktopDbus::x11ScreenSaverWhereNoServiceAnswers()
{
    // A display of our own, so the test does not depend on the machine's.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");
    // Declared before the guard below, so the guard runs first on the way out and can still stop
    // the server.
    QProcess server;
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, here its standard output, once it is ready for clients.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("320x240x24")});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
    // The server writes the bare number and a line end, so a line with 99 becomes the display name
    // :99.
    const QByteArray display = ':' + server.readLine().trimmed();
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray oldType = qgetenv("XDG_SESSION_TYPE");
    qputenv("DISPLAY", display);
    // Together with the session type below this makes the environment look like a plain X11
    // session, even when the tests are run from a Wayland desktop.
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    // Runs on every way out, also when a failed check or a skip returns early, so later tests do
    // not see this display or its session type.
    const auto restore = qScopeGuard([&] {
        qputenv("DISPLAY", oldDisplay);
        if (!oldWayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", oldWayland);
        qputenv("XDG_SESSION_TYPE", oldType);
        server.terminate();
        server.waitForFinished();
    });

    // Tried first without keeping the result, so a machine that cannot offer this source skips the
    // test and does not fail it.
    if (!X11IdleTimeSource::open())
        QSKIP("built without libXss, or the display has no screen-saver extension");
    // No fake service is offered in this test, so the choice has to get past the bus to the X
    // server.
    const std::shared_ptr<IdleTimeSource> source = IdleTimeSource::create(QDBusConnection::sessionBus());
    std::optional<std::optional<std::chrono::milliseconds>> answer;
    source->requestSessionIdleTime([&](std::optional<std::chrono::milliseconds> idle) { answer = idle; });
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(source->name(), QStringLiteral("x11"));
    QVERIFY(answer->has_value());
    // How long the new server has been idle depends on timing, so only the sign can be checked.
    QVERIFY((*answer)->count() >= 0);
    QVERIFY(source->canTell());

    // Under Wayland the extension only sees X clients' input: not used.
    qputenv("XDG_SESSION_TYPE", "wayland");
    // The X server is still running and only the session type has changed, so the refusal can come
    // from nothing else.
    QVERIFY(!X11IdleTimeSource::open());
}

void TestUpdateDesktopDbus::serviceBuildsOnTheRealDesktopSources()
{
    // No daemon and no desktop services: the flow rests and idle detection has quiet sources.
    UpdateService service;
    service.startSilentUpdateFlow();
    QCOMPARE(service.currentState(), AutoUpdateState::confirmUpdate);
    QVERIFY(!service.idleManager().isMonitoring());
    QVERIFY(!service.daysSinceAppConfigDate());

    // Only the event types are given, so starting and stopping have to work with the monitor's
    // defaults, without a callback from the test.
    EventMonitor monitor({EventType::mouseKeyboard, EventType::screenLock});
    monitor.startMonitoring();
    QVERIFY(monitor.isRunning());
    monitor.stopMonitoring();
    QVERIFY(!monitor.isRunning());
}

// The guiless main creates a QCoreApplication, which needs no display; initTestCase() removes
// DISPLAY anyway.
QTEST_GUILESS_MAIN(TestUpdateDesktopDbus)
#include "test_update_desktop_dbus.moc"
