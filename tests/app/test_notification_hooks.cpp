/*
 * Feeds notification answers into a real notifier and records which callback of the tray's hooks
 * they end in. One hooks object is given to the notifier both as its windows and as its daemon
 * link, so an answer may reach a callback through either role. The callbacks write to a journal
 * instead of opening pages or talking to a daemon. A second test asks the hooks directly about the
 * notifications switch.
 */
#include "app/TrayNotificationHooks.h"
#include "services/notifications/NotificationResponse.h"
#include "services/notifications/QAUINotifier.h"
#include "support/FakeScheduler.h"

#include "../notifications/NotificationDoubles.h"

#include <QtTest>

// The tray's hooks behind the notifier: each answer reaches the daemon request it stands for.
// (The end-to-end test covers the answers a main window in front lets through.)
class TestNotificationHooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersReachTheDaemon_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Protect Me: a browser sign-in") << QStringLiteral("SIGNIN") << QStringLiteral("SIGNIN")
                                                       << QStringList{QStringLiteral("browserSignIn")};
        QTest::newRow("internet quality ignored")
            << QStringLiteral("INTERNET_QUALITY") << QStringLiteral("INTERNET_QUALITY")
            << QStringList{QStringLiteral("ignored")};
        // Same category as the row before; the dismiss identifier alone turns the result from
        // ignored into dismissed.
        QTest::newRow("internet quality dismissed")
            << QStringLiteral("INTERNET_QUALITY") << NotificationResponse::dismissActionIdentifier()
            << QStringList{QStringLiteral("dismissed")};
        QTest::newRow("Renew") << QStringLiteral("SESSION_EXPIRING") << QStringLiteral("SESSION_EXPIRING")
                               << QStringList{QStringLiteral("renew")};
        QTest::newRow("Open Settings: the help page")
            << QStringLiteral("APP_MANAGEMENT_BLOCKED") << QStringLiteral("APP_MANAGEMENT_BLOCKED")
            << QStringList{QStringLiteral("open:https://kestrova.net/help/app-management")};
    }
    void answersReachTheDaemon()
    {
        QFETCH(QString, category);
        QFETCH(QString, action);
        QStringList journal;
        TrayNotificationHooks::Environment env;
        // No main window is there, so the answers have to get by without a navigator.
        env.navigator = [] { return nullptr; };
        env.startBrowserSignIn = [&] { journal << QStringLiteral("browserSignIn"); };
        env.openUrl = [&](const QUrl &url) { journal << QStringLiteral("open:") + url.toString(); };
        env.notificationsEnabled = [] { return true; };
        env.renewSession = [&] { journal << QStringLiteral("renew"); };
        env.internetQualityIgnored = [&] { journal << QStringLiteral("ignored"); };
        env.internetQualityDismissed = [&] { journal << QStringLiteral("dismissed"); };
        TrayNotificationHooks hooks(std::move(env));

        FakeScheduler scheduler;
        // Declared after the hooks and the scheduler it points to, so it is destroyed before them.
        QAUINotifier notifier(std::make_unique<RecordingDesktopNotifications>(), &scheduler);
        notifier.setWindows(&hooks);
        notifier.setDaemonLink(&hooks);
        notifier.didReceive({QStringLiteral("n1"), category, action});
        // The whole journal is compared, so a second callback or a repeated one fails the row as
        // well.
        QTEST(journal, "expected");
    }

    // The switch of the pending settings holds back connection notices.
    void notificationsSwitch()
    {
        // Captured by reference and changed after the hooks are built: they must ask the callback
        // each time and not keep the first answer.
        bool enabled = false;
        TrayNotificationHooks::Environment env;
        env.notificationsEnabled = [&] { return enabled; };
        TrayNotificationHooks hooks(std::move(env));
        QVERIFY(!hooks.areNotificationsEnabled());
        enabled = true;
        QVERIFY(hooks.areNotificationsEnabled());
        // The environment's navigator was left unset here, which has to read as having none.
        QVERIFY(!hooks.hasNavigator());
    }
};

QTEST_GUILESS_MAIN(TestNotificationHooks)
#include "test_notification_hooks.moc"
