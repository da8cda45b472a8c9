/*
 * Answers what the support tab may show by asking SupportActions anew on each call, so nothing
 * here can go stale. Flags pass straight through, while links go through safeLink() and phone
 * entries through cleanPhones() before they are handed out.
 */
#include "ui/support/SupportControllerModel.h"

#include "services/support/SupportActions.h"

namespace {

// Removes control and format characters, then trims and collapses the remaining whitespace. Length
// is checked last, so characters that were dropped don't count towards the limit.
QString cleanText(const QString &text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), SupportControllerModel::maxContactLength + 1));
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        out += c;
    }
    out = out.simplified();
    // 64 characters stay as they are; 65 are cut to 63 plus an ellipsis, which makes 64 again.
    if (out.size() > SupportControllerModel::maxContactLength)
        out = out.left(SupportControllerModel::maxContactLength - 1) + QChar(0x2026);
    return out;
}

} // namespace

bool SupportControllerModel::isLiveChatHidden() const
{
    return m_actions.appConfig().hideLiveChat;
}

bool SupportControllerModel::isContactInfoHidden() const
{
    // The account type is checked first, so the configuration flag matters only for enterprise
    // accounts.
    if (!m_actions.isEnterpriseAccount())
        return true;
    return m_actions.appConfig().hideContactInfo;
}

bool SupportControllerModel::isUserGuideHidden() const
{
    return m_actions.appConfig().hideUserGuide;
}

std::optional<QUrl> SupportControllerModel::liveChatURL() const
{
    return safeLink(m_actions.appConfig().liveChatURL);
}

std::optional<QUrl> SupportControllerModel::userGuideURL() const
{
    return safeLink(m_actions.appConfig().userGuideURL);
}

QList<SupportPhone> SupportControllerModel::phoneNumbers() const
{
    return cleanPhones(m_actions.appConfig().supportPhones);
}

bool SupportControllerModel::isLocalLogsCollectionEnabled() const
{
    return m_actions.isLocalLogsCollectionEnabled();
}

bool SupportControllerModel::isResetAgentHidden() const
{
    return m_actions.isResetAgentHidden();
}

// Any failed check gives nullopt. A link of 2048 characters after trimming passes the length check
// and one of 2049 doesn't.
std::optional<QUrl> SupportControllerModel::safeLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > maxLinkLength)
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    // Text without a host, such as a bare word or a mailto address, ends here; an ftp address with
    // a host falls at the scheme check below.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

// An entry without a country is kept, since only the number decides. Order and duplicates are
// preserved.
QList<SupportPhone> SupportControllerModel::cleanPhones(const QList<SupportPhone> &phones)
{
    QList<SupportPhone> out;
    for (const SupportPhone &phone : phones) {
        SupportPhone clean{cleanText(phone.country), cleanText(phone.number)};
        if (clean.number.isEmpty())
            continue;
        out << clean;
    }
    return out;
}
