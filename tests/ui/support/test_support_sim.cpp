// Log collection end to end: the troubleshooting flow over the real link against kestrovad-sim.

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "services/support/KestrovaSupportActions.h"
#include "services/support/LogsFolder.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"
#include "ui/support/TroubleshootingFlow.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace daemonlink;

namespace {

// Stands in for the desktop's file manager on the test's private session bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    // Qt D-Bus exports the slot under its own name and signature, so both are part of the
    // interface callers use and must not be changed freely.
    void ShowFolders(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

} // namespace

// Each test gets a new simulator link and a new flow, while the environment and its directories
// stay for the whole run. The flow asks for a collection through m_actions, the simulator answers
// over the link, and the tests look at the flow's state, the files on disk and the requests the
// simulator recorded.
class TestSupportSim : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is constructed before the other members and destroyed after them. The
    // path helpers below resolve inside it.
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    std::unique_ptr<SimLink> m_sim;
    KestrovaSupportActions m_actions;
    QStringList m_revealed;
    std::unique_ptr<LocalLogsFolder> m_folder;
    std::unique_ptr<TroubleshootingFlow> m_flow;

    QString documents() const { return m_environment.path(u"Documents"_qs); }
    QString logsFolder() const { return documents() + u"/Tessel Vyse Logs"_qs; }
    QString applicationLogs() const { return m_environment.path(u"application-logs"_qs); }
    int requestsOf(const QString &method) { return int(m_sim->control().requests(method).size()); }

    // Changes the simulator's behaviour for the running test. If the call is refused, the whole
    // reply is printed as JSON to show the reason.
    void control(const QString &method, const QJsonObject &params)
    {
        const QJsonObject reply = m_sim->control().call(method, params);
        QVERIFY2(reply.value(QLatin1String("ok")).toBool(), QJsonDocument(reply).toJson().constData());
    }
    // A request over the application's link is answered and its answer reaches the main thread:
    // whatever the daemon sent before has been handled by then.
    void roundTrip()
    {
        // The flag is shared with the callback, so a late answer still has valid memory to write
        // to after a timeout has ended this function.
        auto answered = std::make_shared<bool>(false);
        KestrovaXPC::statisticsConnectionDetails([this, answered](const auto &) {
            // The callback need not run on the main thread. The queued call sets the flag from the
            // main event loop, behind work that was already waiting there.
            QMetaObject::invokeMethod(
                this, [answered] { *answered = true; }, Qt::QueuedConnection);
        });
        QTRY_VERIFY(*answered);
    }

private Q_SLOTS:
    void init()
    {
        m_sim = std::make_unique<SimLink>(simsteps::signedIn());
        QVERIFY(m_sim->started());
        QVERIFY(m_sim->connect());
        // The environment outlives a single test. A folder or link left by an earlier one would
        // upset the check for exactly one copied log folder and the test that puts a link in its
        // place.
        QDir(documents()).removeRecursively();
        m_revealed.clear();
        QVERIFY(QDir().mkpath(applicationLogs()));
        // The file needs some content, because the check for the copied log asks for a size above
        // zero.
        QFile ui(applicationLogs() + u"/ui.log"_qs);
        QVERIFY(ui.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ui.write("the application's own log\n");
        ui.close();
        // The three functions supply the documents folder, the reveal action and the application's
        // log folder. Revealing just records the path, so no file manager opens during the test.
        m_folder = std::make_unique<LocalLogsFolder>([this] { return std::optional<QString>(documents()); },
                                                     [this](const QString &path) {
                                                         m_revealed << path;
                                                         return true;
                                                     },
                                                     [this] { return applicationLogs(); });
        m_flow = std::make_unique<TroubleshootingFlow>(m_actions, *m_folder, m_localizer);
    }

    void cleanup()
    {
        // The flow was built on m_folder and m_actions, so it goes first. m_folder stays until the
        // next init replaces it, when no flow uses it any more.
        m_flow.reset();
        m_sim.reset();
    }

    // The daemon writes its logs and statistics into a new folder inside the user's logs folder;
    // the open-folder button reveals the folder.
    void collectsIntoTheUsersFolder()
    {
        // The rest of the test depends on this setting, so a signed-in state without it fails here
        // and not in a later timeout.
        QVERIFY(m_actions.isLocalLogsCollectionEnabled());
        QSignalSpy collected(m_flow.get(), &TroubleshootingFlow::logsCollected);
        m_flow->startLogsCollection();
        // The progress state must be there as soon as the call returns, before the event loop has
        // run.
        QCOMPARE(m_flow->popoverState()->kind, PopoverTroubleshootingViewState::Case::progress);
        QTRY_COMPARE_WITH_TIMEOUT(collected.size(), 1, 10000);
        QCOMPARE(m_flow->popoverState()->kind, PopoverTroubleshootingViewState::Case::success);
        const QString text = m_flow->popoverState()->successText;
        // The success text ends with the path, so everything from the first slash on is taken as
        // the folder that was written.
        const QString written = text.mid(text.indexOf(u'/'));
        QVERIFY2(written.startsWith(logsFolder() + u"/kestrovad-logs-"_qs), qPrintable(text));
        // QFileInfo reports size 0 for a missing file too, so this covers both existence and
        // content.
        for (const QString &file : {u"summary.json"_qs, u"state.json"_qs, u"statistics.json"_qs})
            QVERIFY2(QFileInfo(written + u'/' + file).size() > 0, qPrintable(file));
        // One real archive holds them all.
        QProcess tar;
        // Listing with -tf reads the names without unpacking. Where tar cannot be run, the archive
        // check is left out and the test goes on.
        tar.start(u"tar"_qs, {u"-tf"_qs, written + u"/kestrovad-logs.tar"_qs});
        if (tar.waitForStarted() && tar.waitForFinished()) {
            QCOMPARE(tar.exitCode(), 0);
            const QStringList listed =
                QString::fromUtf8(tar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            // The lists are compared in order, so the archive must hold these five files, in this
            // sequence and with nothing else.
            QCOMPARE(listed, (QStringList{u"summary.json"_qs, u"state.json"_qs, u"statistics.json"_qs,
                                          u"analytics.json"_qs, u"collection.log"_qs}));
        }
        QVERIFY(QFileInfo(logsFolder()).isDir());
        // The mask keeps the read and write bits for other users, and the result must be empty:
        // neither may be set on the logs folder.
        QCOMPARE(QFile(logsFolder()).permissions() & (QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // The application's own logs beside the daemon's.
        const auto copiedLog = [this] {
            const QStringList copies =
                QDir(logsFolder()).entryList({u"application-logs-*"_qs}, QDir::Dirs | QDir::NoDotAndDotDot);
            return copies.size() == 1 &&
                   QFileInfo(logsFolder() + u'/' + copies.first() + u"/ui.log"_qs).size() > 0;
        };
        QTRY_VERIFY(copiedLog());

        // The flow is told which button was pressed by its text. After a success this one reveals
        // the common logs folder, not the new folder inside it.
        m_flow->cancelled(m_localizer.text(342));
        QCOMPARE(m_revealed, QStringList{logsFolder()});
        // Analytics 62 then 63 reached the daemon.
        QTRY_VERIFY(requestsOf(u"sendAnalytics"_qs) >= 2);
        const QJsonArray events = m_sim->control()
                                      .call(u"control.analytics"_qs)
                                      .value(QLatin1String("result"))
                                      .toObject()
                                      .value(QLatin1String("events"))
                                      .toArray();
        QList<int> types;
        for (const QJsonValue &event : events)
            types << event.toObject().value(QLatin1String("type")).toInt();
        // Looking for the two types leaves room for other events the simulator may have recorded.
        QVERIFY2(types.contains(62) && types.contains(63), QJsonDocument(events).toJson().constData());
    }

    // The simulator answers the request with an error in place of a result. The flow must still
    // report the end of the collection once, and the daemon's message must come through in the
    // failure reason.
    void daemonFails()
    {
        control(u"control.overrideReply"_qs,
                {{u"method"_qs, u"collectLogsAndStats"_qs},
                 {u"error"_qs, QJsonObject{{u"code"_qs, 6}, {u"message"_qs, u"disk full"_qs}}}});
        QSignalSpy collected(m_flow.get(), &TroubleshootingFlow::logsCollected);
        m_flow->startLogsCollection();
        QTRY_COMPARE_WITH_TIMEOUT(collected.size(), 1, 10000);
        QCOMPARE(m_flow->popoverState(), PopoverTroubleshootingViewState::fail());
        QVERIFY(m_flow->failureReason()->description().contains(u"disk full"_qs));
    }

    // A daemon that does not answer: the close button stops the collection, and the answer that
    // comes after that changes nothing.
    void neverAnswersThenCancel()
    {
        // One reply is held back, so the collection stays open for as long as the test needs.
        control(u"control.holdReply"_qs, {{u"method"_qs, u"collectLogsAndStats"_qs}, {u"count"_qs, 1}});
        QSignalSpy collected(m_flow.get(), &TroubleshootingFlow::logsCollected);
        m_flow->startLogsCollection();
        // The request must have reached the simulator before the cancel, or there would be no held
        // reply to release later.
        QTRY_COMPARE(requestsOf(u"collectLogsAndStats"_qs), 1);
        m_flow->cancelled(m_localizer.text(9));
        QTRY_COMPARE(requestsOf(u"stopCollectLogsAndStats"_qs), 1);
        const QJsonObject released =
            m_sim->control().call(u"control.releaseReplies"_qs, {{u"method"_qs, u"collectLogsAndStats"_qs}});
        // A count of 1 proves that the late answer was really sent. Without it, the silence
        // checked below could simply mean that no answer came.
        QCOMPARE(released.value(QLatin1String("result")).toObject().value(QLatin1String("released")).toInt(),
                 1);
        // Gives the released answer time to arrive. Checking for zero signals straight away would
        // prove nothing.
        roundTrip();
        QCOMPARE(collected.size(), 0);
        QVERIFY(m_revealed.isEmpty());
    }

    // The logs folder is a symbolic link: nothing is asked of the daemon.
    void linkedFolderIsNeverSent()
    {
        QTemporaryDir elsewhere;
        // init removed the documents folder, so it has to exist again before a link can be made
        // inside it.
        QVERIFY(QDir().mkpath(documents()));
        QVERIFY(QFile::link(elsewhere.path(), logsFolder()));
        m_flow->startLogsCollection();
        // The refusal is there as soon as the call returns, with no waiting for the daemon.
        QCOMPARE(m_flow->popoverState(), PopoverTroubleshootingViewState::fail());
        // A request sent by mistake would have been recorded by the time this later one is
        // answered, so the count of zero below means something.
        roundTrip();
        QCOMPARE(requestsOf(u"collectLogsAndStats"_qs), 0);
        // The target of the link must be untouched: nothing may be written through it.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // The folder is revealed through the file manager's D-Bus interface when one answers.
    void revealsThroughTheFileManager()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no session bus");
        FakeFileManager manager;
        // The object is registered before the service name, so whoever finds the name also finds
        // something that answers.
        QVERIFY(bus.registerObject(u"/org/freedesktop/FileManager1"_qs, &manager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(u"org.freedesktop.FileManager1"_qs));
        QVERIFY(QDir().mkpath(logsFolder()));
        QVERIFY(LocalLogsFolder::revealInFileManager(logsFolder()));
        // The folder is expected as an encoded file URI, in which "Tessel Vyse Logs" becomes
        // "Tessel%20Vyse%20Logs".
        QCOMPARE(manager.shown, QStringList{QUrl::fromLocalFile(logsFolder()).toString(QUrl::FullyEncoded)});
        // The name is given up before the object, so no caller can find the name without its
        // object.
        bus.unregisterService(u"org.freedesktop.FileManager1"_qs);
        bus.unregisterObject(u"/org/freedesktop/FileManager1"_qs);
    }
};

QTEST_MAIN(TestSupportSim)
#include "test_support_sim.moc"
