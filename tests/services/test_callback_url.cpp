/*
 * Feeds login callback URLs to LoginCallbackURLHandler and checks the outcome through a fake link:
 * a token handed over, an error reported, a region switched, or the callback dropped. Most cases
 * are rows of one table, and processUrl builds a new clock, pending sign-in, link and handler for
 * each row, so rows share only the log capture. That capture is created once before the tests and
 * marked again just before each table row's call. The other tests cover repeated parameters,
 * unusable URLs and the expiry of a pending sign-in.
 */
#include "support/AuthDoubles.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include "services/callbackurl/LoginCallbackURLHandler.h"
#include "states/LoginErrorCodes.h"

#include <QtTest>

using namespace std::chrono_literals;
using Case = AuthentificationEntityState::Case;

// Lets a Case be stored in a QVariant, which the typed table column and QFETCH(Case, ...) rely on.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Case)

namespace {

// Taken from the environment so the rows follow its configuration. The region rows only mean
// something while these two hosts differ.
const QString prodHost = XQEnvironment::production().loginHost();
const QString euHost = XQEnvironment::predefined(PredefinedEnvironment::eu).loginHost();

// Turns the bare enumerator from the table into a full state object. The texts "t" and "m" are
// fillers that no check looks at.
AuthentificationEntityState stateOf(Case kind)
{
    switch (kind) {
    case Case::unauthorised:
        return AuthentificationEntityState::unauthorised();
    case Case::webAuthPassed:
        return AuthentificationEntityState::webAuthPassed();
    case Case::sdpAuthDone:
        return AuthentificationEntityState::sdpAuthDone();
    case Case::dpcCheckStart:
        return AuthentificationEntityState::dpcCheckStart();
    case Case::dpcCheckFailed:
        return AuthentificationEntityState::dpcCheckFailed(u"t"_qs, u"m"_qs);
    case Case::idleSignOut:
        return AuthentificationEntityState::idleSignOut(u"t"_qs, u"m"_qs);
    case Case::dpcCheckPassed:
        return AuthentificationEntityState::dpcCheckPassed();
    case Case::swgCheckFailed:
        return AuthentificationEntityState::swgCheckFailed(u"t"_qs, u"m"_qs);
    case Case::reconnectAfterTermination:
        return AuthentificationEntityState::reconnectAfterTermination();
    }
    // Reached only for a value outside the listed cases. Leaving out a default branch lets the
    // compiler warn when a new enumerator is not handled above.
    return {};
}

} // namespace

class TestCallbackURL : public QObject
{
    Q_OBJECT

private:
    // Declared before m_log because members are destroyed in reverse order: the log capture goes
    // away before the environment that supplied its folder.
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"auth"_qs); }

    // Values must be streamed in exactly the order and type of the columns, or Qt Test aborts.
    // Most rows change one input against a callback that succeeds, so the row name tells what the
    // outcome depends on.
    void processUrl_data()
    {
        QTest::addColumn<QString>("url"); // {prod} {eu} {state} are filled in
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("stateRequired");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<Case>("uiState");
        QTest::addColumn<int>("reportedCode"); // -1: nothing reported
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("switchedDomain"); // empty: no switch
        QTest::addColumn<QString>("logLine");

        const auto U = Case::unauthorised;
        // With a pending sign-in, {state} becomes the string returned by begin(), so the state
        // matches. Expected: no code (-1), token handed over, no switch.
        QTest::newRow("query, default token")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1&state={state}"_qs << true << false
            << false << U << -1 << true << QString() << u"UI state correct -> continue login..."_qs;
        QTest::newRow("fragment read like query")
            << u"orvelquadevyse://{prod}/callback#id_token=jwt&tenant_id=t1"_qs << true << false << false << U
            << -1 << true << QString() << QString();
        QTest::newRow("scheme in other case")
            << u"OrvelQuadeVyse://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false << U
            << -1 << true << QString() << QString();
        QTest::newRow("https callback scheme")
            << u"https://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false << U << -1
            << true << QString() << QString();
        QTest::newRow("foreign scheme")
            << u"evil://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false << U << 4
            << false << QString() << u"SCHEME_URL_BUNDLE_ID differs from the URL scheme data"_qs;
        // A single slash after the scheme leaves the URL without a host, which the log shows as
        // N/A.
        QTest::newRow("no host") << u"orvelquadevyse:/callback?id_token=jwt&tenant_id=t1"_qs << true << false
                                 << false << U << 5 << false << QString()
                                 << u"Data residency change failed from "_qs + prodHost + u" to N/A"_qs;
        QTest::newRow("other region while signed out: switched")
            << u"orvelquadevyse://{eu}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false << U
            << -1 << true << XQEnvironment::predefined(PredefinedEnvironment::eu).domain << QString();
        // Differs from the row before only in loggedIn, which turns the switch into error 5 with
        // nothing handed over.
        QTest::newRow("other region while signed in: refused")
            << u"orvelquadevyse://{eu}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << true << U
            << 5 << false << QString()
            << u"Environment change refused while signed in, from "_qs + prodHost + u" to "_qs + euHost;
        QTest::newRow("unknown host")
            << u"orvelquadevyse://login.attacker.example/callback?id_token=jwt&tenant_id=t1"_qs << true
            << false << false << U << 5 << false << QString()
            << u"Data residency change failed from "_qs + prodHost + u" to login.attacker.example"_qs;
        // Uses the bare domain instead of the login host. It counts as the current region, so no
        // switch is expected.
        QTest::newRow("host under the configured domain")
            << u"orvelquadevyse://"_qs + XQEnvironment::production().domain +
                   u"/callback?id_token=jwt&tenant_id=t1"_qs
            << true << false << false << U << -1 << true << QString() << QString();
        QTest::newRow("tenant missing")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt"_qs << true << false << false << U << 7
            << false << QString() << u"failed to get JWT from URL parameters"_qs;
        QTest::newRow("token empty") << u"orvelquadevyse://{prod}/callback?id_token=&tenant_id=t1"_qs << true
                                     << false << false << U << 7 << false << QString() << QString();
        // Has two reasons to act, a foreign region and a missing token. Code 7 without a switch
        // shows that a callback lacking its token must not change the environment.
        QTest::newRow("missing token in other region: no switch")
            << u"orvelquadevyse://{eu}/callback?tenant_id=t1"_qs << true << false << false << U << 7 << false
            << QString() << QString();
        // An ignored callback differs from a failed one: nothing is handed over, but no error is
        // reported either.
        QTest::newRow("no pending sign-in")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << false << false << false
            << U << -1 << false << QString() << u"No browser sign-in is pending. Callback ignored"_qs;
        QTest::newRow("no pending sign-in, other region: no switch")
            << u"orvelquadevyse://{eu}/callback?id_token=jwt&tenant_id=t1"_qs << false << false << false << U
            << -1 << false << QString() << QString();
        // The four characters can't match, since begin() returns 32.
        QTest::newRow("wrong state")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1&state=0123"_qs << true << false
            << false << U << -1 << false << QString()
            << u"Callback belongs to another sign-in. Callback ignored"_qs;
        // The same URL without a state is accepted in other rows. Only stateRequired makes its
        // absence a reason to ignore the callback.
        QTest::newRow("state missing where required")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << true << false << U
            << -1 << false << QString() << u"Callback carries no sign-in state. Callback ignored"_qs;
        // Points to the other region on purpose: an unsuitable UI state has to stop the callback
        // before any switch.
        QTest::newRow("sign-in already in progress")
            << u"orvelquadevyse://{eu}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false
            << Case::webAuthPassed << -1 << false << QString()
            << u"UI state incorrect, state = WebAuthPassed. Login attempt aborted"_qs;
        QTest::newRow("idle sign-out screen")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false
            << Case::idleSignOut << -1 << false << QString() << QString();
        QTest::newRow("posture error screen accepts")
            << u"orvelquadevyse://{prod}/callback?id_token=jwt&tenant_id=t1"_qs << true << false << false
            << Case::dpcCheckFailed << -1 << true << QString() << QString();
    }

    void processUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, pending);
        QFETCH(bool, stateRequired);
        QFETCH(bool, loggedIn);
        QFETCH(Case, uiState);
        QFETCH(int, reportedCode);
        QFETCH(bool, handedOver);
        QFETCH(QString, switchedDomain);
        QFETCH(QString, logLine);

        FakeClock clock;
        PendingBrowserSignIn signIn(clock);
        signIn.setStateRequired(stateRequired);
        // Without begin() nothing is pending, and {state} would be replaced by an empty string.
        const QString state = pending ? signIn.begin() : QString();
        url.replace(u"{prod}"_qs, prodHost).replace(u"{eu}"_qs, euHost).replace(u"{state}"_qs, state);

        auto link = std::make_shared<FakeCallbackLink>();
        link->loggedIn = loggedIn;
        LoginCallbackURLHandler handler(
            link, [uiState] { return stateOf(uiState); }, signIn);
        // Set right before the call, so that the log checks below concern this row.
        m_log->mark();
        handler.handleURLEvent(url);

        if (reportedCode < 0) {
            QVERIFY(!link->reported);
        } else {
            // QVERIFY leaves the function on failure, so the lines below never dereference an
            // empty result.
            QVERIFY(link->reported);
            QCOMPARE(link->reported->code, reportedCode);
            QCOMPARE(link->reported->errorDomain, QString(LoginErrorCodes::callbackURLErrorDomain));
            QVERIFY(!LoginErrorCodes::isDaemonError(*link->reported));
        }
        QCOMPARE(bool(link->handedOver), handedOver);
        if (handedOver) {
            QCOMPARE(link->handedOver->token, u"jwt"_qs);
            QCOMPARE(link->handedOver->tenant, u"t1"_qs);
            QCOMPARE(link->handedOver->tokenType, ZQExtendedAuthResult::TokenType::defaultToken);
            QVERIFY(!signIn.isPending()); // used once
        }
        // No switch is mapped to an empty string, so every row checks this, including those that
        // expect none.
        QCOMPARE(link->switchedTo ? link->switchedTo->domain() : QString(), switchedDomain);
        if (link->switchedTo)
            QCOMPARE(*link->savedConfig, false);
        // An empty column means the log text is not checked for this row, not that nothing was
        // logged.
        if (!logLine.isEmpty())
            QVERIFY2(m_log->contains(logLine), qPrintable(m_log->lines().join(u'\n')));
        // Has to be case-sensitive: the "tenant missing" row expects a line containing "JWT" in
        // capitals and must still pass here.
        QVERIFY(!m_log->containsText(u"jwt"_qs)); // the token never reaches the log
    }

    // Calls processUrl directly with a parsed QUrl. Of id_token=a and id_token=b the first wins,
    // and the unknown parameter x does no harm.
    void firstItemCountsAndImplicitToken()
    {
        FakeClock clock;
        PendingBrowserSignIn signIn(clock);
        signIn.begin();
        auto link = std::make_shared<FakeCallbackLink>();
        LoginCallbackURLHandler handler(
            link, [] { return AuthentificationEntityState(); }, signIn);
        handler.processUrl(
            QUrl(u"orvelquadevyse://"_qs + prodHost +
                 u"/callback?id_token=a&id_token=b&tenant_id=t&tokenType=implicitToken&x=1"_qs));
        QVERIFY(link->handedOver);
        QCOMPARE(link->handedOver->token, u"a"_qs);
        QCOMPARE(link->handedOver->tokenType, ZQExtendedAuthResult::TokenType::implicitToken);
    }

    // Covers both ways to have no usable URL: none at all, and one that does not parse. Each must
    // give code 6.
    void missingOrBrokenUrlReportsSix()
    {
        auto link = std::make_shared<FakeCallbackLink>();
        LoginCallbackURLHandler handler(link, [] { return AuthentificationEntityState(); });
        handler.handleURLEvent(std::nullopt);
        QVERIFY(link->reported);
        QCOMPARE(link->reported->code, 6);
        // Cleared so that the second case can't pass on the report left by the first.
        link->reported.reset();
        // The bracket opens an IPv6 address that is never closed, which makes the URL invalid.
        handler.handleURLEvent(u"orvelquadevyse://[bad"_qs);
        QVERIFY(link->reported);
        QCOMPARE(link->reported->code, 6);
    }

    void pendingSignInExpiresAndIsRenewed()
    {
        FakeClock clock;
        PendingBrowserSignIn signIn(clock);
        const QString first = signIn.begin();
        QCOMPARE(first.size(), 32);
        // A second begin() replaces the first sign-in, so the older state is answered with
        // wrongState although it was valid a moment ago.
        const QString second = signIn.begin();
        QVERIFY(first != second);
        QCOMPARE(signIn.check(first), PendingBrowserSignIn::Verdict::wrongState);
        QCOMPARE(signIn.check(second), PendingBrowserSignIn::Verdict::accepted);
        // One second past the lifetime. The same string now yields noPendingSignIn instead of
        // wrongState, because nothing is left to compare it with.
        clock.advance(PendingBrowserSignIn::lifetime + 1s);
        QCOMPARE(signIn.check(second), PendingBrowserSignIn::Verdict::noPendingSignIn);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCallbackURL)
#include "test_callback_url.moc"
