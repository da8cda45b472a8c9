/*
 * Checks how ExceptionHandler logs, counts and reports exceptions that nobody caught. Most tests
 * use a handler of their own and throw inside wrapMainProcessing(); one goes through the shared
 * handler and the event delivery of the guarded application, and one watches a separate process
 * end. Each handled exception writes three log lines: the name, the call stack and the details.
 */
#include "app/ExceptionHandler.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty slot or menu action would.
class ThrowingObject : public QObject
{
protected:
    // Throws only for the plain User event, so that other events sent to the object are handled as
    // usual.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::logic_error("thrown in the event loop");
        return QObject::event(event);
    }
};

// Not derived from std::exception, so it has no message to show and the details line is expected
// to be empty.
struct Custom
{
};

} // namespace

class TestExceptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheFirstTenAreHandled();
    void mainProcessingIsAbandoned();
    void namesAndDetails_data();
    void namesAndDetails();
    void eventLoopExceptionsTakeTheSamePath();
    void terminateIsHandledBeforeTheProcessEnds();
};

void TestExceptions::onlyTheFirstTenAreHandled()
{
    QStringList lines;
    QStringList reports;
    ExceptionHandler handler([&lines](const QString &line) { lines << line; });
    handler.initUncaughtExceptionsHandling(
        [&reports](const QString &stack, const QString &name) { reports << name + u'|' + stack; });
    // Eleven exceptions pass a limit of ten: the count reaches 11, but there are 10 reports and 10
    // x 3 = 30 lines. Index 2 holds the details of the first and index 29 those of the tenth,
    // while "11" appears nowhere.
    for (int i = 1; i <= 11; ++i)
        handler.wrapMainProcessing([i] { throw std::runtime_error(std::to_string(i)); });

    QCOMPARE(handler.handledCount(), 11);
    QCOMPARE(reports.size(), 10);
    QCOMPARE(lines.size(), 30);
    QCOMPARE(lines.at(0), QStringLiteral("Uncaught exception intercepted: std::runtime_error"));
    QCOMPARE(lines.at(2), QStringLiteral("1"));
    QCOMPARE(lines.at(29), QStringLiteral("10"));
    QVERIFY(!lines.contains(QStringLiteral("11")));
    // The call stack is joined with the fixed separator.
    QVERIFY(lines.at(1).contains(ExceptionHandler::stackSeparator));
    QVERIFY(reports.first().startsWith(QStringLiteral("std::runtime_error|")));
}

void TestExceptions::mainProcessingIsAbandoned()
{
    ExceptionHandler handler([](const QString &) {});
    QStringList steps;
    const bool finished = handler.wrapMainProcessing([&steps] {
        steps << QStringLiteral("before");
        throw std::runtime_error("stop");
        steps << QStringLiteral("after");
    });
    // The return value tells whether the work ran to its end. After an exception the same handler
    // can be used again, and a clean run leaves the count at 1.
    QVERIFY(!finished);
    QCOMPARE(steps, QStringList{QStringLiteral("before")});
    QVERIFY(handler.wrapMainProcessing([&steps] { steps << QStringLiteral("clean"); }));
    QCOMPARE(handler.handledCount(), 1);
}

void TestExceptions::namesAndDetails_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("details");
    QTest::newRow("standard") << 0 << QStringLiteral("std::out_of_range") << QStringLiteral("index");
    QTest::newRow("own type") << 1 << QStringLiteral("(anonymous namespace)::Custom") << QString();
    QTest::newRow("int") << 2 << QStringLiteral("int") << QString();
}

void TestExceptions::namesAndDetails()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, details);
    QStringList lines;
    ExceptionHandler handler([&lines](const QString &line) { lines << line; });
    // The three kinds cover a standard exception with a message, a class without one and a plain
    // int, which has no class at all.
    handler.wrapMainProcessing([kind] {
        if (kind == 0)
            throw std::out_of_range("index");
        if (kind == 1)
            throw Custom{};
        throw 7;
    });
    QCOMPARE(lines.value(0), QStringLiteral("Uncaught exception intercepted: ") + name);
    // Uses value() rather than at(), so a missing line gives an empty string instead of an index
    // error.
    QCOMPARE(lines.value(2), details);
}

void TestExceptions::eventLoopExceptionsTakeTheSamePath()
{
    QStringList lines;
    // The shared handler is used because the application created in main() passes exceptions from
    // event delivery to it.
    ExceptionHandler::shared().setLogSink([&lines](const QString &line) { lines << line; });
    int reported = 0;
    ExceptionHandler::shared().initUncaughtExceptionsHandling(
        [&reported](const QString &, const QString &) { ++reported; });
    ThrowingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Delivers the posted event right here, without a running event loop. postEvent() took
    // ownership of the event, which is why it was created with new.
    QCoreApplication::sendPostedEvents(&object);
    QCOMPARE(reported, 1);
    QCOMPARE(lines.value(0), QStringLiteral("Uncaught exception intercepted: std::logic_error"));
    // The shared handler outlives this function, and both callbacks refer to local variables, so
    // they have to be replaced before returning.
    ExceptionHandler::shared().initUncaughtExceptionsHandling({});
    ExceptionHandler::shared().setLogSink([](const QString &) {});
}

void TestExceptions::terminateIsHandledBeforeTheProcessEnds()
{
    // Termination would take the test itself down, so a helper program does it. It has to end as a
    // crash, with the log lines and the report already on its standard output.
    QProcess peer;
    peer.start(qEnvironmentVariable("APP_TEST_PEER"), {QStringLiteral("terminate")});
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitStatus(), QProcess::CrashExit);
    const QString output = QString::fromUtf8(peer.readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("Uncaught exception intercepted: std::runtime_error")),
             qPrintable(output));
    QVERIFY(output.contains(QStringLiteral("peer failure")));
    QVERIFY(output.contains(QStringLiteral("reported std::runtime_error")));
}

// Written out instead of using a Qt Test macro because the application object has to be the
// guarded one. It must exist before the tests post events.
int main(int argc, char **argv)
{
    ExceptionGuardedApplication<QCoreApplication> app(argc, argv);
    TestExceptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_exceptions.moc"
