#include <QProcess>
#include <QtTest>

namespace {

// What the dynamic loader maps for a program.
QString librariesOf(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        return {};
    return QString::fromUtf8(ldd.readAllStandardOutput());
}

} // namespace

// The command-line program loads no GUI library, and the program users start (which only picks
// the tray or the command-line program) loads no Qt library at all: a plain start then loads the
// tray's libraries once.
class TestCliLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_cli = librariesOf(QStringLiteral(VIVIREDAVAR_CLI_BINARY));
        QVERIFY(m_cli.contains(QLatin1String("libQt6Core")));
        m_launcher = librariesOf(QStringLiteral(VIVIREDAVAR_LAUNCHER_BINARY));
        QVERIFY(m_launcher.contains(QLatin1String("libc.so")));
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
        QVERIFY2(!m_cli.contains(library), qPrintable(m_cli));
    }

    void launcherLoadsNoQt_data()
    {
        QTest::addColumn<QString>("library");
        for (const char *name : {"libQt6", "libicu", "libglib", "libspdlog"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void launcherLoadsNoQt()
    {
        QFETCH(QString, library);
        QVERIFY2(!m_launcher.contains(library), qPrintable(m_launcher));
    }

private:
    QString m_cli;
    QString m_launcher;
};

QTEST_GUILESS_MAIN(TestCliLibraries)
#include "test_cli_libraries.moc"
