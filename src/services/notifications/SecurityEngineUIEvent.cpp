/*
 * Decodes the JSON of a UI event into typed models and maps their enumerators to and from the
 * strings of the format. Both public decoders start at topLevelObject() and fetch keys through
 * required(), which checks presence and type. Each step returns either its value or an error text,
 * and the first error is passed up unchanged. The schema decoder reads only "schema" and the
 * notification decoder reads only "data", so the caller has to check the schema first.
 */
#include "services/notifications/SecurityEngineUIEvent.h"
#include "shared/StringExtensions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <array>

namespace {

using Model = SecurityEngineTemplatedNotificationModel;
using Template = Model::UIBody::Template;

QString schemaText()
{
    return QStringLiteral(
        "agent-brisset-contracts/src/ui/dialogs/notification/schemas/1_0_0/ui_notification.json");
}

// Read in both directions, by rawValue() and templateFromRawValue(). An enumerator without a row
// here gets an empty raw value and can't be decoded, and the array size has to grow with the rows.
const std::array<std::pair<Template, const char16_t *>, 4> kTemplates{{
    {Template::accessBlocked, u"kq_access_blocked"},
    {Template::malwareBlocked, u"kq_malware_blocked"},
    {Template::malwareBlockedNoFile, u"kq_malware_blocked_no_file"},
    {Template::applicationActionBlocked, u"kq_application_action_blocked"},
}};

const std::array<std::pair<Model::NotificationCategory, const char16_t *>, 3> kCategories{{
    {Model::NotificationCategory::warning, u"warning"},
    {Model::NotificationCategory::error, u"error"},
    {Model::NotificationCategory::info, u"info"},
}};

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// A decoding step: the value, or the error text.
template <typename T> using Decoded = std::variant<T, QString>;

// Tells malformed JSON, reported with the parser's message and offset, from valid JSON whose top
// level is no object.
Decoded<QJsonObject> topLevelObject(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("The given data was not valid JSON: %1 at offset %2")
            .arg(parseError.errorString())
            .arg(parseError.offset);
    if (!document.isObject())
        return QStringLiteral("Expected an object at the top level but found %1")
            .arg(document.isArray() ? QStringLiteral("an array") : QStringLiteral("another value"));
    return document.object();
}

// The key is what gets looked up; the path only names the place in error texts, such as
// data.body.template for the key "template". The type must match exactly and nothing is converted:
// a null under "data" is present but still fails, as an object expected and null found.
Decoded<QJsonValue> required(const QJsonObject &object, const QString &key, const QString &path,
                             QJsonValue::Type type)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return QStringLiteral("No value associated with key ") + quoted(path);
    // QJsonValue(type) builds an empty value of the wanted type, so typeName() can word both the
    // expected and the found side.
    if (it->type() != type)
        return QStringLiteral("Expected %1 at %2 but found %3")
            .arg(typeName(QJsonValue(type)), quoted(path), typeName(*it));
    return *it;
}

QString unknownValue(const QString &path, const QString &value)
{
    // Both texts go into one arg() call, which fills them in a single pass. With chained calls, a
    // "%2" inside the event's own value would be taken for a marker.
    return QStringLiteral("Cannot initialize %1 from invalid value %2").arg(quoted(path), quoted(value));
}

} // namespace

QString SecurityEngineUIEventSchemaModel::rawValue(Schema schema)
{
    Q_UNUSED(schema);
    return schemaText();
}

std::variant<SecurityEngineUIEventSchemaModel, QString>
SecurityEngineUIEventSchemaModel::decode(const QByteArray &json)
{
    const Decoded<QJsonObject> root = topLevelObject(json);
    if (const QString *error = std::get_if<QString>(&root))
        return *error;
    const Decoded<QJsonValue> schema = required(std::get<QJsonObject>(root), QStringLiteral("schema"),
                                                QStringLiteral("schema"), QJsonValue::String);
    if (const QString *error = std::get_if<QString>(&schema))
        return *error;
    const QString text = std::get<QJsonValue>(schema).toString();
    // The whole string has to match, so an event of another format version is refused here.
    if (text != schemaText())
        return unknownValue(QStringLiteral("schema"), text);
    return SecurityEngineUIEventSchemaModel{Schema::templatedNotification};
}

QString Model::UIBody::rawValue(Template value)
{
    for (const auto &[templateValue, raw] : kTemplates) {
        if (templateValue == value)
            return QString::fromUtf16(raw);
    }
    // Reached only for a value without a row in the table.
    return {};
}

std::optional<Template> Model::UIBody::templateFromRawValue(const QString &rawValue)
{
    for (const auto &[templateValue, raw] : kTemplates) {
        // An exact, case-sensitive comparison.
        if (rawValue == QStringView(raw))
            return templateValue;
    }
    return std::nullopt;
}

QString Model::rawValue(NotificationType value)
{
    Q_UNUSED(value);
    return QStringLiteral("notification");
}

QString Model::rawValue(NotificationCategory value)
{
    for (const auto &[category, raw] : kCategories) {
        if (category == value)
            return QString::fromUtf16(raw);
    }
    return {};
}

// Works in two rounds: first every required key is fetched and its type checked, then the strings
// are matched against the known values. An event with an unknown type and no parameters is
// therefore reported for the missing parameters.
std::variant<SecurityEngineUIEventDataModel<Model>, QString>
decodeTemplatedNotificationEvent(const QByteArray &json)
{
    const Decoded<QJsonObject> root = topLevelObject(json);
    if (const QString *error = std::get_if<QString>(&root))
        return *error;

// Declares var as the fetched value, or returns the error from the enclosing function. It expands
// to several statements, so it can't be the body of an unbraced if, and each var must be a new
// name in the scope.
#define VIV_TAKE(var, expr)                                                                                  \
    const Decoded<QJsonValue> var##Decoded = (expr);                                                         \
    if (const QString *error = std::get_if<QString>(&var##Decoded))                                          \
        return *error;                                                                                       \
    const QJsonValue var = std::get<QJsonValue>(var##Decoded);

    VIV_TAKE(data, required(std::get<QJsonObject>(root), QStringLiteral("data"), QStringLiteral("data"),
                            QJsonValue::Object))
    const QJsonObject dataObject = data.toObject();
    VIV_TAKE(type,
             required(dataObject, QStringLiteral("type"), QStringLiteral("data.type"), QJsonValue::String))
    VIV_TAKE(category, required(dataObject, QStringLiteral("category"), QStringLiteral("data.category"),
                                QJsonValue::String))
    VIV_TAKE(body,
             required(dataObject, QStringLiteral("body"), QStringLiteral("data.body"), QJsonValue::Object))
    const QJsonObject bodyObject = body.toObject();
    VIV_TAKE(templateValue, required(bodyObject, QStringLiteral("template"),
                                     QStringLiteral("data.body.template"), QJsonValue::String))
    VIV_TAKE(parameters, required(bodyObject, QStringLiteral("parameters"),
                                  QStringLiteral("data.body.parameters"), QJsonValue::Object))
#undef VIV_TAKE

    SecurityEngineUIEventDataModel<Model> envelope;
    if (type.toString() != Model::rawValue(Model::NotificationType::notification))
        return unknownValue(QStringLiteral("data.type"), type.toString());
    envelope.data.type = Model::NotificationType::notification;

    // The model's category starts as info, so a flag is needed to tell an unknown category from a
    // real "info".
    bool knownCategory = false;
    for (const auto &[value, raw] : kCategories) {
        if (category.toString() == QStringView(raw)) {
            envelope.data.category = value;
            knownCategory = true;
        }
    }
    if (!knownCategory)
        return unknownValue(QStringLiteral("data.category"), category.toString());

    const std::optional<Template> templateName =
        Model::UIBody::templateFromRawValue(templateValue.toString());
    // Checked explicitly because the model defaults to accessBlocked, which would otherwise stand
    // in for an unknown template.
    if (!templateName)
        return unknownValue(QStringLiteral("data.body.template"), templateValue.toString());
    envelope.data.body.templateName = *templateName;

    const QJsonObject parameterObject = parameters.toObject();
    // One parameter that is no string fails the whole event: {"count": 3} gives an error at
    // data.body.parameters.count that found a number. An empty object is accepted and leaves the
    // placeholders unfilled.
    for (auto it = parameterObject.constBegin(); it != parameterObject.constEnd(); ++it) {
        if (!it->isString())
            return QStringLiteral("Expected a string at %1 but found %2")
                .arg(quoted(QStringLiteral("data.body.parameters.") + it.key()), typeName(*it));
        envelope.data.body.parameters.insert(it.key(), it->toString());
    }
    return envelope;
}
