/*
 * Runs an event text through three steps in order: parseUIEvent() yields a typed envelope,
 * composeUIModel() builds a title and message from its template and parameters, and
 * presentUIModel() passes them to the presenter. The first step that fails ends the run, and its
 * failure comes back as a SecurityEngineUIComposerError value. Envelope and model travel as base
 * types, so the last two steps cast back to the one concrete type they handle.
 */
#include "services/notifications/SecurityEngineUIComposer.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"

namespace {

using TemplatedEnvelope = SecurityEngineUIEventDataModel<SecurityEngineTemplatedNotificationModel>;

// False when the text holds a lone surrogate, which UTF-8 cannot carry.
bool isEncodableAsUtf8(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A high surrogate counts only with a low one right behind it, so one at the very end of
        // the text fails too.
        if (c.isHighSurrogate()) {
            if (i + 1 >= size || !text.at(i + 1).isLowSurrogate())
                return false;
            // Steps over the low half just checked; otherwise the next round would take it for a
            // lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// The localized text of the key name, or the name itself when no key has it.
QString textForKeyName(const QString &keyName)
{
    if (const std::optional<LocalizationKey::Key> key = LocalizationKey::fromRawValue(keyName))
        return linguaset::Localizer::shared().text(*key);
    return keyName;
}

} // namespace

SecurityEngineUIComposer::SecurityEngineUIComposer(
    std::unique_ptr<SecurityEngineUIPresenterProtocol> securityEngineUIPresenter)
    : m_presenter(std::move(securityEngineUIPresenter))
{
    // The presenter must not be null: presentUIModel() and the accessor dereference it without a
    // check.
    Q_ASSERT(m_presenter);
}

SecurityEngineUIComposer::~SecurityEngineUIComposer() = default;

std::optional<SecurityEngineUIComposerError> SecurityEngineUIComposer::handleUIEvent(const QString &data)
{
    const SecurityEngineUIResult<Envelope> envelope = parseUIEvent(data);
    if (!envelope.hasValue())
        return envelope.error();
    // The result may hold a value that is itself a null pointer, since the steps are virtual and
    // an override can return one. It is checked before being dereferenced.
    if (!envelope.value())
        return SecurityEngineUIComposerError(SecurityEngineUIComposerError::Case::undefinedUIModel);
    const SecurityEngineUIResult<UIModel> model = composeUIModel(*envelope.value());
    if (!model.hasValue())
        return model.error();
    // Whatever error presentUIModel() gives, the caller sees failedToShowUI.
    if (!model.value() || presentUIModel(*model.value()))
        return SecurityEngineUIComposerError(SecurityEngineUIComposerError::Case::failedToShowUI);
    return std::nullopt;
}

SecurityEngineUIResult<SecurityEngineUIComposer::Envelope>
SecurityEngineUIComposer::parseUIEvent(const QString &data)
{
    // Checked before converting, because toUtf8() reports no error for a lone surrogate.
    if (!isEncodableAsUtf8(data))
        return SecurityEngineUIComposerError(SecurityEngineUIComposerError::Case::dataEncoding);
    const QByteArray bytes = data.toUtf8();

    // The schema goes first, so an event of an unknown format is reported as a schema error and
    // its data is never examined. Both decoders parse the same bytes on their own.
    const auto schema = SecurityEngineUIEventSchemaModel::decode(bytes);
    if (const QString *error = std::get_if<QString>(&schema))
        return SecurityEngineUIComposerError::parsingUIEventSchema(*error);

    auto decoded = decodeTemplatedNotificationEvent(bytes);
    if (const QString *error = std::get_if<QString>(&decoded))
        return SecurityEngineUIComposerError::parsingUIEventDataObject(*error);
    return Envelope(std::make_shared<TemplatedEnvelope>(std::move(std::get<TemplatedEnvelope>(decoded))));
}

SecurityEngineUIResult<SecurityEngineUIComposer::UIModel>
SecurityEngineUIComposer::composeUIModel(const SecurityEngineUIEventDataProtocol &envelope)
{
    const auto *templated = dynamic_cast<const TemplatedEnvelope *>(&envelope);
    if (!templated)
        return SecurityEngineUIComposerError(SecurityEngineUIComposerError::Case::undefinedUIModel);

    const SecurityEngineTemplatedNotificationModel::UIBody &body = templated->data.body;
    // Both keys share this stem, so a new template needs a text for the stem with "Title" and one
    // with "Description"; without them the key name itself is shown. The event's type and category
    // play no part in the text.
    const QString stem =
        snakeToCamelCase(SecurityEngineTemplatedNotificationModel::UIBody::rawValue(body.templateName));
    const QString title = fillPlaceholders(textForKeyName(stem + QStringLiteral("Title")), body.parameters);
    const QString description =
        fillPlaceholders(textForKeyName(stem + QStringLiteral("Description")), body.parameters);
    return UIModel(std::make_shared<SecurityEnginePushNotificationUIModel>(title, description));
}

std::optional<SecurityEngineUIComposerError>
SecurityEngineUIComposer::presentUIModel(const SecurityEngineUIRepresentable &model)
{
    const auto *notification = dynamic_cast<const SecurityEnginePushNotificationUIModel *>(&model);
    if (!notification)
        return SecurityEngineUIComposerError(SecurityEngineUIComposerError::Case::failedToShowUI);
    // The presenter returns no result, so success here means handed over, not seen by the user.
    m_presenter->present(*notification);
    return std::nullopt;
}

QString SecurityEngineUIComposer::fillPlaceholders(const QString &text,
                                                   const QMap<QString, QString> &parameters)
{
    if (parameters.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    const QChar percent(u'%');
    qsizetype i = 0;
    while (i < text.size()) {
        // A percent sign that opens no known name is copied alone and the scan moves on by one
        // character, so its partner can still open a placeholder. With name = Bob, "50% of %name%"
        // first tries " of ", keeps that sign, then finds "name" and gives "50% of Bob".
        if (text.at(i) == percent) {
            const qsizetype close = text.indexOf(percent, i + 1);
            if (close >= 0) {
                const auto value = parameters.constFind(text.sliced(i + 1, close - i - 1));
                if (value != parameters.constEnd()) {
                    result += *value;
                    i = close + 1;
                    continue;
                }
            }
        }
        result += text.at(i);
        ++i;
    }
    return result;
}
