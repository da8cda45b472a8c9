#pragma once

#include "ReplyControl.h"
#include "Request.h"
#include "Scenario.h"
#include "StateStore.h"
#include "TerminationPolicy.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrovadsim {

class ClientConnection;
class LocalWebServer;
class GuiServicesCaller;
class VpnSession;
class AuthService;
class SettingsService;
class TerminationService;
class MaintenanceService;
class SetupService;
class ControlService;
class WifiService;
class StateFlood;

// The stand-in daemon: accepts clients on a Unix-domain socket, answers requests from its
// handlers, and sends state changes and delegate events to every connected client.
class SimDaemon : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Request &)>;

    struct Options
    {
        QString socketPath;
        bool control = false;
    };

    SimDaemon(const Scenario &scenario, const Options &options, QObject *parent = nullptr);
    ~SimDaemon() override;

    bool start(QString *error);

    const Scenario &scenario() const { return m_scenario; }
    StateStore &state() { return m_state; }
    LocalWebServer &web() { return *m_web; }
    TerminationPolicy &policy() { return m_policy; }
    bool controlEnabled() const { return m_options.control; }

    void addHandler(const QString &method, Handler handler);

    void reply(const Request &request, const QJsonObject &result = {});
    void replyError(const Request &request, int code, const QString &message);

    // Sends the pending state changes to every client.
    void flushState();
    // State first, then the event; to one client when `only` is set, else to every client.
    void emitEvent(const QString &delegate, const QString &callback, const QJsonObject &params = {},
                   ClientConnection *only = nullptr);

    // Asks the GUI-services endpoint of the requesting client (else the latest one registered)
    // to open the URL; logs it when no endpoint is known.
    void openUrlFor(ClientConnection *requester, const QUrl &url);
    // Calls openURL on one client's endpoint; done(opened, error).
    void openUrlOn(ClientConnection *client, const QUrl &url,
                   std::function<void(bool, const QString &)> done);
    ClientConnection *client(quint64 serial) const;

    // Requests received so far (control requests left out), for tests.
    QJsonArray requestLog() const { return m_requestLog; }

    QList<ClientConnection *> clients() const { return m_clients; }
    ReplyControl &replyControl() { return m_replyControl; }
    // Sends the replies kept by a hold rule (of one method, or all when empty), in their order;
    // returns how many went out.
    int releaseHeldReplies(const QString &method);

    // Analytics events as received, for tests.
    void recordAnalytics(const QJsonObject &event);
    QJsonArray analytics() const { return m_analytics; }

    // From now on every hello is answered with the start of a snapshot frame whose header names
    // `bytes` (a daemon whose state outgrew what a client reads); 0 answers with the snapshot again.
    void setOversizedSnapshot(qint64 bytes) { m_oversizedSnapshot = bytes; }

    // Sign-out, quit and uninstall approvals won through the termination prompt, per connection.
    void grantApproval(ClientConnection *client, int action);
    bool takeApproval(ClientConnection *client, int action);

Q_SIGNALS:
    void clientClosed(kestrovadsim::ClientConnection *client);

private:
    void onNewConnection();
    void onMessage(ClientConnection *client, const QJsonObject &message);
    void onClosed(ClientConnection *client);
    void dispatch(const Request &request);
    // Fills in what only the running daemon knows (the package address) and seeds the state.
    void seedState();
    // Writes the package into the private package folder; its path, or empty on failure.
    QString writeOfferedPackage();
    void send(const Request &request, const QJsonObject &message);

    Scenario m_scenario;
    Options m_options;
    // The offered package (as a file) and the installed one's destination; removed on exit.
    QTemporaryDir m_packageDir;
    QLocalServer m_server;
    StateStore m_state;
    QByteArray m_snapshotFrame;
    quint64 m_snapshotRevision = 0;
    qint64 m_oversizedSnapshot = 0;
    TerminationPolicy m_policy;
    std::unique_ptr<LocalWebServer> m_web;
    std::unique_ptr<GuiServicesCaller> m_guiServices;
    std::unique_ptr<VpnSession> m_vpn;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<TerminationService> m_termination;
    std::unique_ptr<MaintenanceService> m_maintenance;
    std::unique_ptr<SetupService> m_setup;
    std::unique_ptr<ControlService> m_controlService;
    std::unique_ptr<WifiService> m_wifi;
    std::unique_ptr<StateFlood> m_flood;
    QHash<QString, Handler> m_handlers;
    QList<ClientConnection *> m_clients;
    quint64 m_nextSerial = 1;
    ReplyControl m_replyControl;
    struct HeldReply
    {
        QPointer<ClientConnection> client;
        QString method;
        QJsonObject message;
    };
    QList<HeldReply> m_heldReplies;
    QJsonArray m_analytics;
    QJsonArray m_requestLog;
    QHash<quint64, QHash<int, qint64>> m_approvals; // connection -> action -> valid until (ms)
    QString m_lastEndpoint;
};

} // namespace kestrovadsim
