// The troubleshooting popover's flow, its buttons by state, and the logs folder checks.

#include "platform/localization/Localizer.h"
#include "support/TestEnvironment.h"
#include "SupportDoubles.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/support/PopoverTroubleshootingView.h"
#include "ui/support/TroubleshootingFlow.h"
#include "ui/support/TroubleshootingPopover.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using State = PopoverTroubleshootingViewState;
using Look = TroubleshootingButtons::CancelLook;

// Checks the collection of support logs, from single state values up to a popover shown over a
// real window. Table tests fix the buttons, widths and analytics types for each state. The flow
// tests use FakeSupportActions and FakeLogsFolder in place of the daemon and the disk: a start
// records the folder asked for, the test then hands in the answer itself, and the new state
// arrives through the event loop, which is why QTRY macros follow an answer. The folder tests run
// LocalLogsFolder on real temporary directories. Each flow test builds its own fakes, so their
// counts start afresh, while the environment and the localizer are shared by the whole run.
Q_DECLARE_METATYPE(PopoverTroubleshootingViewState)
Q_DECLARE_METATYPE(TroubleshootingButtons::CancelLook)

class TestSupportTroubleshooting : public QObject
{
    Q_OBJECT

private:
    // Declared before the localizer, so it is built first and destroyed last. Qt Test runs the
    // slots on one object, so both members live across all tests.
    TestEnvironment m_environment;
    // Expected texts are read from this same localizer by key number, so the tests check which key
    // is used and not the wording behind it.
    linguaset::Localizer m_localizer;

    // Builds an error with only its message set; failureThenCancel reads that message back through
    // description() and the errorCode parameter.
    static ZQError error(const QString &message)
    {
        ZQError e;
        e.message = message;
        return e;
    }

private Q_SLOTS:
    // Qt Test calls this before buttonsByState and then runs that test once per row. The flag
    // matters only for progress and success; start and fail expect the same buttons with it on or
    // off.
    void buttonsByState_data()
    {
        // A column of a custom type needs the Q_DECLARE_METATYPE lines above, since the rows are
        // stored and fetched by meta type.
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("localLogs");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("confirmIsClose");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<Look>("cancelLook");
        QTest::addColumn<bool>("loader");
        QTest::addColumn<int>("width");
        // Makes four rows, such as "start flag on" and "fail flag off", to show that the flag does
        // not change these two states.
        for (bool flag : {true, false}) {
            const QByteArray f = flag ? " flag on" : " flag off";
            QTest::newRow(QByteArray("start" + f).constData())
                << State::start() << flag << true << false << true << Look::cancel << false << 76;
            QTest::newRow(QByteArray("fail" + f).constData())
                << State::fail() << flag << false << false << true << Look::close << false << 76;
        }
        // With the flag on, a running collection offers no button at all, only the loader. The
        // cancel look is still compared, although that button is hidden.
        QTest::newRow("progress flag on")
            << State::progress() << true << false << false << false << Look::close << true << 0;
        QTest::newRow("progress flag off")
            << State::progress() << false << false << false << true << Look::close << true << 0;
        // The one state with both buttons: confirm becomes Close, and the cancel button turns into
        // the one that opens the folder. With the flag off there is no folder to open, so a single
        // cancel button reading Close remains.
        QTest::newRow("success flag on")
            << State::success(u"done"_qs) << true << true << true << true << Look::openFolder << false << 76;
        QTest::newRow("success flag off")
            << State::success(u"done"_qs) << false << false << false << true << Look::close << false << 76;
    }

    void buttonsByState()
    {
        QFETCH(State, state);
        QFETCH(bool, localLogs);
        const TroubleshootingButtons b = TroubleshootingButtons::forState(state, localLogs);
        // QTEST compares the value with the current row's column of that name, so these strings
        // must match the names given to addColumn.
        QTEST(b.confirmVisible, "confirm");
        QTEST(b.confirmIsClose, "confirmIsClose");
        QTEST(b.cancelVisible, "cancel");
        QTEST(b.cancelLook, "cancelLook");
        QTEST(b.loaderVisible, "loader");
        QTEST(TroubleshootingTexts::widthConstant(state), "width");

        // The panel shows exactly that.
        PopoverTroubleshootingView panel(m_localizer, u"help@acme.example"_qs);
        panel.configure(state, localLogs);
        // The panel itself is not shown here, so isVisible() would be false for both buttons.
        // isVisibleTo() asks whether a button would show if the panel did.
        QCOMPARE(panel.confirmButton()->isVisibleTo(&panel), b.confirmVisible);
        QCOMPARE(panel.cancelButton()->isVisibleTo(&panel), b.cancelVisible);
        // Key 100 is the Cancel look, 9 is Close and 342 is open folder. A new look would fall
        // into the last branch, so extend this chain along with the enum.
        const QString cancelTitle = b.cancelLook == Look::cancel  ? m_localizer.text(100)
                                    : b.cancelLook == Look::close ? m_localizer.text(9)
                                                                  : m_localizer.text(342);
        QCOMPARE(panel.cancelButton()->text(), cancelTitle);
        QCOMPARE(panel.warningTitleField()->text(), TroubleshootingTexts::title(state, m_localizer));
    }

    // Progress and fail share type 62, so an event's type alone does not tell them apart;
    // failureThenCancel shows the errorCode parameter that a failure adds.
    void analyticsTypes_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("type");
        QTest::newRow("start") << State::start() << 61;
        QTest::newRow("progress") << State::progress() << 62;
        QTest::newRow("fail") << State::fail() << 62;
        QTest::newRow("success") << State::success(u"x"_qs) << 63;
    }

    void analyticsTypes()
    {
        QFETCH(State, state);
        QTEST(TroubleshootingFlow::analyticsType(state.kind), "type");
    }

    void texts()
    {
        // A success carries its own text, which the description returns unchanged. The help
        // address is left empty here because only the failure text is checked for it.
        QCOMPARE(
            TroubleshootingTexts::description(State::success(u"Logs collected to /x"_qs), {}, m_localizer),
            u"Logs collected to /x"_qs);
        QVERIFY(TroubleshootingTexts::description(State::fail(), u"help@acme.example"_qs, m_localizer)
                    .contains(u"help@acme.example"_qs));
        QCOMPARE(TroubleshootingTexts::confirmButtonTitle(State::start(), m_localizer),
                 m_localizer.text(263));
        // Equality covers the text as well as the kind: two successes with different texts differ.
        // The QCOMPARE checks on popoverState() below rely on this to tell one run's result from
        // another's.
        QVERIFY(State::success(u"a"_qs) != State::success(u"b"_qs));
        QVERIFY(State::fail() == State::fail());
    }

    // Opened from the support tab: start, then at once progress with the folder; the daemon's
    // answer moves it on; analytics 61 then 62.
    void startGoesToProgressAndSucceeds_data()
    {
        // The flag decides whether a folder goes with the request: on sends the prepared path, off
        // sends nullopt.
        QTest::addColumn<bool>("localLogs");
        QTest::newRow("flag on") << true;
        QTest::newRow("flag off") << false;
    }

    void startGoesToProgressAndSucceeds()
    {
        QFETCH(bool, localLogs);
        FakeSupportActions actions;
        actions.localLogs = localLogs;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        QSignalSpy collected(&flow, &TroubleshootingFlow::logsCollected);

        flow.startLogsCollection();
        // Plain QCOMPARE and no waiting: the move to progress, the request and the event must all
        // have happened by the time startLogsCollection() returns.
        QCOMPARE(flow.popoverState(), State::progress());
        QCOMPARE(actions.collectFolders.size(), 1);
        QCOMPARE(actions.collectFolders.first(), localLogs ? folder.path : std::nullopt);
        QCOMPARE(actions.events.size(), 1);
        // Opening and starting leave one event, of progress type 62, whose label has the form
        // "text 257 => " with nothing after the arrow, as no button was pressed.
        QCOMPARE(actions.events.first().type, 62);
        QCOMPARE(actions.events.first().category, 0);
        QCOMPARE(actions.events.first().triggeredBy->text, m_localizer.text(257) + u" => "_qs);

        // Started again while collecting: nothing new.
        flow.startLogsCollection();
        // Confirming during progress must not send a second request either; the count of folders
        // stays 1 after both calls.
        flow.confirmed(m_localizer.text(264));
        QCOMPARE(actions.collectFolders.size(), 1);

        actions.answer(SupportActions::CollectionResult(u"Logs collected to /tmp/x"_qs));
        // The answer reaches the flow through the event loop, so this waits for the signal before
        // the state is read.
        QTRY_COMPARE(collected.size(), 1);
        QCOMPARE(flow.popoverState(), State::success(u"Logs collected to /tmp/x"_qs));
        // True with the flag on or off: this follows the success state and not the flag. Whether a
        // folder is really revealed also depends on the flag, as the "flag off close" row of
        // successButtons shows.
        QVERIFY(flow.shouldOpenLogsFolderUponCancelTap());
        QVERIFY(folder.revealed.isEmpty()); // only through its button
        // The application's own logs go beside the daemon's, in the folder the user gets.
        QCOMPARE(folder.withApplicationLogs, localLogs ? QStringList{*folder.path} : QStringList());
    }

    // Success with the flag on: the open-folder button reveals the folder and closes; Close only closes.
    void successButtons_data()
    {
        // True in openFolder means the cancel button is pressed, whatever its look. In the "flag
        // off close" row that button reads Close (key 9) and goes through cancelled(), yet reveals
        // nothing.
        QTest::addColumn<bool>("openFolder");
        QTest::addColumn<bool>("localLogs");
        QTest::addColumn<int>("revealed");
        QTest::newRow("open folder") << true << true << 1;
        QTest::newRow("close") << false << true << 0;
        QTest::newRow("flag off close") << true << false << 0;
    }

    void successButtons()
    {
        QFETCH(bool, openFolder);
        QFETCH(bool, localLogs);
        FakeSupportActions actions;
        actions.localLogs = localLogs;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        QSignalSpy dismissed(&flow, &TroubleshootingFlow::dismissRequested);
        flow.startLogsCollection();
        actions.answer(SupportActions::CollectionResult(u"ok"_qs));
        // The state is optional, so its presence is tested before kind is read.
        QTRY_VERIFY(flow.popoverState() && flow.popoverState()->kind == State::Case::success);
        // Drops the event of the start, so that the first event below is the one from the button.
        actions.events.clear();
        if (openFolder)
            flow.cancelled(m_localizer.text(localLogs ? 342 : 9));
        else
            flow.confirmed(m_localizer.text(9));
        QTEST(int(folder.revealed.size()), "revealed");
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(actions.events.size(), 1);
        QCOMPARE(actions.events.first().type, 63);
        // The label joins the state's text and the pressed button's title: "258 => 342" for the
        // open folder row and "258 => 9" for the other two.
        QCOMPARE(actions.events.first().triggeredBy->text,
                 m_localizer.text(258) + u" => "_qs + m_localizer.text(openFolder && localLogs ? 342 : 9));
        // Closing after a success also asks the daemon to stop, even though the collection has
        // ended.
        QVERIFY(actions.stops >= 1);
    }

    // A failure keeps its error for the analytics of the later cancel; an empty label reads "x".
    void failureThenCancel()
    {
        FakeSupportActions actions;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        flow.startLogsCollection();
        // The folder was prepared before this failure, yet nothing is revealed and no application
        // logs are copied, as the last two checks show; both belong to a success.
        actions.answer(SupportActions::CollectionResult(error(u"disk full"_qs)));
        QTRY_COMPARE(flow.popoverState(), State::fail());
        QCOMPARE(flow.failureReason()->description(), u"disk full"_qs);
        actions.events.clear();
        flow.cancelled(QString());
        QCOMPARE(actions.events.size(), 1);
        const AnalyticsEvent &event = actions.events.first();
        QCOMPARE(event.type, 62);
        QCOMPARE(event.parameters.value(AnalyticsParameter::errorCode).toString(), u"disk full"_qs);
        // The empty button title is replaced by "x", so the label after the arrow is not blank.
        QCOMPARE(event.triggeredBy->text, m_localizer.text(259) + u" => x"_qs);
        QVERIFY(folder.revealed.isEmpty());
        QVERIFY(folder.withApplicationLogs.isEmpty());
    }

    void confirmWithoutStateOnlyCloses()
    {
        FakeSupportActions actions;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        QSignalSpy dismissed(&flow, &TroubleshootingFlow::dismissRequested);
        // Nothing was started, so popoverState() is still absent when the button is pressed.
        flow.confirmed(std::nullopt); // absent state: stop and dismiss, no analytics
        QCOMPARE(actions.events.size(), 0);
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(actions.stops, 1);
    }

    // The mend: a result that comes after cancel changes nothing, and the popover can start
    // again; a click on the popover's background only hides it, and the run goes on to its result.
    void lateResultAfterCancelOrDismissal_data()
    {
        QTest::addColumn<bool>("viaBackgroundClick");
        QTest::newRow("cancel: the result is dropped") << false;
        QTest::newRow("background click: the run goes on") << true;
    }

    void lateResultAfterCancelOrDismissal()
    {
        QFETCH(bool, viaBackgroundClick);
        FakeSupportActions actions;
        // With the flag off a running collection has a Close button, which matches the title given
        // to cancelled() below.
        actions.localLogs = false;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        TroubleshootingPopover popover(flow, m_localizer, u"help@acme.example"_qs);
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy collected(&flow, &TroubleshootingFlow::logsCollected);
        QSignalSpy changed(&flow, &TroubleshootingFlow::stateChanged);
        QVERIFY(popover.present(&window));
        flow.startLogsCollection();
        if (viaBackgroundClick)
            QTest::mouseClick(popover.panel()->warningTitleField(), Qt::LeftButton);
        else
            flow.cancelled(m_localizer.text(9));
        QTRY_VERIFY(!popover.isPresented());
        // This separates the two ways out: cancel sends one stop and ends the run, while the click
        // sends none and leaves isRunning() true.
        QCOMPARE(actions.stops, viaBackgroundClick ? 0 : 1);
        // Taken after the popover has gone, so changes made by the cancel itself are not counted
        // against the late answer.
        const int changes = changed.size();
        const auto stateAfter = flow.popoverState();
        QCOMPARE(flow.isRunning(), viaBackgroundClick);
        actions.answer(SupportActions::CollectionResult(u"late"_qs));
        // Lets a queued delivery run before the checks. On the cancel path nothing is expected to
        // happen, so there is no condition to wait for with QTRY.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        if (viaBackgroundClick) {
            QCOMPARE(collected.size(), 1);
            QCOMPARE(flow.popoverState(), State::success(u"late"_qs));
            // The hidden popover's panel still follows the flow, so the right text is in place
            // when it is presented again.
            QCOMPARE(popover.panel()->warningDescriptionField()->text(), u"late"_qs);
            QVERIFY(flow.shouldOpenLogsFolderUponCancelTap());
        } else {
            QCOMPARE(collected.size(), 0);
            QCOMPARE(changed.size(), changes);
            QCOMPARE(flow.popoverState(), stateAfter);
            QVERIFY(!flow.shouldOpenLogsFolderUponCancelTap());
        }

        QVERIFY(popover.present(&window));
        // A new run must start from either end state. The signal count then reads 2 after the
        // click, where the late result counted, and 1 after the cancel, where it was dropped.
        flow.startLogsCollection();
        QCOMPARE(actions.collectFolders.size(), 2);
        actions.answer(SupportActions::CollectionResult(u"second"_qs));
        QTRY_COMPARE(collected.size(), viaBackgroundClick ? 2 : 1);
        QCOMPARE(flow.popoverState(), State::success(u"second"_qs));
    }

    // The mend: a logs folder that cannot be used is never sent to the daemon.
    void refusedFolderSendsNothing()
    {
        FakeSupportActions actions;
        FakeLogsFolder folder;
        // An empty path stands for a folder that could not be prepared. The flow must fail before
        // any request, so the state is checked without waiting and no answer is given.
        folder.path.reset();
        TroubleshootingFlow flow(actions, folder, m_localizer);
        flow.startLogsCollection();
        QVERIFY(actions.collectFolders.isEmpty());
        QCOMPARE(flow.popoverState(), State::fail());
        QVERIFY(flow.failureReason().has_value());
        QCOMPARE(actions.events.last().type, 62);
        QVERIFY(actions.events.last().parameters.contains(AnalyticsParameter::errorCode));
    }

    // The results may come on another thread.
    void resultFromAnotherThread()
    {
        FakeSupportActions actions;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        flow.startLogsCollection();
        // Takes the completion out of the fake so the test can call it from a thread of its own
        // choosing.
        auto completion = actions.pending.takeFirst();
        std::thread worker([completion] { completion(SupportActions::CollectionResult(u"threaded"_qs)); });
        // Ends the call before the wait below. A std::thread destroyed while still joinable
        // terminates the program. The state is then set once this thread's event loop runs.
        worker.join();
        QTRY_COMPARE(flow.popoverState(), State::success(u"threaded"_qs));
    }

    void logsFolderChecks_data()
    {
        // Each setup word is a branch of logsFolderChecks. "missing" and "none" have no branch
        // that prepares the disk: the first leaves the target absent, the second makes the
        // documents callback return nullopt.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("made when missing") << u"missing"_qs << true;
        QTest::newRow("existing directory") << u"directory"_qs << true;
        QTest::newRow("symbolic link") << u"link"_qs << false;
        QTest::newRow("a file") << u"file"_qs << false;
        QTest::newRow("cannot be made") << u"unwritable"_qs << false;
        QTest::newRow("no documents folder") << u"none"_qs << false;
    }

    void logsFolderChecks()
    {
        QFETCH(QString, setup);
        QTemporaryDir root;
        const QString documents = root.filePath(u"Documents"_qs);
        const QString target = documents + u"/Tessel Vyse Logs"_qs;
        QDir().mkpath(documents);
        if (setup == u"directory")
            QVERIFY(QDir().mkpath(target));
        else if (setup == u"link")
            QVERIFY(QFile::link(root.path(), target));
        else if (setup == u"file") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == u"unwritable") {
            // Documents is a file: nothing can be made below it, not even by root.
            QVERIFY(QDir(documents).removeRecursively());
            QFile file(documents);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        // The first callback supplies the documents folder when asked; prepare() must cope with it
        // having none.
        LocalLogsFolder folder(
            [&]() -> std::optional<QString> {
                if (setup == u"none")
                    return std::nullopt;
                return documents;
            },
            [](const QString &) { return true; });
        QString why;
        const std::optional<QString> path = folder.prepare(&why);
        QFETCH(bool, accepted);
        QCOMPARE(path.has_value(), accepted);
        if (accepted) {
            QCOMPARE(*path, target);
            // isDir() follows links and would accept a link to a directory, so isSymLink() is
            // checked as well.
            QVERIFY(QFileInfo(target).isDir() && !QFileInfo(target).isSymLink());
        } else {
            // A refusal must give its reason through the out parameter.
            QVERIFY(!why.isEmpty());
        }
    }

    // Only the regular files of the application's logs folder are copied, newest first within the
    // cap: a link is not followed, a FIFO never blocks the copy, a sub-folder stays out.
    void applicationLogsCopy()
    {
        QTemporaryDir root;
        const QString logs = root.filePath(u"logs"_qs);
        QVERIFY(QDir().mkpath(logs + u"/tool"_qs));
        // Writes a file and dates it ageSeconds back, since the copy picks files by modification
        // time. The first close flushes the bytes, so a later flush cannot renew the time. The
        // second open uses ReadWrite because setFileTime() needs an open file and WriteOnly would
        // truncate it.
        const auto write = [&](const QString &name, const QByteArray &bytes, int ageSeconds) {
            QFile file(logs + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        };
        // With a cap of 1000 the newest file takes 600 and the next 300, 900 in all. The third
        // would make 1200, so it stays out and the copy reports 2.
        write(u"ui.log"_qs, QByteArray(600, 'n'), 0);
        write(u"ui.1.log"_qs, QByteArray(300, 'o'), 60);
        write(u"ui.2.log"_qs, QByteArray(300, 'x'), 120); // over the cap
        write(u"tool/tool.log"_qs, "t", 0);
        QFile secret(root.filePath(u"secret"_qs));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        QVERIFY(QFile::link(secret.fileName(), logs + u"/linked.log"_qs));
        // Opening a FIFO for reading waits for a writer. None exists here, so a copy that opened
        // it would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(logs + u"/pipe.log"_qs).constData(), 0600), 0);

        const QString to = root.filePath(u"copy"_qs);
        QCOMPARE(LocalLogsFolder::copyLogFiles(logs, to, 1000), 2);
        // System and Hidden make the listing show links, pipes and dot files too, so a wrongly
        // copied entry cannot go unseen. The order is by name: "ui.1.log" sorts before "ui.log".
        QCOMPARE(QDir(to).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                 (QStringList{u"ui.1.log"_qs, u"ui.log"_qs}));
        QFile copied(to + u"/ui.log"_qs);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray(600, 'n'));
        // Neither the group nor others may read the new folder, since logs can hold private
        // details.
        QCOMPARE(int(QFileInfo(to).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
        // The folder is new: an existing one (or a link put in its place) is not written into.
        QCOMPARE(LocalLogsFolder::copyLogFiles(logs, to, 1000), -1);
    }

    void otherOwnerIsRefused()
    {
        QTemporaryDir root;
        // An empty string means accepted; any other text is the reason for refusal. Asking for the
        // user id plus one imitates a foreign owner without needing the rights to change
        // ownership.
        QCOMPARE(LocalLogsFolder::checkOwnedDirectory(root.path(), uint(::geteuid())), QString());
        QVERIFY(!LocalLogsFolder::checkOwnedDirectory(root.path(), uint(::geteuid()) + 1).isEmpty());
    }

    // The popover: shown over a window, its buttons drive the flow, Esc cancels.
    void popoverDrivesTheFlow()
    {
        FakeSupportActions actions;
        FakeLogsFolder folder;
        TroubleshootingFlow flow(actions, folder, m_localizer);
        TroubleshootingPopover popover(flow, m_localizer, u"help@acme.example"_qs);
        QWidget window;
        window.resize(600, 400);
        window.show();
        // The window must be on screen first, because the isVisible() checks below depend on shown
        // parents.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(popover.present(&window));
        QVERIFY(!popover.present(&window)); // already shown
        flow.startLogsCollection();
        QVERIFY(!popover.panel()->cancelButton()->isVisible()); // flag on: no button while collecting
        actions.answer(SupportActions::CollectionResult(u"Logs collected to /x"_qs));
        QTRY_VERIFY(popover.panel()->cancelButton()->isVisible());
        QCOMPARE(popover.panel()->warningDescriptionField()->text(), u"Logs collected to /x"_qs);
        // In the success state with the flag on this is the open folder button: it reveals the
        // folder, closes the popover and counts the first stop.
        QTest::mouseClick(popover.panel()->cancelButton(), Qt::LeftButton);
        QCOMPARE(folder.revealed, QStringList{*folder.path});
        QVERIFY(!popover.isPresented());

        QVERIFY(popover.present(&window));
        flow.startLogsCollection();
        // Esc works as cancel even while the flag hides the cancel button, and it brings the stops
        // to 2.
        QTest::keyClick(popover.dialog(), Qt::Key_Escape);
        QVERIFY(!popover.isPresented());
        QCOMPARE(actions.stops, 2);

        // A click on the panel's background only hides it: the run is not stopped, and its
        // answer still fills the panel (its presenter shows it again).
        QVERIFY(popover.present(&window));
        flow.startLogsCollection();
        // The point near the corner lies on the panel's own background, clear of its buttons.
        QTest::mouseClick(popover.panel(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!popover.isPresented());
        QCOMPARE(actions.stops, 2);
        // The run ended by Esc was not answered, so the last completion is taken to be sure that
        // the newest run gets this result.
        actions.pending.takeLast()(SupportActions::CollectionResult(u"Logs collected to /y"_qs));
        QTRY_COMPARE(flow.popoverState(), State::success(u"Logs collected to /y"_qs));
        QCOMPARE(popover.panel()->warningDescriptionField()->text(), u"Logs collected to /y"_qs);
        // Still the single entry from the first button press: a result that arrives while the
        // popover is hidden does not open the folder.
        QCOMPARE(folder.revealed, QStringList{*folder.path});
    }
};

QTEST_MAIN(TestSupportTroubleshooting)
#include "test_support_troubleshooting.moc"
