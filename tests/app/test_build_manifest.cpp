#include "shared/InstallManifest.h"

#include <QFileInfo>
#include <QtTest>

// The install manifest the build writes beside its programs names the installation guide the build
// was configured with, and none when it was configured without one.
class TestBuildManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesTheConfiguredGuideOnly()
    {
        const QString folder = QFileInfo(QStringLiteral(VIVIREDAVAR_BINARY)).absolutePath();
        QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(InstallManifest::fileName)));
        const InstallManifest manifest = InstallManifest::read(folder);
        QVERIFY(manifest.applicationID.has_value());
        const QString configured = QStringLiteral(CONFIGURED_INSTALL_GUIDE).trimmed();
        if (configured.isEmpty())
            QCOMPARE(manifest.installGuideAddress, std::nullopt);
        else
            QCOMPARE(manifest.installGuideAddress, std::optional<QString>(configured));
    }
};

QTEST_GUILESS_MAIN(TestBuildManifest)
#include "test_build_manifest.moc"
