#pragma once

#include "platform/vpnapi/SupportPhone.h"

#include <QList>
#include <QUrl>

#include <optional>

class SupportActions;

// What the support tab shows, read from the daemon on every access. Links are handed out only
// when they are http or https addresses; contact entries are trimmed, cut to a sane length and
// dropped when they carry no number.
class SupportControllerModel
{
public:
    static constexpr int maxContactLength = 64;
    static constexpr int maxLinkLength = 2048;

    explicit SupportControllerModel(const SupportActions &actions) : m_actions(actions) {}

    bool isLiveChatHidden() const;
    // Always hidden for accounts that are not enterprise accounts.
    bool isContactInfoHidden() const;
    bool isUserGuideHidden() const;
    std::optional<QUrl> liveChatURL() const;
    std::optional<QUrl> userGuideURL() const;
    QList<SupportPhone> phoneNumbers() const;
    bool isLocalLogsCollectionEnabled() const;
    bool isResetAgentHidden() const;

    // The address when text is a well-formed http or https link with a host.
    static std::optional<QUrl> safeLink(const QString &text);
    static QList<SupportPhone> cleanPhones(const QList<SupportPhone> &phones);

private:
    const SupportActions &m_actions;
};
