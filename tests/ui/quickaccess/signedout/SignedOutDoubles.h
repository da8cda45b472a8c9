/*
 * Doubles for the collaborators the signed-out content talks to, wired into one harness. Requests
 * made through RecordingLoggedOutActions land in the harness's call log, while its two flags and
 * the policy flag are plain fields a test sets to steer what is read back. SignedOutHarness points
 * the context at its own members, so the harness has to outlive whatever works from that context.
 */
#pragma once

#include "../QuickAccessDoubles.h"

#include "platform/utilities/NotificationCenter.h"
#include "services/quickaccess/QAUILoggedOutActions.h"
#include "services/quickaccess/QAUISectionActions.h"
#include "ui/kit/views/ResetAgentActions.h"
#include "ui/quickaccess/QAUISectionContext.h"

#include <memory>

// The signed-out content's requests, recorded; its flags as the test sets them.
struct RecordingLoggedOutActions : QAUILoggedOutActions
{
    QuickAccessCalls &log;
    bool resetHidden = false;
    bool recovery = false;
    explicit RecordingLoggedOutActions(QuickAccessCalls &calls) : log(calls) {}
    void resetSSOReLogin() override { log.add(u"resetSSOReLogin"_qs); }
    void login() override { log.add(u"login"_qs); }
    bool isResetAgentHidden() const override { return resetHidden; }
    bool isAppManagementRecoveryNeeded() const override { return recovery; }
    void openAppManagementSettings() override { log.add(u"openAppManagementSettings"_qs); }
    void openFullApplication() override { log.add(u"openFullApplication"_qs); }
};

// The sections' reads: only the trusted-network policy matters here.
struct PolicySectionActions : QAUISectionActions
{
    bool policy = false;
    // Starts hidden; setStatusViewHidden() writes this same field, so a later read answers with
    // the last value set.
    bool hidden = true;
    bool enableAlwaysOn() const override { return false; }
    bool isTrustedWiredNetwork() const override { return false; }
    bool isStandaloneTrustedNetworkConnected() const override { return false; }
    bool isTrustedNetworkPolicyActive() const override { return policy; }
    bool isForcedUpdateAvailable() const override { return false; }
    bool isStatusViewHidden() const override { return hidden; }
    void setStatusViewHidden(bool value) override { hidden = value; }
    void connectTap(QObject *) override {}
    void refreshPublicIp() override {}
};

struct NoResetActions : ResetAgentActions
{
    void resetAgent(bool) override {}
    void sendResetClickAnalytics(ClickOrigin) override {}
};

// The quick-access harness with the signed-out content's collaborators.
struct SignedOutHarness : QuickAccessHarness
{
    // The log belongs to the base, which is constructed before this member, so the reference is
    // bound to a living object.
    RecordingLoggedOutActions loggedOut{log};
    PolicySectionActions sections;
    NotificationCenter notifications;

    SignedOutHarness()
    {
        context.actions = &sections;
        context.loggedOutActions = &loggedOut;
        context.resetActions = std::make_shared<NoResetActions>();
        context.notifications = &notifications;
    }
};
