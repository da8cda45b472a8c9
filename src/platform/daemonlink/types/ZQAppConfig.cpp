#include "platform/daemonlink/types/ZQAppConfig.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QJsonObject ZQAppConfig::toJson() const
{
    QJsonObject o;
    putOpt(o, u"latestAppVersion", latestAppVersion);
    o.insert(u"downloadLink", downloadLink);
    if (packageSize)
        o.insert(u"packageSize", *packageSize);
    if (!packageSha256.isEmpty())
        o.insert(u"packageSha256", packageSha256);
    o.insert(u"updateDestination", updateDestination);
    o.insert(u"signUpURL", signUpURL);
    if (configDate.isValid())
        o.insert(u"configDate", dateValue(configDate));
    o.insert(u"hideLiveChat", hideLiveChat);
    o.insert(u"hideContactInfo", hideContactInfo);
    o.insert(u"hideUserGuide", hideUserGuide);
    o.insert(u"liveChatURL", liveChatURL);
    o.insert(u"userGuideURL", userGuideURL);
    o.insert(u"supportPhones", arrayOf(supportPhones));
    return o;
}

ZQAppConfig ZQAppConfig::fromJson(const QJsonObject &json)
{
    ZQAppConfig c;
    c.latestAppVersion = readOptString(json, u"latestAppVersion");
    c.downloadLink = readString(json, u"downloadLink");
    // A size that is no positive whole number counts as not given.
    if (const auto size = readOptInt64(json, u"packageSize"); size && *size > 0)
        c.packageSize = size;
    c.packageSha256 = readString(json, u"packageSha256");
    c.updateDestination = readString(json, u"updateDestination");
    c.signUpURL = readString(json, u"signUpURL");
    c.configDate = readDate(json, u"configDate");
    c.hideLiveChat = readBool(json, u"hideLiveChat");
    c.hideContactInfo = readBool(json, u"hideContactInfo");
    c.hideUserGuide = readBool(json, u"hideUserGuide");
    c.liveChatURL = readString(json, u"liveChatURL");
    c.userGuideURL = readString(json, u"userGuideURL");
    c.supportPhones = readList<SupportPhone>(json, u"supportPhones");
    return c;
}
