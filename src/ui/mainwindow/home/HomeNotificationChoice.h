#pragma once

#include <QString>

#include <functional>
#include <optional>

// The user notifications of the home tab's connection states: which one, its log line and texts.
struct HomeNotificationChoice
{
    using Text = std::function<QString(int key)>;

    QString logLine;
    QString title;
    QString description;

    struct ConnectedFacts
    {
        bool wifiSecurity = false;    // the daemon's Wi-Fi security is on
        bool unsecured = false;       // the last network report said unsecured
        bool startedOnLaunch = false; // the daemon started the tunnel at launch
        std::optional<QString> locationName;
    };
    static HomeNotificationChoice connected(const ConnectedFacts &facts, const Text &text);
    // Fixed English texts.
    static HomeNotificationChoice disconnected(const std::optional<QString> &locationName);
    // The automatic reconnection; the kill switch counts only with Always-On.
    static HomeNotificationChoice reconnecting(bool alwaysOn, bool killSwitch, const Text &text);

    // "N/A" without a location.
    static QString locationText(const std::optional<QString> &locationName);
};
