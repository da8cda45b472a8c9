/*
 * Checks how severityFromName() maps text to a Severity: letter case and surrounding spaces do not
 * matter, and an unknown name makes it return false.
 */
#include "platform/logging/Logger.h"

#include <QtTest>

using namespace logweave;

class TestLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void severityNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("severity");
        QTest::newRow("trace") << "trace" << true << int(Severity::Trace);
        QTest::newRow("upper") << "DEBUG" << true << int(Severity::Debug);
        QTest::newRow("warn") << "warn" << true << int(Severity::Warning);
        QTest::newRow("error") << " error " << true << int(Severity::Error);
        // The -1 is a filler: the severity is compared only for known names, as the output has no
        // promised value otherwise.
        QTest::newRow("unknown") << "loud" << false << -1;
    }
    void severityNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QFETCH(int, severity);
        Severity s = Severity::Info;
        QCOMPARE(severityFromName(name, &s), known);
        if (known)
            QCOMPARE(int(s), severity);
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
