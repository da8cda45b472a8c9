#pragma once

#include "services/notifications/SecurityEnginePushNotificationUIModel.h"
#include "services/notifications/SecurityEngineUIComposerError.h"
#include "services/notifications/SecurityEngineUIEvent.h"
#include "services/notifications/SecurityEngineUIPresenter.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// Turns a security-engine UI event (JSON text) into a notification: decodes it, takes the
// localized title and description of its template, fills their "%name%" placeholders with the
// event's parameters and hands the result to the presenter. Keeps no state between events;
// runs on the caller's thread. Logs nothing: the caller logs a returned error.
class SecurityEngineUIComposer
{
public:
    explicit SecurityEngineUIComposer(
        std::unique_ptr<SecurityEngineUIPresenterProtocol> securityEngineUIPresenter);
    virtual ~SecurityEngineUIComposer();

    using Envelope = std::shared_ptr<const SecurityEngineUIEventDataProtocol>;
    using UIModel = std::shared_ptr<const SecurityEngineUIRepresentable>;

    // Parse, compose, present; none when the event was handed to the presenter.
    virtual std::optional<SecurityEngineUIComposerError> handleUIEvent(const QString &data);
    // dataEncoding, parsingUIEventSchema or parsingUIEventDataObject on failure.
    virtual SecurityEngineUIResult<Envelope> parseUIEvent(const QString &data);
    // undefinedUIModel for an envelope that holds no templated notification.
    virtual SecurityEngineUIResult<UIModel> composeUIModel(const SecurityEngineUIEventDataProtocol &envelope);
    // failedToShowUI for a model that is no push notification.
    virtual std::optional<SecurityEngineUIComposerError>
    presentUIModel(const SecurityEngineUIRepresentable &model);

    // Replaces each "%name%" whose name is a parameter by its value, in one pass: inserted
    // values are never searched again. Unknown placeholders stay as they are.
    static QString fillPlaceholders(const QString &text, const QMap<QString, QString> &parameters);

    SecurityEngineUIPresenterProtocol &securityEngineUIPresenter() const { return *m_presenter; }

private:
    std::unique_ptr<SecurityEngineUIPresenterProtocol> m_presenter;
};
