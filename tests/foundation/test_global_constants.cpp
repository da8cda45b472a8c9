/*
 * Checks the fixed product strings and how InstallManifest::read() turns a JSON file in a folder
 * into an application id, a guide address and a list of helpers. The manifest cases write real
 * files into a temporary home, because an entry is kept or dropped by what is found on disk. One
 * case mixes good and bad entries; the table covers manifests that yield nothing at all.
 */
#include "BuildInfo.h"
#include "shared/GlobalConstants.h"
#include "shared/InstallManifest.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// Writes a file and sets its owner permissions, replacing whatever the umask gave. The executable
// flag matters because the manifest reader drops helpers that cannot be run.
void writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}
} // namespace

class TestGlobalConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedValues();
    void manifestHelpers();
    void manifestMissingOrMalformed_data();
    void manifestMissingOrMalformed();
};

void TestGlobalConstants::fixedValues()
{
    QCOMPARE(GlobalConstants::appProductName(), QStringLiteral("Orvel Quade Vyse"));
    // The two names may come from different functions but must stay identical.
    QCOMPARE(GlobalConstants::productDisplayName(), GlobalConstants::appProductName());
    QCOMPARE(GlobalConstants::appVersion(), QString::fromLatin1(BuildInfo::version));
    QVERIFY(!GlobalConstants::appVersion().isEmpty());
    QVERIFY(!GlobalConstants::appBuildNumber().isEmpty());
    QCOMPARE(GlobalConstants::appBundleID(), QStringLiteral("com.orvelQuadeVyse.app"));
    // The test executable has no manifest beside it; reading twice gives the same answer.
    QCOMPARE(GlobalConstants::helperExecutableBundleIDs(), GlobalConstants::helperExecutableBundleIDs());
}

// Of eight entries only two survive. Dropped are the file without execute permission, the missing
// file, the main executable itself, the entries with an empty or absent id, and the plain string
// that is not an object.
void TestGlobalConstants::manifestHelpers()
{
    TestEnvironment environment;
    const QDir dir(environment.home());
    // mkpath() creates the missing parents too, so bin exists for the files written next.
    dir.mkpath(QStringLiteral("bin/libexec"));
    const QString folder = dir.filePath(QStringLiteral("bin"));
    writeFile(folder + QStringLiteral("/viviredavar"), "main", true);
    writeFile(folder + QStringLiteral("/libexec/helper"), "helper", true);
    writeFile(folder + QStringLiteral("/not-executable"), "data", false);
    writeFile(dir.filePath(QStringLiteral("outside")), "outside", true);
    writeFile(folder + u'/' + QLatin1String(InstallManifest::fileName), R"({
        "applicationID": "com.orvelQuadeVyse.app",
        "installGuideAddress": " https://guides.example.test/install-agent ",
        "helpers": [
            {"applicationID": "com.orvelQuadeVyse.helper", "path": "libexec/helper"},
            {"applicationID": "com.orvelQuadeVyse.data", "path": "not-executable"},
            {"applicationID": "com.orvelQuadeVyse.missing", "path": "missing"},
            {"applicationID": "com.orvelQuadeVyse.self", "path": "viviredavar"},
            {"applicationID": "", "path": "libexec/helper"},
            {"path": "libexec/helper"},
            "junk",
            {"applicationID": "com.orvelQuadeVyse.outside", "path": "../outside"}
        ]})",
              false);

    // The second argument names the main executable, which is then left out of the helpers.
    const InstallManifest manifest = InstallManifest::read(folder, folder + QStringLiteral("/viviredavar"));
    QCOMPARE(manifest.applicationID, std::optional<QString>(QStringLiteral("com.orvelQuadeVyse.app")));
    // A helper inside the folder is given relative to it with a leading slash. One outside,
    // reached through "..", gets its canonical absolute path.
    const QList<HelperExecutable> expected{
        {QStringLiteral("com.orvelQuadeVyse.helper"), QStringLiteral("/libexec/helper")},
        {QStringLiteral("com.orvelQuadeVyse.outside"),
         QFileInfo(dir.filePath(QStringLiteral("outside"))).canonicalFilePath()},
    };
    QCOMPARE(manifest.helpers, expected);
    // The address in the manifest has a space on either side, which must be trimmed.
    QCOMPARE(manifest.installGuideAddress,
             std::optional<QString>(QStringLiteral("https://guides.example.test/install-agent")));

    // Without naming the main executable it is a helper like any other.
    const InstallManifest withSelf = InstallManifest::read(folder);
    // The order of the manifest is kept: helper, main executable, outside. The main executable
    // therefore sits at index 1.
    QCOMPARE(withSelf.helpers.size(), 3);
    QCOMPARE(withSelf.helpers.at(1).bundleRelativePath, QStringLiteral("/viviredavar"));
}

// Every row must end in the same empty result, whether the file is absent, unreadable as JSON, or
// has values of the wrong type.
void TestGlobalConstants::manifestMissingOrMalformed_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not json") << QByteArray("{ helpers: ");
    QTest::newRow("array") << QByteArray("[]");
    // The id is a number and the helpers are an object instead of an array; neither is converted.
    QTest::newRow("no id, no helpers") << QByteArray("{\"applicationID\": 7, \"helpers\": {}}");
    QTest::newRow("guide not a text") << QByteArray("{\"installGuideAddress\": 7}");
    // Two spaces trim down to nothing, which counts as no address.
    QTest::newRow("guide blank") << QByteArray("{\"installGuideAddress\": \"  \"}");
}

// read() has no error result: a bad manifest looks the same as a missing one, with empty optionals
// and no helpers.
void TestGlobalConstants::manifestMissingOrMalformed()
{
    QFETCH(QByteArray, content);
    TestEnvironment environment;
    if (!content.isEmpty())
        writeFile(environment.path(QLatin1String(InstallManifest::fileName)), content, false);
    const InstallManifest manifest = InstallManifest::read(environment.home());
    QCOMPARE(manifest.applicationID, std::nullopt);
    QVERIFY(manifest.helpers.isEmpty());
    QCOMPARE(manifest.installGuideAddress, std::nullopt);
}

QTEST_GUILESS_MAIN(TestGlobalConstants)
#include "test_global_constants.moc"
