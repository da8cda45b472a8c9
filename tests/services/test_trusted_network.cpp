/*
 * Checks when a trusted-network controller refreshes, announces a pause and shows or dismisses its
 * banner. A scripted provider holds the current snapshot, written as a string of six flags; the
 * controller reads it when observation starts and again on each settings notification. Its
 * callbacks and banner delegate only count or record, so a test can compare the totals after every
 * step. The provider must therefore be given its snapshot before the step that makes the
 * controller read it.
 */
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"
#include "shared/LocalizationKey.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Six flags as "CPHLAS": connected, paused, policy, legacy wired network, Always-On, gateway.
StandaloneTrustedNetworkSnapshot snapshotFrom(const QString &bits)
{
    // The position of a character decides its flag, so the order here must stay that of the
    // snapshot's fields. "101001" gives connected, policy and gateway; any character other than 1
    // reads as false.
    Q_ASSERT(bits.size() == 6);
    auto at = [&](int i) { return bits.at(i) == QLatin1Char('1'); };
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

class ScriptedProvider : public StandaloneTrustedNetworkSnapshotProviding
{
public:
    StandaloneTrustedNetworkSnapshot current;
    StandaloneTrustedNetworkSnapshot currentSnapshot() const override { return current; }
};

class RecordingBanner : public QObject, public StandaloneTrustedNetworkUIDelegate
{
public:
    int presented = 0;
    int dismissed = 0;
    void presentStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &) override { ++presented; }
    void dismissStandaloneTrustedNetworkBanner(StandaloneTrustedNetworkController &) override { ++dismissed; }
};

// The controller is declared last and so destroyed first: the provider, center, counters and
// banner that it or its callbacks refer to outlive it.
struct Fixture
{
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    NotificationCenter center;
    int refreshes = 0;
    QList<QPair<QString, QString>> notifications;
    RecordingBanner banner;
    StandaloneTrustedNetworkController controller{provider, [this] { ++refreshes; },
                                                  [this](const QString &title, const QString &text) {
                                                      notifications.append({title, text});
                                                  },
                                                  center};

    // The banner is passed twice, as the delegate to call and as the QObject whose lifetime limits
    // its use.
    Fixture() { controller.setUiDelegate(&banner, &banner); }
};

// Both have policy and gateway on with the legacy network and Always-On off, and differ only in
// the pause flag. Going from the second to the first is the plain case of a pause that is
// announced.
const QString connectedPaused = QStringLiteral("111001");
const QString connectedUnpaused = QStringLiteral("101001");
} // namespace

class TestTrustedNetwork : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;

private Q_SLOTS:
    // Each step delivers one snapshot ("settingsUpdated"; the first step is startObserving()) and
    // expects the counts after it: refreshes, notifications, banners shown, banners dismissed,
    // and whether the pause counts as announced.
    void transitions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");

        // The second delivery carries equal flags, so the refresh count stays at 1: a notification
        // alone is not a change.
        QTest::newRow("same snapshot twice: nothing the second time")
            << QStringList{connectedUnpaused, connectedUnpaused} << QStringList{u"1000-"_s, u"1000-"_s};
        // The pause flag is set from the third step on, yet nothing is announced: first the policy
        // is missing, then the gateway is off, and when the gateway comes on the other two flags
        // already make the policy inactive.
        QTest::newRow("each flag change refreshes once")
            << QStringList{u"000000"_s, u"100000"_s, u"110000"_s, u"111000"_s,
                           u"111100"_s, u"111110"_s, u"111111"_s}
            << QStringList{u"1000-"_s, u"2000-"_s, u"3000-"_s, u"4000-"_s,
                           u"5000-"_s, u"6000-"_s, u"7000-"_s};
        QTest::newRow("pause in the first snapshot is announced")
            << QStringList{connectedPaused} << QStringList{u"1110A"_s};
        // Read "2110A" as two refreshes, one notification, one banner shown, none dismissed, pause
        // announced. In the last step the gateway goes off, which costs a refresh but neither
        // withdraws nor repeats the announcement.
        QTest::newRow("unpaused then paused: announced once; later flag changes do not repeat it")
            << QStringList{connectedUnpaused, connectedPaused, u"111000"_s}
            << QStringList{u"1000-"_s, u"2110A"_s, u"3110A"_s};
        QTest::newRow("pause after gateway off is not announced")
            << QStringList{u"101000"_s, u"111000"_s} << QStringList{u"1000-"_s, u"2000-"_s};
        // The pause flag is still set in the third step; it is Always-On, by making the policy
        // inactive, that ends the announced pause. Clearing the flag afterwards must not dismiss
        // the banner again.
        QTest::newRow("Always-On ends the pause: banner dismissed once")
            << QStringList{connectedUnpaused, connectedPaused, u"111011"_s, u"101011"_s}
            << QStringList{u"1000-"_s, u"2110A"_s, u"3111-"_s, u"4111-"_s};
        // The middle snapshot is disconnected, so the return counts as a new pause and both the
        // notification and banner counts reach 2.
        QTest::newRow("disconnect ends the pause, reconnect paused announces again")
            << QStringList{connectedPaused, u"011001"_s, connectedPaused}
            << QStringList{u"1110A"_s, u"2111-"_s, u"3221A"_s};
        // Unlike the row above, the middle snapshot stays connected and paused and only Always-On
        // changes. A new announcement needs a previous snapshot that was not both, so the counts
        // stay at 1 although the earlier banner was dismissed.
        QTest::newRow("pause resumes while previous still connected and paused: not announced")
            << QStringList{connectedPaused, u"111011"_s, connectedPaused}
            << QStringList{u"1110A"_s, u"2111-"_s, u"3111-"_s};
        // A dismissal has to follow an announcement; here the gateway was off throughout, so there
        // is no banner to take down.
        QTest::newRow("pause ends without announcement: nothing dismissed")
            << QStringList{u"101000"_s, u"111000"_s, u"101000"_s}
            << QStringList{u"1000-"_s, u"2000-"_s, u"3000-"_s};
        QTest::newRow("legacy wired network makes the policy inactive")
            << QStringList{u"111101"_s} << QStringList{u"1000-"_s};
        QTest::newRow("Always-On makes the policy inactive")
            << QStringList{u"111011"_s} << QStringList{u"1000-"_s};
    }

    void transitions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Fixture f;
        for (int i = 0; i < steps.size(); ++i) {
            // Set before the trigger, since the notification carries no snapshot. The counts are
            // read straight after it without running the event loop, so the controller has to
            // react synchronously.
            f.provider->current = snapshotFrom(steps.at(i));
            if (i == 0)
                f.controller.startObserving();
            else
                f.center.post(settingsUpdatedNotification);
            const QString want = expected.at(i);
            const QString got =
                QStringLiteral("%1%2%3%4%5")
                    .arg(f.refreshes)
                    .arg(f.notifications.size())
                    .arg(f.banner.presented)
                    .arg(f.banner.dismissed)
                    .arg(f.controller.isPauseAnnounced() ? QStringLiteral("A") : QStringLiteral("-"));
            QVERIFY2(got == want,
                     qPrintable(
                         QStringLiteral("step %1 (%2): got %3, want %4").arg(i).arg(steps.at(i), got, want)));
        }
    }

    // The user notification does not depend on a banner delegate: with none set, the pause still
    // counts as announced. Texts are compared with the localizer's own, so the test holds in
    // whichever language is active.
    void announcementTextsAndNoDelegate()
    {
        Fixture f;
        f.controller.setUiDelegate(nullptr);
        f.provider->current = snapshotFrom(connectedPaused);
        f.controller.startObserving();
        QCOMPARE(f.notifications.size(), 1);
        const auto &localizer = linguaset::Localizer::shared();
        QCOMPARE(f.notifications.first().first, localizer.text(LocalizationKey::trustedNetworkOnTitle));
        QCOMPARE(f.notifications.first().second,
                 localizer.text(LocalizationKey::trustedNetworkIaDisabledMsg));
        QVERIFY(f.controller.didAnnouncePause());
        QCOMPARE(f.banner.presented, 0);
    }

    void delegateGoneWithItsOwner()
    {
        Fixture f;
        auto *owner = new RecordingBanner;
        f.controller.setUiDelegate(owner, owner);
        delete owner;
        // Deleting the owner alone must clear the delegate; no call to setUiDelegate is made here.
        QCOMPARE(f.controller.uiDelegate(), nullptr);
        f.provider->current = snapshotFrom(connectedPaused);
        f.controller.startObserving(); // must not touch the deleted delegate
        QCOMPARE(f.notifications.size(), 1);
    }

    void predicates_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<bool>("policyActive");
        QTest::addColumn<bool>("connectedUnderPolicy");
        QTest::addColumn<bool>("applicablePolicy");

        QTest::newRow("no policy") << u"110001"_s << false << false << false;
        QTest::newRow("policy, disconnected") << u"001001"_s << true << false << true;
        QTest::newRow("policy, connected") << u"101001"_s << true << true << true;
        // The legacy network and Always-On both make the policy inactive, but only Always-On also
        // makes it inapplicable. These two rows keep the predicates from being merged.
        QTest::newRow("legacy wired network") << u"101101"_s << false << false << true;
        QTest::newRow("Always-On") << u"101011"_s << false << false << false;
    }

    // Observation is never started here, so the answers must come straight from the provider.
    void predicates()
    {
        QFETCH(QString, bits);
        Fixture f;
        f.provider->current = snapshotFrom(bits);
        QTEST(f.controller.isPolicyActive(), "policyActive");
        QTEST(f.controller.isConnectedUnderPolicy(), "connectedUnderPolicy");
        QTEST(f.controller.hasApplicablePolicy(), "applicablePolicy");
        QVERIFY(!f.controller.lastSnapshot()); // predicates read afresh and keep nothing
    }

    void stopsObservingWhenDestroyed()
    {
        NotificationCenter center;
        {
            // The inner scope destroys the controller while the center lives on, so the count
            // afterwards shows whether it unregistered. No callbacks are supplied, so the
            // controller must cope without them.
            StandaloneTrustedNetworkController controller(std::make_shared<ScriptedProvider>(), {}, {},
                                                          center);
            controller.startObserving();
            // A second start must not register again: two registrations would handle each
            // notification twice.
            controller.startObserving();
            QCOMPARE(center.observerCount(settingsUpdatedNotification), 1);
        }
        QCOMPARE(center.observerCount(settingsUpdatedNotification), 0);
    }
};

QTEST_GUILESS_MAIN(TestTrustedNetwork)
#include "test_trusted_network.moc"
