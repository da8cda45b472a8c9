/*
 * Drives a notifier through test doubles and a fake clock, checking which requests it accepts,
 * when they reach the desktop server, what an answer triggers and when its record of live
 * notifications shrinks. A test builds a Rig, which installs the notifier as the shared instance,
 * then posts requests, moves the fake time and compares the calls the doubles recorded. Two queues
 * matter: the Qt event loop, pumped by show() and settle(), decides whether a request is accepted,
 * while the fake scheduler holds the delivery delay, so an accepted request stays unseen until
 * time is advanced. The table-driven tests read their rows from the _data slot of the same name.
 */
#include "NotificationDoubles.h"

#include "platform/localization/Localizer.h"
#include "services/notifications/QAUINotifier.h"
#include "shared/LocalizationKey.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using Category = QAUINotificationCategory;
using namespace std::chrono_literals;
// QTest::addColumn and QFETCH carry values through QVariant, so the enum has to be known to the
// meta-type system.
Q_DECLARE_METATYPE(QAUINotificationCategory)

namespace {

QString raw(Category category)
{
    return QAUINotificationCategories::rawValue(category);
}

// A notifier with recording doubles, installed as the shared one for the test's lifetime.
struct Rig
{
    // The notifier is handed plain pointers to the scheduler, windows, menu and daemon doubles, so
    // these must outlive it; the destructor uninstalls the notifier before they go.
    FakeScheduler scheduler;
    RecordingWindows windows;
    RecordingMenuService menu;
    RecordingDaemon daemon;
    // Borrowed: the object belongs to the notifier, so this pointer is good only as long as the
    // notifier lives.
    RecordingDesktopNotifications *desktop = nullptr;
    QAUINotifier *notifier = nullptr;
    // Records the end of requests. The tests read argument 0 as the title and argument 2 as the
    // result.
    std::unique_ptr<QSignalSpy> finished;

    Rig()
    {
        auto fake = std::make_unique<RecordingDesktopNotifications>();
        // The raw pointer has to be taken before ownership moves into the notifier; afterwards
        // fake is empty. The same goes for notifier and made below.
        desktop = fake.get();
        auto made = std::make_unique<QAUINotifier>(std::move(fake), &scheduler);
        notifier = made.get();
        notifier->setWindows(&windows);
        notifier->setMenuService(&menu);
        notifier->setDaemonLink(&daemon);
        QAUINotifier::installShared(std::move(made));
        // The flag is static and so outlives a Rig. Without this reset, an answer handled in one
        // test or row would show up as handled in the next.
        QAUINotifier::setDidHandleNotificationResponse(false);
        finished = std::make_unique<QSignalSpy>(notifier, &QAUINotifier::showRequestFinished);
    }
    ~Rig()
    {
        // The spy is dropped while the notifier it watches is still installed. Uninstalling
        // happens in the destructor body, hence before the members, and with them the doubles the
        // notifier points to, are destroyed.
        finished.reset();
        QAUINotifier::installShared(nullptr);
    }

    // Posts a request and runs the queue until it ends; the show path's result.
    bool show(const QString &title, Category category, const QString &description = QStringLiteral("body"))
    {
        // Remembering the count lets show() be called repeatedly on one Rig: the request has ended
        // once the count differs from this value, and last() is then its result.
        const int before = int(finished->count());
        notifier->showNativeNotification(title, description, category);
        // Pumping events does not move the fake clock, so a delivery delay or a permission timeout
        // cannot elapse here. The limit of 50 rounds keeps a request that never ends from hanging
        // the test.
        for (int i = 0; i < 50 && finished->count() == before; ++i)
            QCoreApplication::processEvents();
        // A request that did not end yields false, just like a refused one. A test that must tell
        // the two apart has to look at the spy's count, as permission() does.
        if (finished->count() == before)
            return false;
        return finished->last().at(2).toBool();
    }

    // Runs posted work (queued calls) without moving time.
    static void settle()
    {
        // Several rounds, because handling one posted call may post another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Titles of the notifications the notifier currently tracks, whether already shown or still
    // waiting for their delay.
    QList<QString> titlesInRecord() const
    {
        QList<QString> titles;
        for (const auto &entry : notifier->nativeNotificationIDs())
            titles << entry.title;
        // The record is keyed by identifier, so its order says nothing about the order of posting;
        // sorting makes comparisons stable.
        std::sort(titles.begin(), titles.end());
        return titles;
    }
};

} // namespace

using RigStep = std::function<void(Rig &)>;
// Lets a table row hold a piece of test code, which shownLineFollowsTheServer() fetches and runs.
Q_DECLARE_METATYPE(RigStep)

class TestNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the environment is shared by all tests and
    // rows, unlike the Rig, which is built anew in each.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    void systemCategory_data();
    void systemCategory();
    void rawValuesAreExact();
    void actionTitlesFixedAtCreation();
    void response_data();
    void response();
    void unknownCategoryResponseDoesNothing();
    void duplicates_data();
    void duplicates();
    void securityEngineNotificationsStay();
    void clearAllEmptiesRecordAndBanners();
    void closedNotificationsLeaveRecord();
    void updateFlag();
    void notificationsSwitch();
    void inAppBanner_data();
    void inAppBanner();
    void permission_data();
    void permission();
    void removalByCategoryCancelsPendingAndClosesShown();
    void deliveryFailureLeavesRecord();
    void answerForForeignIdIsIgnored();
    void shownLineFollowsTheServer_data();
    void shownLineFollowsTheServer();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// One row for each category that goes to the desktop server. The remaining two, error and
// idleSignOut, become banners inside the application and are covered by inAppBanner().
void TestNotifier::systemCategory_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("actionTitle"); // empty: no action button
    // True if delivery needs no waiting; the other categories are held back for 2 s.
    QTest::addColumn<bool>("immediate");
    QTest::addColumn<bool>("shownWhileFrontmost");

    const auto &l = linguaset::Localizer::shared();
    QTest::newRow("doUpdate") << Category::doUpdate << QStringLiteral("Update Now") << false << false;
    QTest::newRow("doSignin") << Category::doSignin << QStringLiteral("Protect Me") << false << false;
    QTest::newRow("connecivity") << Category::connecivity << QString() << false << true;
    QTest::newRow("malwareProtection") << Category::malwareProtection << QString() << false << false;
    QTest::newRow("securityEngine") << Category::securityEngine << QString() << true << false;
    QTest::newRow("limitedNetwork") << Category::limitedNetwork << QString() << false << false;
    QTest::newRow("internetQuality") << Category::internetQuality
                                     << l.text(LocalizationKey::internetQualityIgnoreButton) << false
                                     << false;
    QTest::newRow("appManagementBlocked")
        << Category::appManagementBlocked << QStringLiteral("Open Settings") << false << false;
    QTest::newRow("ssoLoginFailed") << Category::ssoLoginFailed
                                    << l.text(LocalizationKey::ssoLoginFailedNotificationSignInButton)
                                    << false << true;
    QTest::newRow("trustedNetwork") << Category::trustedNetwork << QString() << true << true;
    QTest::newRow("sessionExpired") << Category::sessionExpired
                                    << l.text(LocalizationKey::sessionExpiredNotificationLoginButton) << false
                                    << true;
    QTest::newRow("sessionExpiring") << Category::sessionExpiring
                                     << l.text(LocalizationKey::sessionExpiringNotificationRenewButton)
                                     << false << true;
    // No button, yet presented in full while frontmost.
    QTest::newRow("sessionRenewalFailed") << Category::sessionRenewalFailed << QString() << false << true;
}

// Posts one notification with the application in the background and one with it frontmost. The
// title and body contain markup characters to show that the text reaches the desktop layer
// unchanged.
void TestNotifier::systemCategory()
{
    QFETCH(Category, category);
    QFETCH(QString, actionTitle);
    QFETCH(bool, immediate);
    QFETCH(bool, shownWhileFrontmost);

    Rig rig;
    rig.windows.qauiShown = true; // every system category passes the open-window gate
    QVERIFY(rig.show(QStringLiteral("Title <b>"), category, QStringLiteral("a & b")));
    // The entry exists as soon as the request is accepted, before anything has been delivered.
    QCOMPARE(rig.titlesInRecord(), QList<QString>{QStringLiteral("Title <b>")});

    // Runs what is due at the current time without advancing it, which is enough for the immediate
    // categories.
    rig.scheduler.runDue();
    if (!immediate) {
        QCOMPARE(rig.desktop->shown.size(), 0);
        // Pins the delay to exactly 2000 ms: nothing after 1999 ms, delivered with the next
        // millisecond.
        rig.scheduler.advance(1999ms);
        QCOMPARE(rig.desktop->shown.size(), 0);
        rig.scheduler.advance(1ms);
    }
    QCOMPARE(rig.desktop->shown.size(), 1);
    const DesktopNotification &n = rig.desktop->shown.first();
    QCOMPARE(n.summary, QStringLiteral("Title <b>"));
    QCOMPARE(n.body, QStringLiteral("a & b")); // plain text; the D-Bus layer escapes it
    QCOMPARE(n.appName, QStringLiteral("Orvel Quade Vyse"));
    // The suffix is the raw value in lower case, so malwareProtection ends in
    // "malware_protection".
    QCOMPARE(n.category, QStringLiteral("x-orvelquadevyse.") + raw(category).toLower());
    // The "default" action stands for a click on the body and is present for every category, with
    // an empty label. A button comes after it and uses the category's raw value as its key, which
    // is also the key response() sends back.
    QList<DesktopNotificationAction> actions{{QStringLiteral("default"), QString()}};
    if (!actionTitle.isEmpty())
        actions.append({raw(category), actionTitle});
    QCOMPARE(n.actions, actions);

    // While the application is frontmost, badge-only categories are not shown nor kept.
    rig.windows.frontmost = true;
    // show() returns true even for a category that will not be presented: acceptance into the
    // queue and presentation are decided separately. The difference appears only after the delay,
    // in the shown list and in the record.
    QVERIFY(rig.show(QStringLiteral("Second"), category));
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shown.size(), shownWhileFrontmost ? 2 : 1);
    QCOMPARE(rig.titlesInRecord().contains(QStringLiteral("Second")), shownWhileFrontmost);
    QCOMPARE(QAUINotifier::presentationOptions(raw(category)), shownWhileFrontmost
                                                                   ? QAUINotificationPresentation::full
                                                                   : QAUINotificationPresentation::badgeOnly);
}

void TestNotifier::rawValuesAreExact()
{
    // The order matters as well as the spelling, since entry i is compared with entry i of all().
    // A new category needs its string at the matching position.
    const QStringList expected{QStringLiteral("UPDATE"),
                               QStringLiteral("SIGNIN"),
                               QStringLiteral("CONNECTIVITY"),
                               QStringLiteral("ERROR"),
                               QStringLiteral("MALWARE_PROTECTION"),
                               QStringLiteral("SECURITY_ENGINE"),
                               QStringLiteral("LIMITED_NETWORK"),
                               QStringLiteral("IDLE_SIGN_OUT"),
                               QStringLiteral("INTERNET_QUALITY"),
                               QStringLiteral("APP_MANAGEMENT_BLOCKED"),
                               QStringLiteral("SSO_LOGIN_FAILED"),
                               QStringLiteral("TRUSTED_NETWORK"),
                               QStringLiteral("SESSION_EXPIRED"),
                               QStringLiteral("SESSION_EXPIRING"),
                               QStringLiteral("SESSION_RENEWAL_FAILED")};
    const auto &all = QAUINotificationCategories::all();
    // A failed QCOMPARE leaves the function, so the loop below cannot index past the end of
    // expected.
    QCOMPARE(all.size(), expected.size());
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(raw(all[i]), expected[i]);
        QCOMPARE(QAUINotificationCategories::fromRawValue(expected[i]), std::optional<Category>(all[i]));
        // Lookup is case-sensitive: "UPDATE" is found, "update" is not. The checks after the loop
        // add that a trailing space is not trimmed and that an empty string matches no category.
        QCOMPARE(QAUINotificationCategories::fromRawValue(expected[i].toLower()), std::nullopt);
    }
    QCOMPARE(QAUINotificationCategories::fromRawValue(u"CONNECTIVITY "), std::nullopt);
    QCOMPARE(QAUINotificationCategories::fromRawValue(u""), std::nullopt);
    // A raw value that matches no category falls back to the quieter presentation instead of
    // failing.
    QCOMPARE(QAUINotifier::presentationOptions(QStringLiteral("NOPE")),
             QAUINotificationPresentation::badgeOnly);
}

void TestNotifier::actionTitlesFixedAtCreation()
{
    auto &localizer = linguaset::Localizer::shared();
    // The language has to be set before the Rig exists, because the notifier reads its button
    // titles while it is being constructed.
    localizer.setLanguage(QStringLiteral("de"));
    Rig rig;
    const QString german = rig.notifier->actionCategories().value(Category::internetQuality);
    QCOMPARE(german, localizer.text(LocalizationKey::internetQualityIgnoreButton));
    // Changing the language now must not alter the titles already taken. It also leaves the shared
    // localizer in English for the tests that follow.
    localizer.setLanguage(QStringLiteral("en"));
    QVERIFY(german != localizer.text(LocalizationKey::internetQualityIgnoreButton));
    QCOMPARE(rig.notifier->actionCategories().value(Category::internetQuality), german);
    // Only categories with a button are listed: the seven rows of systemCategory_data() that have
    // a non-empty actionTitle.
    QCOMPARE(rig.notifier->actionCategories().size(), 7);
}

// Each row gives one answer to one notification and the exact calls it must cause on the three
// doubles. An empty list is a check too: that double must not be called at all.
void TestNotifier::response_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("answer"); // a server action key, or "closed" for a user's dismissal
    QTest::addColumn<QStringList>("daemonCalls");
    QTest::addColumn<QStringList>("windowCalls");
    QTest::addColumn<QStringList>("menuCalls");
    QTest::addColumn<bool>("handled");

    const QString body = QStringLiteral("default");
    const QString closed = QStringLiteral("closed");
    const QStringList none;
    const QStringList status{QStringLiteral("openStatusBarWindow")};
    const QStringList auth{QStringLiteral("openAuthWindow(false)"),
                           QStringLiteral("moveApplicationWindowToForeground")};
    const QStringList update{QStringLiteral("routeToUpdate")};

    // Answering an update notification, by button or body, routes to the update but leaves the
    // handled flag false, unlike the other categories' actions in this table.
    QTest::newRow("update button") << Category::doUpdate << raw(Category::doUpdate) << none << update << none
                                   << false;
    QTest::newRow("update body") << Category::doUpdate << body << none << update << none << false;
    QTest::newRow("signin button") << Category::doSignin << raw(Category::doSignin)
                                   << QStringList{QStringLiteral("login")} << none << none << true;
    QTest::newRow("connectivity body") << Category::connecivity << body << none << none << status << true;
    QTest::newRow("malware body") << Category::malwareProtection << body << none << none << status << true;
    QTest::newRow("security engine body")
        << Category::securityEngine << body << none << none << status << true;
    QTest::newRow("limited network body")
        << Category::limitedNetwork << body << none << none << status << true;
    QTest::newRow("trusted network body")
        << Category::trustedNetwork << body << none << none << status << true;
    QTest::newRow("renewal failed body")
        << Category::sessionRenewalFailed << body << none << none << status << true;
    QTest::newRow("quality ignore") << Category::internetQuality << raw(Category::internetQuality)
                                    << QStringList{QStringLiteral("ignored")} << none << none << true;
    // For this category a dismissal counts as an answer and is reported to the daemon, under a
    // different name than the ignore button. Compare "expiring closed" at the end of the table.
    QTest::newRow("quality dismissed") << Category::internetQuality << closed
                                       << QStringList{QStringLiteral("dismissed")} << none << none << true;
    // Clicking the body calls nothing, yet still counts as a handled response.
    QTest::newRow("quality body") << Category::internetQuality << body << none << none << none << true;
    QTest::newRow("app management") << Category::appManagementBlocked << raw(Category::appManagementBlocked)
                                    << none
                                    << QStringList{QStringLiteral(
                                           "openUrl(https://kestrova.net/help/app-management)")}
                                    << none << true;
    QTest::newRow("sso failed") << Category::ssoLoginFailed << raw(Category::ssoLoginFailed) << none << auth
                                << none << true;
    QTest::newRow("session expired body") << Category::sessionExpired << body << none << auth << none << true;
    QTest::newRow("expiring renew") << Category::sessionExpiring << raw(Category::sessionExpiring)
                                    << QStringList{QStringLiteral("renewSession")} << none << none << true;
    // Body and button differ here: the body only brings the window forward, while the renew button
    // asks the daemon to renew the session.
    QTest::newRow("expiring body") << Category::sessionExpiring << body << none
                                   << QStringList{QStringLiteral("moveApplicationWindowToForeground")} << none
                                   << true;
    // An action key that is neither "default" nor the category's raw value causes no call but is
    // still marked as handled.
    QTest::newRow("expiring other key")
        << Category::sessionExpiring << QStringLiteral("other") << none << none << none << true;
    // Without a custom dismiss action, a dismissal is no answer.
    QTest::newRow("expiring closed") << Category::sessionExpiring << closed << none << none << none << false;
}

void TestNotifier::response()
{
    QFETCH(Category, category);
    QFETCH(QString, answer);
    QFETCH(QStringList, daemonCalls);
    QFETCH(QStringList, windowCalls);
    QFETCH(QStringList, menuCalls);
    QFETCH(bool, handled);

    Rig rig;
    QVERIFY(rig.show(QStringLiteral("T"), category));
    // Two seconds cover the delayed categories as well as the immediate ones, so there is a server
    // id to answer in every row.
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shownIds.size(), 1);
    const quint32 id = rig.desktop->shownIds.first();

    if (answer == u"closed")
        rig.desktop->closeByUser(id);
    else
        rig.desktop->invokeAction(id, answer);
    // The record is emptied by the answer itself, before any scheduled work runs, and a dismissal
    // empties it just as an action does.
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    rig.scheduler.advance(500ms); // work moved to the main queue, and the delayed update check

    QCOMPARE(rig.daemon.calls, daemonCalls);
    QCOMPARE(rig.windows.calls, windowCalls);
    QCOMPARE(rig.menu.calls, menuCalls);
    QCOMPARE(QAUINotifier::didHandleNotificationResponse(), handled);
}

void TestNotifier::unknownCategoryResponseDoesNothing()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("T"), Category::malwareProtection));
    const QString identifier = rig.notifier->nativeNotificationIDs().keys().first();
    // Feeds the response in directly, past the desktop double. The identifier is a real one from
    // the record, but "MALWARE" is not a raw value (that would be "MALWARE_PROTECTION"), so the
    // category alone must stop it: the entry stays and nothing is called.
    rig.notifier->didReceive(
        {identifier, QStringLiteral("MALWARE"), NotificationResponse::defaultActionIdentifier()});
    rig.scheduler.advance(1s);
    QCOMPARE(rig.notifier->nativeNotificationIDs().size(), 1);
    QVERIFY(rig.menu.calls.isEmpty());
    QVERIFY(!QAUINotifier::didHandleNotificationResponse());
}

// The second request repeats the first one's title and category. Three outcomes are possible:
// dropped, accepted under the same identifier, or accepted under a new one. When secondAccepted is
// false, sameIdentifier is not looked at.
void TestNotifier::duplicates_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("secondAccepted");
    QTest::addColumn<bool>("sameIdentifier");

    QTest::newRow("update dropped") << Category::doUpdate << QStringLiteral("New version") << false << false;
    QTest::newRow("signin replaces") << Category::doSignin << QStringLiteral("Unsecured Wi-Fi") << true
                                     << true;
    QTest::newRow("session expired replaces")
        << Category::sessionExpired << QStringLiteral("Expired") << true << true;
    QTest::newRow("sso failed replaces")
        << Category::ssoLoginFailed << QStringLiteral("Sign in") << true << true;
    QTest::newRow("renewal failed replaces")
        << Category::sessionRenewalFailed << QStringLiteral("R") << true << true;
    // Among connectivity titles the word "Connected" with a capital C lets a repeat through.
    // "Disconnected" and "now connected" hold it only in lower case and are dropped, so a
    // case-insensitive match would break both of the next rows.
    QTest::newRow("connected shown again")
        << Category::connecivity << QStringLiteral("Connected to Paris") << true << false;
    QTest::newRow("disconnected dropped")
        << Category::connecivity << QStringLiteral("Disconnected") << false << false;
    QTest::newRow("lower-case connected dropped")
        << Category::connecivity << QStringLiteral("now connected") << false << false;
    QTest::newRow("malware shown again")
        << Category::malwareProtection << QStringLiteral("Blocked") << true << false;
    QTest::newRow("trusted shown again")
        << Category::trustedNetwork << QStringLiteral("Trusted") << true << false;
}

void TestNotifier::duplicates()
{
    QFETCH(Category, category);
    QFETCH(QString, title);
    QFETCH(bool, secondAccepted);
    QFETCH(bool, sameIdentifier);

    Rig rig;
    QVERIFY(rig.show(title, category));
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shown.size(), 1);
    const QString firstIdentifier = rig.notifier->nativeNotificationIDs().keys().first();
    const quint32 firstId = rig.desktop->shownIds.first();

    QCOMPARE(rig.show(title, category), secondAccepted);
    rig.scheduler.advance(2s);
    const auto record = rig.notifier->nativeNotificationIDs();
    QCOMPARE(record.size(), 1); // only the newest of the category stays
    if (!secondAccepted) {
        // A dropped repeat leaves the first notification alone: it is neither sent again nor
        // closed.
        QCOMPARE(rig.desktop->shown.size(), 1);
        QVERIFY(rig.desktop->closed.isEmpty());
        return;
    }
    QCOMPARE(rig.desktop->shown.size(), 2);
    QCOMPARE(record.contains(firstIdentifier), sameIdentifier);
    if (sameIdentifier) {
        // The server replaces the shown one in place.
        QCOMPARE(rig.desktop->shown[1].replacesId, firstId);
        QVERIFY(rig.desktop->closed.isEmpty());
    } else {
        // Zero means a new notification in the desktop notification protocol. Nothing is replaced
        // in place, so the notifier has to close the older one itself to keep one per category.
        QCOMPARE(rig.desktop->shown[1].replacesId, 0u);
        QCOMPARE(rig.desktop->closed, QList<quint32>{firstId});
    }
}

// Security engine notifications pile up: neither an equal title nor the shared category removes an
// earlier one, in contrast to malwareProtection in duplicates_data(). They are immediate, so
// runDue() delivers all three without moving time.
void TestNotifier::securityEngineNotificationsStay()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("Malware blocked"), Category::securityEngine));
    QVERIFY(rig.show(QStringLiteral("Malware blocked"), Category::securityEngine));
    QVERIFY(rig.show(QStringLiteral("Access blocked"), Category::securityEngine));
    rig.scheduler.runDue();
    QCOMPARE(rig.desktop->shown.size(), 3);
    QCOMPARE(rig.notifier->nativeNotificationIDs().size(), 3);
    QVERIFY(rig.desktop->closed.isEmpty());
}

void TestNotifier::clearAllEmptiesRecordAndBanners()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("Disconnected"), Category::connecivity));
    QVERIFY(rig.show(QStringLiteral("Pending"), Category::doSignin));
    rig.scheduler.advance(2s); // the second is still waiting for its delay
    QVERIFY(rig.show(QStringLiteral("Later"), Category::limitedNetwork));
    // The 2 s advance delivered both "Disconnected" and "Pending". "Later" was posted after it, so
    // that is the one still waiting when the clear runs.
    QCOMPARE(rig.desktop->shown.size(), 2);

    QAUINotifier::clearAllNotifications();
    // The clear takes effect through the event loop, so the queue has to run before its results
    // can be checked.
    Rig::settle();
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    // Two closes for three entries: only the delivered ones have a banner on the server, while the
    // waiting one is just cancelled.
    QCOMPARE(rig.desktop->closed.size(), 2);
    QCOMPARE(rig.windows.calls, QStringList{QStringLiteral("clearAllErrors(false)")});
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shown.size(), 2); // the pending one never appears

    // An equal notification after the clear is shown, not silently dropped.
    QVERIFY(rig.show(QStringLiteral("Disconnected"), Category::connecivity));
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shown.size(), 3);
}

// Whether the user closes it or it expires, the entry must go. A leftover one would make the next
// request with the same title a duplicate, and doUpdate drops duplicates. Being accepted again
// also shows that a dismissal does not count as having answered the update.
void TestNotifier::closedNotificationsLeaveRecord()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("New version"), Category::doUpdate));
    rig.scheduler.advance(2s);
    rig.desktop->closeByUser(rig.desktop->shownIds.last());
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    QVERIFY(!QAUINotifier::didHandleNotificationResponse());
    QVERIFY(rig.show(QStringLiteral("New version"), Category::doUpdate));

    rig.scheduler.advance(2s);
    rig.desktop->expire(rig.desktop->shownIds.last());
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    QVERIFY(rig.show(QStringLiteral("New version"), Category::doUpdate));
}

void TestNotifier::updateFlag()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("Update A"), Category::doUpdate));
    rig.scheduler.advance(2s);
    rig.desktop->invokeAction(rig.desktop->shownIds.last(), raw(Category::doUpdate));
    QVERIFY(rig.notifier->notifiedOnUpdate());
    // The title differs from "Update A", so this is refused because of the flag and not as a
    // duplicate. The flag holds back updates only, as the malwareProtection request shows.
    QVERIFY(!rig.show(QStringLiteral("Update B"), Category::doUpdate));
    QVERIFY(rig.show(QStringLiteral("Other"), Category::malwareProtection));

    QAUINotifier::resetNotifiedOnUpdate();
    QVERIFY(!rig.notifier->notifiedOnUpdate());
    QVERIFY(rig.show(QStringLiteral("Update B"), Category::doUpdate));
}

void TestNotifier::notificationsSwitch()
{
    Rig rig;
    // The switch does not silence everything: connectivity is refused, but internet quality and
    // security engine requests still pass.
    rig.daemon.notificationsEnabled = false;
    QVERIFY(!rig.show(QStringLiteral("Connected to Paris"), Category::connecivity));
    // The refusal comes before the server is asked for its capabilities, so a switched-off
    // category costs no round trip.
    QCOMPARE(rig.desktop->capabilityRequests, 0);
    QVERIFY(rig.show(QStringLiteral("Unstable"), Category::internetQuality));
    QVERIFY(rig.show(QStringLiteral("Blocked"), Category::securityEngine));
}

void TestNotifier::inAppBanner_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<bool>("navigator");
    QTest::addColumn<QStringList>("windowCalls");

    const QStringList banner{QStringLiteral("showError(Oops|Went wrong|true)")};
    // The double joins title, description and a flag with "|", so the text must match what
    // inAppBanner() posts.
    QTest::newRow("error") << Category::error << true << banner;
    QTest::newRow("idle sign-out") << Category::idleSignOut << true << banner;
    // Without a navigator there is nowhere to show the banner, but inAppBanner() still expects the
    // status bar window to open.
    QTest::newRow("error without navigator") << Category::error << false << QStringList();
}

void TestNotifier::inAppBanner()
{
    QFETCH(Category, category);
    QFETCH(bool, navigator);
    QFETCH(QStringList, windowCalls);

    Rig rig;
    rig.windows.navigator = navigator;
    // Goes through the static entry point, which reaches the Rig's notifier because it is
    // installed as the shared one. settle() is used instead of show() since this path emits no
    // showRequestFinished, as the last check confirms.
    QAUINotifier::showNotification(QStringLiteral("Oops"), QStringLiteral("Went wrong"), category);
    Rig::settle();
    QCOMPARE(rig.windows.calls, windowCalls);
    QCOMPARE(rig.menu.calls, QStringList{QStringLiteral("openStatusBarWindow")});
    QCOMPARE(rig.desktop->capabilityRequests, 0);
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    QCOMPARE(rig.finished->count(), 0);
}

void TestNotifier::permission_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("answer");

    // The answer column holds a good reply here, so the refusal can come only from the server
    // being unavailable.
    QTest::newRow("no server") << false << int(RecordingDesktopNotifications::Answer::capabilities);
    QTest::newRow("server error") << true << int(RecordingDesktopNotifications::Answer::error);
    QTest::newRow("no answer in 5 s") << true << int(RecordingDesktopNotifications::Answer::never);
}

void TestNotifier::permission()
{
    QFETCH(bool, available);
    QFETCH(int, answer);

    Rig rig;
    rig.desktop->available = available;
    rig.desktop->capabilitiesAnswer = RecordingDesktopNotifications::Answer(answer);
    // Two requests are posted back to back to show that they are handled one after the other. The
    // immediate category is used so that no delivery delay mixes with the permission timeout.
    rig.notifier->showNativeNotification(QStringLiteral("A"), QString(), Category::securityEngine);
    rig.notifier->showNativeNotification(QStringLiteral("B"), QString(), Category::securityEngine);
    Rig::settle();
    if (rig.desktop->capabilitiesAnswer == RecordingDesktopNotifications::Answer::never && available) {
        // The queue waits for the first request's permission, then gives up on it.
        QCOMPARE(rig.finished->count(), 0);
        // The timeout is exactly 5000 ms. At that point only "A" ends; "B" starts waiting
        // afterwards and needs 5 s of its own, hence the second advance below.
        rig.scheduler.advance(4999ms);
        QCOMPARE(rig.finished->count(), 0);
        rig.scheduler.advance(1ms);
        Rig::settle();
        QCOMPARE(rig.finished->count(), 1);
        rig.scheduler.advance(5s);
        Rig::settle();
    }
    QCOMPARE(rig.finished->count(), 2);
    QCOMPARE(rig.finished->at(0).at(0).toString(), QStringLiteral("A"));
    QVERIFY(!rig.finished->at(0).at(2).toBool());
    QVERIFY(!rig.finished->at(1).at(2).toBool());
    // A failed permission is not remembered: the second request asks the server again.
    QCOMPARE(rig.desktop->capabilityRequests, 2);
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    // Any delivery left behind by a refused request would surface within this time.
    rig.scheduler.advance(5s);
    QVERIFY(rig.desktop->shown.isEmpty());
}

void TestNotifier::removalByCategoryCancelsPendingAndClosesShown()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("Expired"), Category::sessionExpired));
    rig.scheduler.advance(2s);
    QVERIFY(rig.show(QStringLiteral("Sign in failed"), Category::ssoLoginFailed));
    QVERIFY(rig.show(QStringLiteral("Keep"), Category::malwareProtection));
    // Time has not moved since the last two requests, so "Expired" is on screen while "Sign in
    // failed" and "Keep" are waiting. The removals thus meet one shown and one pending
    // notification.
    QCOMPARE(rig.desktop->shown.size(), 1);

    QAUINotifier::removeNotifications(Category::sessionExpired);
    QAUINotifier::removeNotifications(Category::ssoLoginFailed);
    Rig::settle();
    // Withdrawing the pending one closes nothing, because the server never got it.
    QCOMPARE(rig.desktop->closed, QList<quint32>{rig.desktop->shownIds.first()});
    rig.scheduler.advance(2s);
    QCOMPARE(rig.desktop->shown.size(), 2);
    QCOMPARE(rig.desktop->shown.last().summary, QStringLiteral("Keep"));
    QCOMPARE(rig.titlesInRecord(), QList<QString>{QStringLiteral("Keep")});
}

void TestNotifier::deliveryFailureLeavesRecord()
{
    Rig rig;
    rig.desktop->failNotify = true;
    QVERIFY(rig.show(QStringLiteral("New version"), Category::doUpdate));
    rig.scheduler.advance(2s);
    // The double records the attempt even though it refuses it, so this counts deliveries tried,
    // not banners visible.
    QCOMPARE(rig.desktop->shown.size(), 1);
    QVERIFY(rig.notifier->nativeNotificationIDs().isEmpty());
    rig.desktop->failNotify = false;
    // The request is accepted only because the failed one left the record; otherwise the equal
    // title would be dropped as a duplicate.
    QVERIFY(rig.show(QStringLiteral("New version"), Category::doUpdate));
}

void TestNotifier::answerForForeignIdIsIgnored()
{
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("Blocked"), Category::malwareProtection));
    rig.scheduler.advance(2s);
    // 4242 stands for a notification that this notifier did not post. Neither an action nor a
    // close for it may touch the record or set the handled flag.
    rig.desktop->invokeAction(4242, QStringLiteral("default"));
    rig.desktop->closeByUser(4242);
    QCOMPARE(rig.notifier->nativeNotificationIDs().size(), 1);
    QVERIFY(rig.menu.calls.isEmpty());
    QVERIFY(!QAUINotifier::didHandleNotificationResponse());
}

void TestNotifier::shownLineFollowsTheServer_data()
{
    QTest::addColumn<RigStep>("step");         // after the request left the queue
    QTest::addColumn<QStringList>("expected"); // "show notification" lines, in order

    // Builds the expected text, for example "show notification: 'A'; succeed: true".
    const auto line = [](const QString &title, bool shown) {
        return QStringLiteral("show notification: '%1'; succeed: %2").arg(title, shown ? u"true" : u"false");
    };
    QTest::newRow("accepted after the delay") << RigStep([](Rig &rig) { rig.scheduler.advance(2s); })
                                              << QStringList{line(QStringLiteral("A"), true)};
    QTest::newRow("refused by the server") << RigStep([](Rig &rig) {
        rig.desktop->failNotify = true;
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), false)};
    QTest::newRow("withdrawn while waiting") << RigStep([](Rig &rig) {
        QAUINotifier::removeNotifications(Category::doSignin);
        Rig::settle();
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), false)};
    QTest::newRow("cleared while waiting") << RigStep([](Rig &rig) {
        QAUINotifier::clearAllNotifications();
        Rig::settle();
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), false)};
    // The window comes to the front after the request was accepted, so the presentation rule must
    // be applied at delivery time and not when the request is posted.
    QTest::newRow("not presented while frontmost") << RigStep([](Rig &rig) {
        rig.windows.frontmost = true;
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), false)};
    // The second "A" takes over the first one's identifier while that is still waiting. The first
    // ends as not shown, and 2 s later the second is delivered, which gives false and then true.
    QTest::newRow("replaced while waiting") << RigStep([](Rig &rig) {
        // Inside a lambda, QVERIFY returns from the lambda only. The test function carries on, but
        // the failure is already recorded.
        QVERIFY(rig.show(QStringLiteral("A"), Category::doSignin));
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), false), line(QStringLiteral("A"), true)};
    QTest::newRow("shown, then replaced") << RigStep([](Rig &rig) {
        rig.scheduler.advance(2s);
        QVERIFY(rig.show(QStringLiteral("A"), Category::doSignin));
        rig.scheduler.advance(2s);
    }) << QStringList{line(QStringLiteral("A"), true), line(QStringLiteral("A"), true)};
}

// Checks that the log line about showing a notification reports the real outcome: it is written
// once the fate of the request is known, not when it is accepted.
void TestNotifier::shownLineFollowsTheServer()
{
    QFETCH(RigStep, step);
    QFETCH(QStringList, expected);

    // Created before the Rig so that nothing the notifier logs is missed.
    LogCapture capture(m_env->home(), QStringLiteral("notifier-test"));
    const auto shownLines = [&capture] {
        QStringList lines;
        for (const QString &line : capture.lines()) {
            // Whatever the logger writes ahead of the message is cut off, so that the comparison
            // covers the message alone.
            const qsizetype at = line.indexOf(QLatin1String("show notification: '"));
            if (at >= 0)
                lines << line.mid(at);
        }
        return lines;
    };
    Rig rig;
    QVERIFY(rig.show(QStringLiteral("A"), Category::doSignin));
    QVERIFY(shownLines().isEmpty()); // accepted for delivery, not shown yet
    step(rig);
    // Extra time after the step, so that a late or repeated line would appear and spoil the exact
    // comparison.
    rig.scheduler.advance(5s);
    QCOMPARE(shownLines(), expected);
}

// Runs on QCoreApplication, so no display is needed, yet there is an event loop for
// processEvents() to pump.
QTEST_GUILESS_MAIN(TestNotifier)
#include "test_notifier.moc"
