/*
 * Takes the login callback URL from text to a completed sign-in. handleURLEvent parses the text
 * and passes it to processUrl, which normalises it and then checks scheme, host, token and tenant,
 * pending sign-in and UI state, in that order. Failures up to the token check are reported to the
 * login delegate; a failed pending or UI state check only logs and returns. A region switch is
 * merely noted during the checks and carried out at the end, just before the token is handed over.
 */
#include "services/callbackurl/LoginCallbackURLHandler.h"

#include "platform/logging/Logger.h"
#include "platform/vpnapi/XQEnvironment.h"
#include "states/LoginErrorCodes.h"

#include <QUrlQuery>

namespace {

using Case = AuthentificationEntityState::Case;

// With a repeated name the first value counts: "id_token=A&id_token=B" gives A. An absent item
// gives no value while a present but empty one gives an empty text; the check of "state" depends
// on that difference.
std::optional<QString> firstItem(const QUrlQuery &query, const QString &name)
{
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return std::nullopt;
}

QString orNA(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

} // namespace

LoginCallbackURLHandler::LoginCallbackURLHandler(std::shared_ptr<LoginCallbackDaemonLink> link,
                                                 StateReader uiState, PendingBrowserSignIn &pending)
    : m_link(std::move(link)), m_uiState(std::move(uiState)), m_pending(pending)
{
}

ZQError LoginCallbackURLHandler::refusal(ZQError::ErrorType type)
{
    return ZQError(type, false, LoginErrorCodes::callbackURLErrorDomain);
}

void LoginCallbackURLHandler::report(ZQError::ErrorType type)
{
    m_link->reportExtendedAuthFailure(refusal(type));
}

void LoginCallbackURLHandler::handleURLEvent(const std::optional<QString> &urlText)
{
    // StrictMode refuses a malformed URL where Qt's default mode would try to repair it. Absent
    // text becomes an empty QUrl, which is not valid either.
    const QUrl url = urlText ? QUrl(*urlText, QUrl::StrictMode) : QUrl();
    if (!urlText || urlText->isEmpty() || !url.isValid()) {
        logweave::uiLogger().error(QStringLiteral("Missing auth callback url"),
                                   {logweave::Tag::Authentication});
        report(ZQError::invalidURL);
        return;
    }
    // The URL carries the token: only the fact is logged.
    logweave::uiLogger().info(QStringLiteral("Launch process URL"), {logweave::Tag::Authentication});
    processUrl(url);
}

std::optional<QUrl> LoginCallbackURLHandler::normalisedURL(const QString &input)
{
    QString text = input;
    text.replace(QLatin1Char('#'), QLatin1Char('?'));
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

bool LoginCallbackURLHandler::acceptsScheme(const QString &scheme, const ZQEndpointConfig &config)
{
    // Without this test an empty scheme would match a configured callback that has no scheme
    // itself.
    if (scheme.isEmpty())
        return false;
    const QList<QUrl> callbacks = config.callbackURLs();
    for (const QUrl &callback : callbacks) {
        if (scheme.compare(callback.scheme(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<ZQExtendedAuthResult> LoginCallbackURLHandler::authResult(const QUrl &url)
{
    const QUrlQuery query(url);
    const auto token = firstItem(query, QStringLiteral("id_token"));
    const auto tenant = firstItem(query, QStringLiteral("tenant_id"));
    if (!token || token->isEmpty() || !tenant || tenant->isEmpty())
        return std::nullopt;
    // Only the exact text "implicitToken" selects the implicit type; a missing item or another
    // value falls back to the default type.
    const auto tokenType = firstItem(query, QStringLiteral("tokenType"));
    return ZQExtendedAuthResult(*tenant, *token,
                                tokenType == QStringLiteral("implicitToken")
                                    ? ZQExtendedAuthResult::TokenType::implicitToken
                                    : ZQExtendedAuthResult::TokenType::defaultToken);
}

void LoginCallbackURLHandler::processUrl(const QUrl &input)
{
    // The fully encoded form keeps a "%23" inside a value as it is, so that the replacement of "#"
    // touches only the real fragment mark.
    const auto parsed = normalisedURL(input.toString(QUrl::FullyEncoded));
    if (!parsed) {
        logweave::uiLogger().error(QStringLiteral("Invalid auth callback url"),
                                   {logweave::Tag::Authentication});
        report(ZQError::invalidURL);
        return;
    }
    const QUrl &url = *parsed;

    // When the link has no recent configuration, the production one supplies the callback schemes
    // and hosts to compare with.
    const ZQEndpointConfig config = m_link->recentEndpointConfig().value_or(ZQEndpointConfig::prodConfig());
    const QList<QUrl> callbacks = config.callbackURLs();
    if (!acceptsScheme(url.scheme(), config)) {
        logweave::uiLogger().error(QStringLiteral("SCHEME_URL_BUNDLE_ID differs from the URL scheme data"),
                                   {logweave::Tag::Authentication});
        report(ZQError::badScheme);
        return;
    }

    // The first callback alone gives the expected host; a different host still has a chance
    // through the production table or acceptsHost below.
    const QString expectedHost = callbacks.isEmpty() ? QString() : callbacks.first().host().toLower();
    const QString host = url.host().toLower();
    // Stays empty when the host is the expected one or is accepted by the current configuration.
    // Applied only after the last check, so a refused callback leaves the daemon's configuration
    // alone.
    std::optional<XQEnvironment> switchTo;
    if (host != expectedHost) {
        logweave::uiLogger().info(QStringLiteral("Host has changed, trying to switch environment"),
                                  {logweave::Tag::Authentication});
        if (host.isEmpty()) {
            logweave::uiLogger().error(QStringLiteral("Data residency change failed from ") +
                                           orNA(expectedHost) + QStringLiteral(" to N/A"),
                                       {logweave::Tag::Authentication});
            report(ZQError::regionChange);
            return;
        }
        const auto &production = XQEnvironment::hostToProductionEnvironment();
        const auto found = production.constFind(host);
        if (found != production.constEnd()) {
            // A switch would replace the endpoint configuration under the current session, so a
            // signed-in user has to sign out first.
            if (m_link->isLoggedIn()) {
                logweave::uiLogger().error(
                    QStringLiteral("Environment change refused while signed in, from ") + orNA(expectedHost) +
                        QStringLiteral(" to ") + host,
                    {logweave::Tag::Authentication});
                report(ZQError::regionChange);
                return;
            }
            switchTo = found.value();
        } else if (!config.acceptsHost(host)) {
            logweave::uiLogger().error(QStringLiteral("Data residency change failed from ") +
                                           orNA(expectedHost) + QStringLiteral(" to ") + url.host(),
                                       {logweave::Tag::Authentication});
            report(ZQError::regionChange);
            return;
        }
    }

    const QUrlQuery query(url);
    // Read before the pending sign-in is checked, so an incomplete URL is reported to the delegate
    // even when no sign-in is pending.
    const auto authData = authResult(url);
    if (!authData) {
        logweave::uiLogger().error(QStringLiteral("failed to get JWT from URL parameters"),
                                   {logweave::Tag::Authentication});
        report(ZQError::missingTokenOrTenant);
        return;
    }

    // Only the browser sign-in this application started may complete; an unsolicited or stale
    // callback changes nothing and shows nothing.
    switch (m_pending.check(firstItem(query, QStringLiteral("state")))) {
    case PendingBrowserSignIn::Verdict::accepted:
        // check() does not use up the pending sign-in. A callback turned away below because of the
        // UI state leaves it pending, and a later one can still complete it.
        break;
    case PendingBrowserSignIn::Verdict::noPendingSignIn:
        logweave::uiLogger().error(QStringLiteral("No browser sign-in is pending. Callback ignored"),
                                   {logweave::Tag::Authentication});
        return;
    case PendingBrowserSignIn::Verdict::missingState:
        logweave::uiLogger().error(QStringLiteral("Callback carries no sign-in state. Callback ignored"),
                                   {logweave::Tag::Authentication});
        return;
    case PendingBrowserSignIn::Verdict::wrongState:
        logweave::uiLogger().error(QStringLiteral("Callback belongs to another sign-in. Callback ignored"),
                                   {logweave::Tag::Authentication});
        return;
    }

    const ZQExtendedAuthResult &result = *authData;
    logweave::uiLogger().info(QStringLiteral("All reqiured data parsed successfully..."),
                              {logweave::Tag::Authentication});
    logweave::uiLogger().info(QStringLiteral("Check UI state"), {logweave::Tag::Authentication});

    const AuthentificationEntityState state = m_uiState ? m_uiState() : AuthentificationEntityState();
    // There is no default branch, so the compiler can point out a newly added state that has not
    // been sorted into continue or abort.
    switch (state.kind()) {
    case Case::dpcCheckFailed:
    case Case::swgCheckFailed:
    case Case::unauthorised:
    case Case::sdpAuthDone:
    case Case::dpcCheckPassed:
    case Case::reconnectAfterTermination:
        break;
    case Case::webAuthPassed:
    case Case::dpcCheckStart:
    case Case::idleSignOut:
        logweave::uiLogger().error(QStringLiteral("UI state incorrect, state = ") + state.description() +
                                       QStringLiteral(". Login attempt aborted"),
                                   {logweave::Tag::Authentication});
        return;
    }

    if (switchTo) {
        logweave::uiLogger().info(QStringLiteral("Switching the environment to ") + switchTo->domain,
                                  {logweave::Tag::Authentication});
        // Has to come before externalAuthSuccess: the token arrived through the new region's host,
        // so the daemon needs that configuration first. The switch is made with saveConfig false.
        m_link->setupWithConfig(ZQEndpointConfig(*switchTo), false);
    }
    // Cleared before the hand-over, so the same callback delivered twice stops at noPendingSignIn
    // the second time.
    m_pending.clear();
    logweave::uiLogger().info(QStringLiteral("UI state correct -> continue login..."),
                              {logweave::Tag::Authentication});
    m_link->externalAuthSuccess(result);
}
