// The tenant-awareness home tab: its texts in two languages, the chips it shows, the update
// before the view exists, and the sign-in hand-over.

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessChips.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Chip = ConnectionOptionChipsType;

namespace {

// The process-wide Localizer: a language set through it stays for the tests that run afterwards,
// so a test that changes it has to set it back.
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

// Needed for the "shown" column of chips_data(). It names the list type itself, since that is what
// addColumn and QFETCH carry.
Q_DECLARE_METATYPE(QList<Chip>)

class TestTenantAwarenessHome : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;
    // Declared after m_env, so it is destroyed first, while the environment whose path it was
    // given still exists.
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(QStringLiteral("logs")), QStringLiteral("ta"));
    }

    // All four combinations of the two flags, with the chips expected in display order.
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
    // Checks the pure choice of chips first, then the same flags through the controller and its
    // row of buttons.
    void chips()
    {
        QFETCH(bool, policy);
        QFETCH(bool, swg);
        QFETCH(QList<Chip>, shown);
        const ConnectionOptionChips options = TenantAwarenessChips::options({policy, swg});
        QCOMPARE(options.size(), 2); // absent chips keep their place
        // Slot 0 belongs to the trusted network and slot 1 to the gateway. With policy false and
        // swg true the result is an empty slot and then swg, while the row drawn below holds just
        // the one chip.
        QCOMPARE(options.at(0).has_value(), policy);
        QCOMPARE(options.at(1).has_value(), swg);

        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        TenantAwarenessHomeSubController tab(
            model, [policy] { return policy; }, text());
        SIAFeatureData gateway;
        // Both gateway flags follow swg, so these rows do not cover one being on without the
        // other.
        gateway.isSWGEnabled = swg;
        gateway.isProtectionEnabled = swg;
        // Emitted by hand in place of a daemon report, and only after the tab exists, since a
        // signal reaches only the connections made before it.
        Q_EMIT model.webGatewayChanged(gateway);
        tab.viewWillAppear();
        QCOMPARE(tab.optionsView()->options(), shown);
        // The home tab's chips, each with its tooltip.
        const QList<TooltipHoverButton *> buttons = tab.optionsView()->findChildren<TooltipHoverButton *>();
        // Buttons are matched with the expected chips by index, so a wrong order fails as well as
        // a wrong number.
        QCOMPARE(buttons.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(buttons.at(i)->objectName(), ConnectionOptionChip::name(shown.at(i)) + u"Chip"_qs);
            QCOMPARE(buttons.at(i)->popoverState(),
                     std::optional<PopoverState>(ConnectionOptionChip::tooltip(shown.at(i))));
            QVERIFY(!buttons.at(i)->popoverMsg().isEmpty());
        }
        QVERIFY(!tab.optionsView()->isHidden()); // an empty row keeps its place
        QCOMPARE(tab.optionsView()->minimumHeight(), MainConnectionOptionsView::statusChipHeight);
        // Shown again, or a gateway report that changes nothing: the chips are not rebuilt.
        const int builds = tab.optionsView()->buildCount();
        // Both triggers repeat the inputs already shown, so the build count taken above must not
        // move.
        tab.viewWillAppear();
        Q_EMIT model.webGatewayChanged(gateway);
        QCOMPARE(tab.optionsView()->buildCount(), builds);
    }

    void textsFollowTheLanguage()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        TenantAwarenessHomeSubController tab(
            model, [] { return true; }, text());
        // Loads the view so that its labels and sign-in button can be read; the chips are looked
        // up only after viewWillAppear().
        tab.view();
        QCOMPARE(tab.privateAccessField()->text(), text().text(LocalizationKey::privateAccessTitle));
        QCOMPARE(tab.privateAccessSubTitleField()->text(),
                 text().text(LocalizationKey::privateAccessSubtitle));
        QCOMPARE(tab.signInButton()->text(), text().text(LocalizationKey::privateAccessSignInButton));
        tab.viewWillAppear();
        // Looks the chip up anew on each call, because a language change may replace the button
        // and a kept pointer could then dangle.
        auto chip = [&tab] {
            return tab.optionsView()->findChild<TooltipHoverButton *>(u"trustedWiredNetworkChip"_qs);
        };
        const QString englishChip = chip()->text();
        text().setLanguage(QStringLiteral("de"));
        QCOMPARE(tab.privateAccessField()->text(), text().text(LocalizationKey::privateAccessTitle));
        QCOMPARE(tab.signInButton()->text(), text().text(LocalizationKey::privateAccessSignInButton));
        // Waited for, unlike the title and the button above: the chip may take its new text on a
        // later turn of the event loop.
        QTRY_COMPARE(chip()->text(), text().text(LocalizationKey::trustedNetworkOnTitle));
        // Without this, a German text equal to the English one would let the comparison above pass
        // with nothing changed.
        QVERIFY(chip()->text() != englishChip);
        // The Localizer is shared, so English is put back for the tests that follow.
        text().setLanguage(QStringLiteral("en"));
    }

    void gatewayChangeBeforeTheViewOnlyLogs()
    {
        m_log->mark();
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        bool policy = false;
        TenantAwarenessHomeSubController tab(
            model, [&policy] { return policy; }, text());
        // Called directly while no view exists; the update must be skipped with a log line and
        // must not load the view as a side effect.
        tab.onSwgStatusUpdated();
        QVERIFY(!tab.isViewLoaded());
        QVERIFY(m_log->contains(
            QStringLiteral("TenantAwarenessHomeSubController: View not loaded yet, skipping update")));
        // Right once shown, and on a later change.
        policy = true;
        // Nothing announced the new policy: the callback captures the variable by reference, and
        // appearing has to read it afresh.
        tab.viewWillAppear();
        QCOMPARE(tab.optionsView()->options(), QList<Chip>{Chip::trustedWiredNetwork});
        policy = false;
        // The gateway update reads the policy again too, so turning it off empties the row
        // although the gateway itself did not change.
        tab.onSwgStatusUpdated();
        QVERIFY(tab.optionsView()->options().isEmpty());
    }

    void signInGoesToTheDelegate()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        // The policy callback is left empty; this test loads the view but never calls
        // viewWillAppear().
        TenantAwarenessHomeSubController tab(model, {}, text());
        tab.view();
        tab.signInButton()->click(); // no delegate: nothing
        CountingSignIn delegate;
        tab.setSignInDelegate(&delegate);
        tab.signInButton()->click();
        QCOMPARE(delegate.taps, 1);
        // Clearing the delegate must stop the reports, so the count stays at 1. It also leaves the
        // tab without a pointer to the delegate, which is declared later and therefore destroyed
        // before the tab.
        tab.setSignInDelegate(nullptr);
        tab.signInButton()->click();
        QCOMPARE(delegate.taps, 1);
    }
};

QTEST_MAIN(TestTenantAwarenessHome)
#include "test_tenant_awareness_home.moc"
