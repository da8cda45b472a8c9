// The trusted-network banner reaches the surface the user has: the home tab when signed in, the
// tenant-awareness window when signed out; the dismissal reaches every surface there is.

#include "app/TrustedNetworkBannerRouter.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"
#include "support/TestEnvironment.h"

#include <QThread>
#include <QtTest>

#include <thread>

// Runs the router against recording functions instead of real windows. Calls are queued, so each
// test lets the event loop run before it judges the result.
class TestTrustedNetworkBannerRouter : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;

    struct Fixture
    {
        bool loggedIn = false;
        // Read on each call of surfaces(), so a test can still change these flags after the router
        // has been built.
        bool hasHome = true;
        bool hasTenantAwareness = true;
        QStringList calls;
        QList<QThread *> threads;
        StandaloneTrustedNetworkController controller{nullptr, {}, {}};
        TrustedNetworkBannerRouter router{[this] { return surfaces(); }, [this] { return loggedIn; }};

        TrustedNetworkBannerRouter::Surfaces surfaces()
        {
            TrustedNetworkBannerRouter::Surfaces s;
            // The returned function keeps its own copy of the name, so it outlives this helper.
            // Each call adds one entry to both lists.
            auto record = [this](const QString &call) {
                return [this, call] {
                    calls << call;
                    threads << QThread::currentThread();
                };
            };
            // A missing surface leaves its two functions unset, which is how the router learns
            // that it is not there.
            if (hasHome) {
                s.showOnHome = record(QStringLiteral("home.show"));
                s.hideOnHome = record(QStringLiteral("home.hide"));
            }
            if (hasTenantAwareness) {
                s.showOnTenantAwareness = record(QStringLiteral("tenant.show"));
                s.hideOnTenantAwareness = record(QStringLiteral("tenant.hide"));
            }
            return s;
        }
    };

private Q_SLOTS:
    void reachesTheSurfaceTheUserHas_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("hasTenantAwareness");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // Dismissal ignores the sign-in state and goes to home first, then to the tenant-awareness
        // window.
        const QStringList both{QStringLiteral("home.hide"), QStringLiteral("tenant.hide")};
        QTest::newRow("signed in: the home tab") << true << true << QStringList{u"home.show"_qs} << both;
        QTest::newRow("signed out: the tenant-awareness window")
            << false << true << QStringList{u"tenant.show"_qs} << both;
        // hasHome stays true in this row, so home.hide is still expected although nothing was
        // shown.
        QTest::newRow("signed out, no tenant-awareness window: only a log line")
            << false << false << QStringList{} << QStringList{u"home.hide"_qs};
    }
    void reachesTheSurfaceTheUserHas()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, hasTenantAwareness);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Fixture f;
        f.loggedIn = loggedIn;
        f.hasTenantAwareness = hasTenantAwareness;
        f.router.presentStandaloneTrustedNetworkBanner(f.controller);
        QVERIFY(f.calls.isEmpty()); // queued to the GUI thread
        QTRY_COMPARE(f.calls, shown);
        // With an empty expected list the comparison above passes at its first look, before the
        // queued call has run. One more pass of the event loop lets a wrong or second call show
        // up.
        QTest::qWait(0);
        QCOMPARE(f.calls, shown);
        // Leaves only the dismissal's calls for the next comparison.
        f.calls.clear();
        f.router.dismissStandaloneTrustedNetworkBanner(f.controller);
        QTRY_COMPARE(f.calls, hidden);
    }

    void withoutAnySurfaceNothingHappens()
    {
        Fixture f;
        f.hasHome = false;
        f.hasTenantAwareness = false;
        f.loggedIn = true;
        f.router.presentStandaloneTrustedNetworkBanner(f.controller);
        f.router.dismissStandaloneTrustedNetworkBanner(f.controller);
        // There is no call to wait for, so the loop simply runs for a while to let queued work
        // finish.
        QTest::qWait(10);
        QVERIFY(f.calls.isEmpty());
        QVERIFY(!TrustedNetworkBannerRouter::surfacesOf(nullptr).showOnHome);
        QVERIFY(!TrustedNetworkBannerRouter::surfacesOf(nullptr).hideOnTenantAwareness);
    }

    void reportsFromAnotherThreadActOnTheGuiThread()
    {
        Fixture f;
        std::thread reporter([&f] {
            f.router.presentStandaloneTrustedNetworkBanner(f.controller);
            f.router.dismissStandaloneTrustedNetworkBanner(f.controller);
        });
        reporter.join();
        // The show must come before both hides, in the order they were reported. loggedIn is false
        // by default, hence tenant.show. The parentheses keep the macro from splitting the list at
        // its commas.
        QTRY_COMPARE(f.calls, (QStringList{u"tenant.show"_qs, u"home.hide"_qs, u"tenant.hide"_qs}));
        // The test function itself runs on the GUI thread, so the current thread is the one each
        // recorded call must match.
        for (QThread *thread : f.threads)
            QCOMPARE(thread, QThread::currentThread());
    }
};

QTEST_MAIN(TestTrustedNetworkBannerRouter)
#include "test_trusted_network_banner_router.moc"
