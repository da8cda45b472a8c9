#include <QProcess>
#include <QtTest>

// The command-line program loads no GUI library: what the dynamic loader maps for it.
class TestCliLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QStringLiteral(VIVIREDAVAR_BINARY)});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        m_libraries = QString::fromUtf8(ldd.readAllStandardOutput());
        QVERIFY(m_libraries.contains(QLatin1String("libQt6Core")));
    }

    void noGuiLibrary_data()
    {
        QTest::addColumn<QString>("library");
        for (const char *name : {"libQt6Widgets", "libQt6Gui", "libQt6Svg", "librlottie", "libsecret",
                                 "libX11", "libxcb", "libQt6NetworkAuth", "libGL", "libEGL",
                                 // the desktop's services (notifications, idle time, sessions)
                                 "libQt6DBus"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void noGuiLibrary()
    {
        QFETCH(QString, library);
        QVERIFY2(!m_libraries.contains(library), qPrintable(m_libraries));
    }

private:
    QString m_libraries;
};

QTEST_GUILESS_MAIN(TestCliLibraries)
#include "test_cli_libraries.moc"
