/*
 * Answers the small requests a client makes while it sets up its link, most of them with no more
 * than a check of the parameter's type. The rest leave their result elsewhere: the GUI endpoint on
 * the client's connection, the configuration and feature flags in the daemon's state, analytics in
 * the daemon's record. Nothing is kept in this object, so the handlers do not depend on each
 * other's order. Whether a handler replies before or after it changes the state decides which of
 * the two the client sees first.
 */
#include "SetupService.h"

#include "ClientConnection.h"
#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "SimDaemon.h"
#include "SimLog.h"

#include <QFileInfo>

namespace kestrovadsim {

SetupService::SetupService(SimDaemon &daemon, QObject *parent) : QObject(parent), m_daemon(daemon) {}

void SetupService::registerHandlers()
{
    acceptPlain(QStringLiteral("ping"));
    acceptText(QStringLiteral("setupAppPath"), QStringLiteral("appPath"));
    acceptText(QStringLiteral("setupLocale"), QStringLiteral("locale"));
    // The MTU is expected as text: "1420" is accepted, the number 1420 is refused.
    acceptText(QStringLiteral("setCustomMTU"), QStringLiteral("mtu"));
    acceptPlain(QStringLiteral("applyChinaLaunchMode"));
    acceptPlain(QStringLiteral("handleInternetQualityNotificationIgnored"));
    acceptPlain(QStringLiteral("handleInternetQualityNotificationDismissed"));
    m_daemon.addHandler(QStringLiteral("setupGuiServicesProviderEndpoint"),
                        [this](const Request &r) { onGuiEndpoint(r); });
    m_daemon.addHandler(QStringLiteral("setupWithConfig"),
                        [this](const Request &r) { onSetupWithConfig(r); });
    m_daemon.addHandler(QStringLiteral("sendAnalytics"), [this](const Request &r) { onAnalytics(r); });
    // The identifier is checked for its type and not used further; the answer is empty.
    m_daemon.addHandler(QStringLiteral("completeCallback"), [this](const Request &r) {
        if (!r.params.value(QLatin1String("callbackId")).isDouble()) {
            m_daemon.replyError(r, ErrorCode::MalformedRequest,
                                QStringLiteral("callbackId must be a number"));
            return;
        }
        m_daemon.reply(r);
    });
    m_daemon.addHandler(QStringLiteral("stopTenantAwareness"), [this](const Request &r) {
        // The reply goes out before the flag changes, so the client gets the answer, then the
        // state change, then the event, which flushes the state itself.
        m_daemon.reply(r);
        m_daemon.state().set(QStringLiteral("shouldStartTenantAwarenessOnLaunch"), false);
        m_daemon.emitEvent(QStringLiteral("remoteUI"), QStringLiteral("onTenantAwarenessStatusChanged"),
                           {{QStringLiteral("enabled"), false}});
    });
    m_daemon.addHandler(QStringLiteral("installSiaCertificate"), [this](const Request &r) {
        m_daemon.reply(r);
        // The feature data is one JSON value in the state, so a single flag is changed by reading
        // the object, editing it and storing it again.
        SIAFeatureData sia =
            SIAFeatureData::fromJson(m_daemon.state().value(QStringLiteral("siaFeatureData")).toObject());
        sia.isProtectionEnabled = true;
        m_daemon.state().set(QStringLiteral("siaFeatureData"), sia.toJson());
        m_daemon.emitEvent(QStringLiteral("remoteUI"), QStringLiteral("onSiaCertificateStatusChanged"));
    });
}

void SetupService::acceptText(const QString &method, const QString &param)
{
    // The parameter name is captured by value because the handler is called long after this method
    // has returned. An empty text passes the check.
    m_daemon.addHandler(method, [this, param](const Request &r) {
        const QJsonValue v = r.params.value(param);
        if (!v.isString()) {
            m_daemon.replyError(r, ErrorCode::MalformedRequest,
                                QStringLiteral("%1 must be a text").arg(param));
            return;
        }
        m_daemon.reply(r);
    });
}

void SetupService::acceptPlain(const QString &method)
{
    m_daemon.addHandler(method, [this](const Request &r) { m_daemon.reply(r); });
}

void SetupService::onGuiEndpoint(const Request &request)
{
    const QJsonValue endpoint = request.params.value(QLatin1String("endpoint"));
    // A relative path would depend on the daemon's own working directory, not the client's, so it
    // is refused. A missing endpoint fails the text check first.
    if (!endpoint.isString() || !QFileInfo(endpoint.toString()).isAbsolute()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("endpoint must be an absolute socket path"));
        return;
    }
    // The endpoint belongs to the connection, so each client can offer its own.
    // SimDaemon::openUrlFor() and openUrlOn() look it up there when a page has to be opened.
    if (request.client) {
        request.client->setGuiServicesEndpoint(endpoint.toString());
        simLog().info(QStringLiteral("%1 offers GUI services").arg(request.client->label()));
    }
    m_daemon.reply(request);
}

void SetupService::onSetupWithConfig(const Request &request)
{
    const QJsonValue config = request.params.value(QLatin1String("config"));
    const QJsonValue save = request.params.value(QLatin1String("saveConfig"));
    // saveConfig may be left out, which counts as false below. An explicit null is not the same as
    // a missing value and is refused.
    if (!config.isObject() || !(save.isBool() || save.isUndefined())) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("config must be a ZQEndpointConfig"));
        return;
    }
    // Passing through the type means the state holds the JSON that ZQEndpointConfig writes, not
    // the request's object as it came.
    const ZQEndpointConfig endpoint = ZQEndpointConfig::fromJson(config.toObject());
    m_daemon.state().set(QStringLiteral("config"), endpoint.toJson());
    // Without saveConfig the earlier recent configuration stays, and only the current one changes.
    if (save.toBool())
        m_daemon.state().set(QStringLiteral("recentEndpointConfig"), endpoint.toJson());
    simLog().info(QStringLiteral("Endpoint configuration set to %1%2")
                      .arg(endpoint.domain(), save.toBool() ? QStringLiteral(" (saved)") : QString()));
    m_daemon.reply(request);
}

void SetupService::onAnalytics(const Request &request)
{
    const QJsonValue event = request.params.value(QLatin1String("event"));
    if (!event.isObject()) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("event must be an AnalyticsEvent"));
        return;
    }
    // The event is recorded as it came, with no check of its fields, and no state change or event
    // is sent to clients.
    m_daemon.recordAnalytics(event.toObject());
    m_daemon.reply(request);
}

} // namespace kestrovadsim
