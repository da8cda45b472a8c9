/*
 * Declares the controller that takes a token from the identity-provider source to the daemon,
 * together with the hooks that connect it to its surroundings. trigger() starts an attempt,
 * forceRefreshAndResend() reacts to a rejected token, and reset() ends whatever is running. These
 * share one latch, whose state and generation decide whether an answer still counts.
 */
#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"
#include "platform/utilities/AtomicReentrant.h"
#include "services/sso/ZQMSALSSOServiceProtocol.h"

#include <functional>
#include <memory>
#include <optional>

// Runs one single-sign-on attempt at a time for one configuration: a latch keeps attempts from
// overlapping and a generation drops late answers of abandoned attempts. The token goes to the
// daemon; sign-out decisions belong to the re-login coordinator.
class ZQSSOFlowController : public std::enable_shared_from_this<ZQSSOFlowController>
{
public:
    using Completion = std::function<void(const std::optional<ZQMSALOutcome> &)>;
    using Post = std::function<void(std::function<void()>)>;

    // inProgress and forceRefreshing are the in-flight states, in which trigger() is refused; it
    // may start from the other two.
    enum class LoginState { idle, inProgress, forceRefreshing, handedOffForReauth };

    // Replaceable links to the outside; the constructor fills empty ones with defaults.
    struct Hooks
    {
        std::function<bool()> isLoggedInProvider;
        std::function<bool()> isAutoTriggerSuppressedProvider;
        std::function<void(const AnalyticsEvent &)> analyticsSender;
        std::function<void(const ZQExtendedAuthResult &)> deliverExternalAuth;
        // Queues work on the main thread (answers of the token source are handled there).
        Post postToMain;
    };

    // The way to build a controller, as pending requests use weak_from_this() and need shared
    // ownership.
    static std::shared_ptr<ZQSSOFlowController> create(std::shared_ptr<ZQMSALSSOServiceProtocol> msalService,
                                                       const ZQSSOFeatureData &ssoFeatureData,
                                                       Hooks hooks = {});

    QString ssoClientID() const { return m_featureData.clientId; }
    QString ssoTenant() const { return m_featureData.tenant; }
    bool isInFlight() const;
    bool isHandedOffForReauth() const;
    // This and loginGeneration() each take a separate snapshot, so the two values may belong to
    // different moments.
    LoginState state() const { return m_state.value().state; }
    quint64 loginGeneration() const { return m_state.value().generation; }

    void trigger(bool skipLoggedInCheck, Completion completion = {});
    void reset();
    void forceRefreshAndResend(std::function<void()> onTerminalFailure,
                               std::function<void()> onInteractionRequired = {});

private:
    // Kept together so that one modify() call can test and change state, flag and generation as a
    // unit.
    struct Latch
    {
        LoginState state = LoginState::idle;
        bool skipLoggedInCheck = false;
        // Raised only when trigger() starts an attempt; 0 means none has started yet.
        quint64 generation = 0;
    };

    ZQSSOFlowController(std::shared_ptr<ZQMSALSSOServiceProtocol> msalService, const ZQSSOFeatureData &data,
                        Hooks hooks);
    bool isCurrent(const Latch &latch, quint64 generation) const;
    void handleOutcome(const ZQMSALOutcome &outcome, quint64 generation);
    void forwardToDaemon(const QString &token);
    void logLocalFaultIfNeeded(const ZQMSALOutcome &outcome);
    void setState(LoginState state);
    void sendFailureEvent();

    // Read with value() and changed with modify(); a value() result is a copy that may soon be out
    // of date.
    oqutilities::AtomicReentrant<Latch> m_state{Latch{}};
    std::shared_ptr<ZQMSALSSOServiceProtocol> m_msalService;
    ZQSSOFeatureData m_featureData;
    Hooks m_hooks;
};
