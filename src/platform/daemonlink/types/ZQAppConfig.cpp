#include "platform/daemonlink/types/ZQAppConfig.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

constexpr auto fields = [](auto &f, auto &c) {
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
    return writeFields(*this, fields);
}

ZQAppConfig ZQAppConfig::fromJson(const QJsonObject &json)
{
    return readFields<ZQAppConfig>(json, fields);
}
