// The tenant-awareness home tab: its texts in two languages, the chips it shows, the update
// before the view exists, and the sign-in hand-over.

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessChipRow.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Chip = TenantAwarenessChips::Chip;

namespace {

linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

struct CountingSignIn : appnav::SignInDelegate
{
    int taps = 0;
    void onSignInTap() override { ++taps; }
};

} // namespace

Q_DECLARE_METATYPE(QList<Chip>)

class TestTenantAwarenessHome : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("ta"));
    }

    void chips_data()
    {
        QTest::addColumn<bool>("policy");
        QTest::addColumn<bool>("swg");
        QTest::addColumn<QList<Chip>>("shown");
        QTest::newRow("neither") << false << false << QList<Chip>{};
        QTest::newRow("trusted network only") << true << false << QList<Chip>{Chip::trustedWiredNetwork};
        QTest::newRow("gateway only") << false << true << QList<Chip>{Chip::swg};
        QTest::newRow("both, trusted network first")
            << true << true << QList<Chip>{Chip::trustedWiredNetwork, Chip::swg};
    }
    void chips()
    {
        QFETCH(bool, policy);
        QFETCH(bool, swg);
        QFETCH(QList<Chip>, shown);
        const QList<std::optional<Chip>> options = TenantAwarenessChips::options({policy, swg});
        QCOMPARE(options.size(), 2); // absent chips keep their place
        QCOMPARE(options.at(0).has_value(), policy);
        QCOMPARE(options.at(1).has_value(), swg);

        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        TenantAwarenessHomeSubController tab(
            model, [policy] { return policy; }, text());
        SIAFeatureData gateway;
        gateway.isSWGEnabled = swg;
        gateway.isProtectionEnabled = swg;
        Q_EMIT model.webGatewayChanged(gateway);
        tab.viewWillAppear();
        QCOMPARE(tab.optionsView()->shownChips(), shown);
        QCOMPARE(tab.optionsView()->findChildren<QPushButton *>().size(), shown.size());
        QVERIFY(!tab.optionsView()->isHidden()); // an empty row keeps its place
    }

    void textsFollowTheLanguage()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        TenantAwarenessHomeSubController tab(
            model, [] { return true; }, text());
        tab.view();
        QCOMPARE(tab.privateAccessField()->text(), text().text(LocalizationKey::privateAccessTitle));
        QCOMPARE(tab.privateAccessSubTitleField()->text(),
                 text().text(LocalizationKey::privateAccessSubtitle));
        QCOMPARE(tab.signInButton()->text(), text().text(LocalizationKey::privateAccessSignInButton));
        tab.viewWillAppear();
        const QString englishChip = tab.optionsView()->findChild<QPushButton *>()->text();
        text().setLanguage(QStringLiteral("de"));
        QCOMPARE(tab.privateAccessField()->text(), text().text(LocalizationKey::privateAccessTitle));
        QCOMPARE(tab.signInButton()->text(), text().text(LocalizationKey::privateAccessSignInButton));
        QCOMPARE(tab.optionsView()->findChild<QPushButton *>()->text(),
                 text().text(LocalizationKey::trustedNetworkOnTitle));
        QVERIFY(tab.optionsView()->findChild<QPushButton *>()->text() != englishChip);
        text().setLanguage(QStringLiteral("en"));
    }

    void gatewayChangeBeforeTheViewOnlyLogs()
    {
        m_log->mark();
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        bool policy = false;
        TenantAwarenessHomeSubController tab(
            model, [&policy] { return policy; }, text());
        tab.onSwgStatusUpdated();
        QVERIFY(!tab.isViewLoaded());
        QVERIFY(m_log->contains(
            QStringLiteral("TenantAwarenessHomeSubController: View not loaded yet, skipping update")));
        // Right once shown, and on a later change.
        policy = true;
        tab.viewWillAppear();
        QCOMPARE(tab.optionsView()->shownChips(), QList<Chip>{Chip::trustedWiredNetwork});
        policy = false;
        tab.onSwgStatusUpdated();
        QVERIFY(tab.optionsView()->shownChips().isEmpty());
    }

    void signInGoesToTheDelegate()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        TenantAwarenessHomeSubController tab(model, {}, text());
        tab.view();
        tab.signInButton()->click(); // no delegate: nothing
        CountingSignIn delegate;
        tab.setSignInDelegate(&delegate);
        tab.signInButton()->click();
        QCOMPARE(delegate.taps, 1);
        tab.setSignInDelegate(nullptr);
        tab.signInButton()->click();
        QCOMPARE(delegate.taps, 1);
    }
};

QTEST_MAIN(TestTenantAwarenessHome)
#include "test_tenant_awareness_home.moc"
