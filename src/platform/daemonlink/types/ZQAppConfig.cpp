/*
 * Converts the application configuration to and from JSON. Most members go through one field table
 * used in both directions, while the package's size and digest are handled after it, because they
 * follow rules of their own.
 */
#include "platform/daemonlink/types/ZQAppConfig.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto appConfigFields = [](auto &f, auto &c) {
    f(u"latestAppVersion", c.latestAppVersion);
    f(u"downloadLink", c.downloadLink);
    f(u"updateDestination", c.updateDestination);
    f(u"signUpURL", c.signUpURL);
    f(u"configDate", c.configDate);
    f(u"hideLiveChat", c.hideLiveChat);
    f(u"hideContactInfo", c.hideContactInfo);
    f(u"hideUserGuide", c.hideUserGuide);
    f(u"liveChatURL", c.liveChatURL);
    f(u"userGuideURL", c.userGuideURL);
    f(u"supportPhones", c.supportPhones);
};

} // namespace

QJsonObject ZQAppConfig::toJson() const
{
    QJsonObject o = writeFields(*this, appConfigFields);
    // The package's size and digest travel only when known.
    if (packageSize)
        o.insert(u"packageSize", *packageSize);
    if (!packageSha256.isEmpty())
        o.insert(u"packageSha256", packageSha256);
    return o;
}

ZQAppConfig ZQAppConfig::fromJson(const QJsonObject &json)
{
    // The table does not touch packageSize, so it is still none here. A size of 0 or -5 fails the
    // test below and leaves it so, and toJson then writes no size.
    ZQAppConfig c = readFields<ZQAppConfig>(json, appConfigFields);
    // A size that is no positive whole number counts as not given.
    if (const auto size = readOptInt64(json, u"packageSize"); size && *size > 0)
        c.packageSize = size;
    c.packageSha256 = readString(json, u"packageSha256");
    return c;
}
