/*
 * Drives a notification center through its public calls: observers are registered under a name, a
 * post runs the ones of that name, and counters or lists captured by reference record what ran. A
 * registration ends by its token or with its context object, and the slots compare the record
 * after each of these ways. Every slot builds its own center, so nothing carries over from one to
 * the next. The last slot posts from a second thread while the main one adds and drops observers.
 */
#include "platform/utilities/NotificationCenter.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

class TestNotificationCenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversByNameInOrder()
    {
        NotificationCenter center;
        QObject context;
        QStringList calls;
        center.addObserver(QStringLiteral("settingsUpdated"), &context, [&](const QVariantMap &info) {
            calls << u"a:"_s + info.value(u"key"_s).toString();
        });
        // Stands between the two settingsUpdated observers, so a post that ignored the name would
        // put "tick" into the list.
        center.addObserver(QStringLiteral("tickTimeUpdated"), &context,
                           [&](const QVariantMap &) { calls << u"tick"_s; });
        center.addObserver(QStringLiteral("settingsUpdated"), nullptr,
                           [&](const QVariantMap &) { calls << u"b"_s; });

        center.post(QStringLiteral("settingsUpdated"), {{u"key"_s, u"v"_s}});
        QCOMPARE(calls, (QStringList{u"a:v"_s, u"b"_s}));
        center.post(QStringLiteral("nobody"));
        QCOMPARE(calls.size(), 2);
        // An empty callback is not registered: it yields token 0.
        QCOMPARE(center.addObserver(u"x"_s, nullptr, {}), NotificationCenter::Token(0));
    }

    void removalByTokenAndContext()
    {
        NotificationCenter center;
        int count = 0;
        auto *context = new QObject;
        center.addObserver(u"n"_s, context, [&](const QVariantMap &) { ++count; });
        // The steps 1 and 10 tell which observers ran: 11 means both, and 21 later means this one
        // alone.
        const auto token = center.addObserver(u"n"_s, nullptr, [&](const QVariantMap &) { count += 10; });
        center.post(u"n"_s);
        QCOMPARE(count, 11);

        delete context;
        QCOMPARE(center.observerCount(u"n"_s), 1);
        center.post(u"n"_s);
        QCOMPARE(count, 21);

        center.removeObserver(token);
        center.removeObserver(token); // twice is harmless
        center.post(u"n"_s);
        QCOMPARE(count, 21);
    }

    // A producer learns each change of the number of observers of its name: by addition, by
    // removal with the token and by the end of an observer's context; other names are not told.
    void countWatcherFollowsObservers()
    {
        NotificationCenter center;
        QList<int> counts;
        auto watcher = std::make_unique<QObject>();
        // Registering the watcher reports nothing by itself: the first entry is 1, from the first
        // observer, and not a 0.
        center.watchObserverCount(u"tick"_s, watcher.get(), [&](int count) { counts << count; });
        auto context = std::make_unique<QObject>();
        const auto first = center.addObserver(u"tick"_s, nullptr, [](const QVariantMap &) {});
        center.addObserver(u"tick"_s, context.get(), [](const QVariantMap &) {});
        center.addObserver(u"other"_s, nullptr, [](const QVariantMap &) {});
        QCOMPARE(counts, (QList<int>{1, 2}));
        context.reset();
        center.removeObserver(first);
        center.removeObserver(first);
        QCOMPARE(counts, (QList<int>{1, 2, 1, 0}));
        // A watcher whose context is gone is not called again.
        watcher.reset();
        center.addObserver(u"tick"_s, nullptr, [](const QVariantMap &) {});
        QCOMPARE(counts.size(), 4);
    }

    void callbackMayChangeObservers()
    {
        NotificationCenter center;
        int selfCalls = 0, lateCalls = 0;
        // Declared before the callback and captured by reference, so that the callback reads the
        // token assigned after addObserver has returned.
        NotificationCenter::Token self = 0;
        self = center.addObserver(u"n"_s, nullptr, [&](const QVariantMap &) {
            ++selfCalls;
            center.removeObserver(self);
            center.addObserver(u"n"_s, nullptr, [&](const QVariantMap &) { ++lateCalls; });
        });
        center.post(u"n"_s);
        QCOMPARE(selfCalls, 1);
        QCOMPARE(lateCalls, 0); // added during the post: not part of it
        center.post(u"n"_s);
        QCOMPARE(selfCalls, 1);
        QCOMPARE(lateCalls, 1);
    }

    void postingFromAnotherThread()
    {
        NotificationCenter center;
        std::atomic<int> delivered{0};
        std::atomic<bool> stop{false};
        std::thread poster([&] {
            while (!stop)
                center.post(u"link"_s);
        });
        for (int i = 0; i < 200; ++i) {
            // Dies at the end of each pass, so adding and removing run against posts in progress.
            QObject context;
            center.addObserver(u"link"_s, &context, [&](const QVariantMap &) { ++delivered; });
        }
        // Every observer is gone with its context; no call may follow.
        stop = true;
        // After the join no post is under way, so the count and the value kept in "before" can no
        // longer move.
        poster.join();
        QCOMPARE(center.observerCount(u"link"_s), 0);
        const int before = delivered;
        center.post(u"link"_s);
        QCOMPARE(int(delivered), before);
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "test_notification_center.moc"
