/*
 * Runs TrayLaunchOptions against two recording fakes, one for the authentication UI and one for
 * the performer that applies MTU and environment. Both append to the same journal, so a test can
 * check the order of calls across them, above all that a sign-out comes before the switch to
 * another environment. Each row gives the launch words, the environment used last and the exact
 * journal expected. Some of the log lines are checked as well.
 */
#include "app/LaunchEnvironment.h"
#include "app/TrayLaunchOptions.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"
#include "services/launchoptions/CLIExternalPerformerProtocol.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Journal = std::shared_ptr<QStringList>;

// The authentication UI service as the launch options reach it.
class RecordingAuthService : public AuthServiceUIProtocol
{
public:
    // The journal is shared and not copied: the test and the other fake hold the same list.
    explicit RecordingAuthService(Journal journal) : m_journal(std::move(journal)) {}
    void performLogout(UILogoutReason reason) override
    {
        // Any reason other than a user's own sign-out gets a different text, so a wrong reason
        // fails the comparison.
        m_journal->append(reason == UILogoutReason::userInitiated
                              ? QStringLiteral("auth.logout(userInitiated)")
                              : QStringLiteral("auth.logout(other)"));
    }
    void stopTenantAwareness() override { m_journal->append(QStringLiteral("auth.stopTenantAwareness")); }

private:
    Journal m_journal;
};

// Answers with a fixed recent environment and writes down what it is told to apply. A setup does
// not change the recent environment, so the answer stays the same for the whole row.
class RecordingPerformer : public CLIExternalPerformerProtocol
{
public:
    RecordingPerformer(Journal journal, std::optional<XQEnvironment> recent)
        : m_journal(std::move(journal)), m_recent(std::move(recent))
    {
    }
    std::optional<XQEnvironment> recentEnvironment() const override { return m_recent; }
    void setCustomMTU(const QString &mtu) override
    {
        m_journal->append(QStringLiteral("link.mtu(") + mtu + u')');
    }
    void setup(const ZQEndpointConfig &config) override
    {
        // Only the environment's description is recorded; other parts of the configuration are not
        // compared.
        m_journal->append(QStringLiteral("link.setup(") + config.environment.description() + u')');
    }

private:
    Journal m_journal;
    std::optional<XQEnvironment> m_recent;
};

} // namespace

// Lets the optional environment be used as a column type in the data table, including the empty
// value.
Q_DECLARE_METATYPE(std::optional<XQEnvironment>)

// The tray's launch options go through the core's applier (the tray links no command line), and
// a sign-out they ask for goes through the authentication UI service.
class TestLaunchOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliedThroughTheApplier_data()
    {
        const QString prod = ZQEndpointConfig::prodConfig().environment.description();
        const QString staging = ZQEndpointConfig::stagingConfig().environment.description();
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<std::optional<XQEnvironment>>("recent");
        QTest::addColumn<QStringList>("expected");
        // Both flags are given, but only production is set up. The recent environment is staging,
        // so the user is signed out first; the MTU is applied before all of that.
        QTest::newRow("reset wins over staging")
            << QStringList{QStringLiteral("-RESET_ENV"), QStringLiteral("-USE_STAGING_ENV"),
                           QStringLiteral("-USE_CUSTOM_MTU"), QStringLiteral("1400")}
            << std::optional<XQEnvironment>(ZQEndpointConfig::stagingConfig().environment)
            << QStringList{QStringLiteral("link.mtu(1400)"), QStringLiteral("auth.logout(userInitiated)"),
                           QStringLiteral("auth.stopTenantAwareness"), u"link.setup("_s + prod + u')'};
        // The requested environment equals the recent one, so the setup still runs but the session
        // is kept.
        QTest::newRow("staging while staging: no sign-out")
            << QStringList{QStringLiteral("-USE_STAGING_ENV")}
            << std::optional<XQEnvironment>(ZQEndpointConfig::stagingConfig().environment)
            << QStringList{u"link.setup("_s + staging + u')'};
        QTest::newRow("staging after production: sign-out first")
            << QStringList{QStringLiteral("-USE_STAGING_ENV")}
            << std::optional<XQEnvironment>(ZQEndpointConfig::prodConfig().environment)
            << QStringList{QStringLiteral("auth.logout(userInitiated)"),
                           QStringLiteral("auth.stopTenantAwareness"), u"link.setup("_s + staging + u')'};
        // With nothing to compare against, the environment counts as changed and the user is
        // signed out.
        QTest::newRow("no recent environment: sign-out first")
            << QStringList{QStringLiteral("-USE_STAGING_ENV")} << std::optional<XQEnvironment>()
            << QStringList{QStringLiteral("auth.logout(userInitiated)"),
                           QStringLiteral("auth.stopTenantAwareness"), u"link.setup("_s + staging + u')'};
    }
    void appliedThroughTheApplier()
    {
        QFETCH(QStringList, words);
        QFETCH(std::optional<XQEnvironment>, recent);
        auto journal = std::make_shared<QStringList>();
        auto auth = std::make_shared<RecordingAuthService>(journal);
        auto environment = std::make_shared<LaunchEnvironment>(QStringList{QStringLiteral("app")} + words);
        // The lambda holds the shared pointer, so the fake lives as long as the sign-out object
        // that asks for its address.
        TrayLaunchOptions options(environment,
                                  std::make_shared<AuthServiceUISignOut>([auth] { return auth.get(); }),
                                  std::make_unique<RecordingPerformer>(journal, recent));
        TestEnvironment env;
        // The log capture needs the environment's directory and must be in place before the
        // options are applied, or their lines would be missed.
        LogCapture log(env.path(QStringLiteral("logs")), QStringLiteral("ui"));
        options.applyLaunchOptions();
        // Compares with the row's expected column; a missing, extra or reordered call fails.
        QTEST(*journal, "expected");
        QVERIFY(log.containsText(QStringLiteral("CLI: no commands detected, applying launch options")));
        // These lines belong to the switch to staging, so the row where the reset takes precedence
        // is left out.
        if (words.contains(QStringLiteral("-USE_STAGING_ENV")) &&
            !words.contains(QStringLiteral("-RESET_ENV"))) {
            // Without a recent environment the log says None.
            QVERIFY(log.containsText(QStringLiteral("CLI: recent enpoint config: ") +
                                     (recent ? recent->description() : QStringLiteral("None"))));
            QVERIFY(log.containsText(QStringLiteral("CLI: new enpoint config: ") +
                                     ZQEndpointConfig::stagingConfig().environment.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "test_launch_options.moc"
