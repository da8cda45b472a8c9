/*
 * Runs the screenshots program once without a display, then checks the pictures it left in a
 * temporary folder. The setup makes the pictures and asks the same program for its list of shots;
 * the test then loads the pair of files belonging to each listed name. The folder and the list are
 * shared between the two steps, and Qt Test calls initTestCase() first, so both are filled before
 * the check.
 */
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Under the test's own CTest limit (600 s); the sanitized two-core run takes about 200 s.
constexpr int kLimitMs = 540000;

// A picture's base name, without its @1x.png or @2x.png ending, and whether it may be one plain
// colour.
struct Listed
{
    QString name;
    bool standIn = false;
};

// The tool's own list of shots.
QList<Listed> listShots()
{
    QProcess tool;
    tool.start(QStringLiteral(SCREENSHOTS_BINARY), {QStringLiteral("--list")});
    // A failed or slow run gives an empty list, which initTestCase() treats as a failure.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    QList<Listed> shots;
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty())
            shots.append({words.first(), words.value(1) == QLatin1String("stand-in")});
    }
    return shots;
}

// Compares the pixels with the top left one and stops at the first difference. An image without
// pixels counts as plain.
bool isOnePlainColour(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (argb.pixel(x, y) != argb.pixel(0, 0))
                return false;
        }
    }
    return true;
}

} // namespace

// tools/screenshots' program against the stand-in daemon, with no display: one picture per
// window and state at scale 1 and 2, the second twice the size, none blank but the stand-ins.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_out.isValid());
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(SCREENSHOTS_BINARY), {m_out.path()});
        const bool ended = tool.waitForFinished(kLimitMs);
        // The lines that are not written pictures: what went wrong, where the logs are.
        QByteArrayList said;
        for (const QByteArray &line : tool.readAll().split('\n')) {
            if (!line.contains(".png "))
                said.append(line);
        }
        const QByteArray output = said.join('\n');
        // An exit code means something only after a normal exit, so a timeout and a crash are
        // ruled out before it is read.
        QVERIFY2(ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
                 output.constData());
        m_shots = listShots();
        QVERIFY(!m_shots.isEmpty());
    }

    void eachShotAtBothScales()
    {
        const QDir out(m_out.path());
        for (const Listed &shot : std::as_const(m_shots)) {
            const QImage one(out.filePath(shot.name + QStringLiteral("@1x.png")));
            const QImage two(out.filePath(shot.name + QStringLiteral("@2x.png")));
            QVERIFY2(!one.isNull() && !two.isNull(), qPrintable(shot.name));
            QVERIFY2(two.size() == one.size() * 2,
                     qPrintable(QStringLiteral("%1: %2x%3 at scale 1, %4x%5 at scale 2")
                                    .arg(shot.name)
                                    .arg(one.width())
                                    .arg(one.height())
                                    .arg(two.width())
                                    .arg(two.height())));
            if (!shot.standIn) {
                QVERIFY2(!isOnePlainColour(one), qPrintable(shot.name));
                QVERIFY2(!isOnePlainColour(two), qPrintable(shot.name));
            }
        }
        // Nothing but the listed pictures.
        QCOMPARE(out.entryList(QDir::Files).size(), m_shots.size() * 2);
    }

private:
    QTemporaryDir m_out;
    QList<Listed> m_shots;
};

// Loading QImage files and running a process need no GUI application, so a core application is
// enough here.
QTEST_GUILESS_MAIN(TestScreenshots)
#include "test_screenshots.moc"
