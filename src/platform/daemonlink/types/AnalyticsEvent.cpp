/*
 * Builds analytics events and turns them into JSON, back again, and into readable text. Plain
 * fields go through field tables shared by writing and reading, while context options and
 * parameters are handled by hand. The named factories use the enum constructor, which hands plain
 * numbers to the int constructor. Parameters are keyed by enum in memory and by name in JSON,
 * using the lookups of AnalyticsParameter.
 */
#include "platform/daemonlink/types/AnalyticsEvent.h"

#include "platform/vpnapi/JsonFieldTable.h"

#include <QJsonValue>
#include <QStringList>

using namespace jsonfields;

QString AnalyticsTrigger::description() const
{
    QString name;
    switch (kind) {
    case Kind::button:
        name = QStringLiteral("button");
        break;
    case Kind::menu:
        name = QStringLiteral("menu");
        break;
    case Kind::system:
        name = QStringLiteral("system");
        break;
    case Kind::none:
        name = QStringLiteral("none");
        break;
    }
    // Both values go into one arg() call, so a "%2" inside the text is not replaced. A button
    // titled Connect reads button("Connect"); without text only the kind is shown.
    return text ? QStringLiteral("%1(\"%2\")").arg(name, *text) : name;
}

namespace {

// One table serves toJson() and fromJson(), so a key renamed here changes both directions at once
// and no longer matches JSON written earlier.
constexpr auto triggerFields = [](auto &f, auto &t) {
    f(u"kind", t.kind);
    f(u"text", t.text);
};

// The context options and the parameters are coded apart below.
constexpr auto eventFields = [](auto &f, auto &e) {
    f(u"category", e.category);
    f(u"type", e.type);
    f(u"triggeredBy", e.triggeredBy);
    f(u"wantsBeIgnoredIfRecentlySent", e.wantsBeIgnoredIfRecentlySent);
};

} // namespace

QJsonObject AnalyticsTrigger::toJson() const
{
    return writeFields(*this, triggerFields);
}

AnalyticsTrigger AnalyticsTrigger::fromJson(const QJsonObject &json)
{
    return readFields<AnalyticsTrigger>(json, triggerFields);
}

AnalyticsEvent::AnalyticsEvent(int category_, int type_,
                               std::optional<AnalyticsContextOptions> contextIncludes_,
                               std::optional<AnalyticsTrigger> triggeredBy_, AnalyticsParameters parameters_,
                               std::optional<bool> wantsBeIgnoredIfRecentlySent_)
    : category(category_), type(type_), contextIncludes(contextIncludes_),
      triggeredBy(std::move(triggeredBy_)), parameters(std::move(parameters_)),
      wantsBeIgnoredIfRecentlySent(wantsBeIgnoredIfRecentlySent_)
{
}

// A scoped enum does not convert to int by itself, so the casts are done here once for the
// factories.
AnalyticsEvent::AnalyticsEvent(AnalyticsCategory category_, AnalyticsEventType type_,
                               std::optional<AnalyticsContextOptions> contextIncludes_,
                               std::optional<AnalyticsTrigger> triggeredBy_, AnalyticsParameters parameters_,
                               std::optional<bool> wantsBeIgnoredIfRecentlySent_)
    : AnalyticsEvent(static_cast<int>(category_), static_cast<int>(type_), contextIncludes_,
                     std::move(triggeredBy_), std::move(parameters_), wantsBeIgnoredIfRecentlySent_)
{
}

AnalyticsEvent AnalyticsEvent::tzStartAgentApp()
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::startAgentApp, std::nullopt,
                          AnalyticsTrigger::system());
}

AnalyticsEvent AnalyticsEvent::idleAutoLogout(double timeInMinutes)
{
    // idleAutoLogout(15) gives category 0, type 67, a system trigger and idleTimeInMinutes = 15.
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::idleAutoLogout,
                          std::nullopt, AnalyticsTrigger::system(),
                          {{AnalyticsParameter::idleTimeInMinutes, timeInMinutes}});
}

AnalyticsEvent AnalyticsEvent::silentSsoTokenAcquireFailed(const std::optional<QString> &eventTimestamp,
                                                           const QDateTime &eventTime)
{
    // Stored as UTC text with milliseconds, so the value does not depend on the time zone of
    // eventTime. Being a string already, it takes the fromVariant() path in toJson(), not the date
    // path.
    AnalyticsParameters p{{AnalyticsParameter::eventTimeV2, eventTime.toUTC().toString(Qt::ISODateWithMs)}};
    // Without a timestamp the key is left out rather than sent empty.
    if (eventTimestamp)
        p.insert(AnalyticsParameter::eventTimestamp, *eventTimestamp);
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::silentSsoTokenAcquireFailed,
                          std::nullopt, AnalyticsTrigger::system(), p);
}

AnalyticsEvent AnalyticsEvent::tzClickResetFromSupportTab(bool click)
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::clickResetFromSupportTab,
                          std::nullopt, AnalyticsTrigger::button(), {{AnalyticsParameter::click, click}});
}

AnalyticsEvent AnalyticsEvent::tzClickResetFromMainTab(bool click)
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::clickResetFromMainTab,
                          std::nullopt, AnalyticsTrigger::button(), {{AnalyticsParameter::click, click}});
}

AnalyticsEvent AnalyticsEvent::tzClickQuit(bool click)
{
    return AnalyticsEvent(AnalyticsCategory::userInteraction, AnalyticsEventType::clickQuit, std::nullopt,
                          AnalyticsTrigger::button(), {{AnalyticsParameter::click, click}});
}

QString AnalyticsEvent::description() const
{
    QStringList params;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        params.append(
            QStringLiteral("%1: \"%2\"").arg(analyticsParameterName(it.key()), it.value().toString()));
    // The numbers are filled in first, then the trigger and the parameters in a single arg() call,
    // so a "%4" in a button title cannot be taken for a placeholder.
    return QStringLiteral("AnalyticsEvent(category: %1, type: %2, trigger: %3, parameters: {%4})")
        .arg(category)
        .arg(type)
        .arg(triggeredBy ? triggeredBy->description() : QStringLiteral("nil"),
             params.join(QStringLiteral(", ")));
}

QJsonObject AnalyticsEvent::toJson() const
{
    QJsonObject o = writeFields(*this, eventFields);
    if (contextIncludes)
        o.insert(u"contextIncludes", contextIncludes->rawValue);
    QJsonObject params;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        const QVariant &v = it.value();
        // fromVariant() would pick its own text form for a date, so dates go through dateValue().
        params.insert(analyticsParameterName(it.key()), v.metaType().id() == QMetaType::QDateTime
                                                            ? dateValue(v.toDateTime())
                                                            : QJsonValue::fromVariant(v));
    }
    // Written even when there are no parameters, as an empty object.
    o.insert(u"parameters", params);
    return o;
}

AnalyticsEvent AnalyticsEvent::fromJson(const QJsonObject &json)
{
    AnalyticsEvent e = readFields<AnalyticsEvent>(json, eventFields);
    // Only a JSON number sets the options: a missing key, null or a string leaves them nullopt, so
    // absent stays distinct from 0.
    if (json.value(u"contextIncludes").isDouble())
        e.contextIncludes = AnalyticsContextOptions{readInt(json, u"contextIncludes")};
    // A missing key or another JSON type gives an empty object, so the loop does nothing.
    const QJsonObject params = json.value(u"parameters").toObject();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // Unknown keys are dropped: only the library's keys are meaningful.
        if (const auto key = analyticsParameterFromName(it.key()))
            e.parameters.insert(*key, it.value().toVariant());
    }
    return e;
}
