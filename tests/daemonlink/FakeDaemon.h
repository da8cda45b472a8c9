#pragma once

#include "platform/daemonlink/wire/FrameDecoder.h"

#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLocalSocket;

// A small daemon on a temporary socket, driven by the test on the test's thread: it answers
// "hello" with a snapshot, records every request and answers it as configured.
class FakeDaemon : public QObject
{
public:
    struct Request
    {
        int connection = 0;
        qint64 id = 0;
        QString method;
        QJsonObject params;
    };
    struct Hello
    {
        int connection = 0;
        int agentType = 0;
        bool isReconnect = false;
    };
    // Returns the result object, or nothing to leave the request unanswered.
    using Answer = std::function<std::optional<QJsonObject>(const Request &)>;

    explicit FakeDaemon(const QString &socketPath);
    ~FakeDaemon() override;

    bool listen();
    void close(); // stops listening and drops every connection

    void setSnapshot(const QJsonObject &state) { m_state = state; }
    QJsonObject snapshot() const { return m_state; }
    // Default: answer with an empty result.
    void setAnswer(const QString &method, Answer answer) { m_answers[method] = std::move(answer); }
    void setDefaultAnswer(Answer answer) { m_defaultAnswer = std::move(answer); }
    // When false the daemon never sends the snapshot.
    void setSendsSnapshot(bool sends) { m_sendsSnapshot = sends; }

    // To every connection that finished its hello (or to one connection).
    void sendState(const QJsonObject &changes, int connection = -1);
    void sendEvent(const QString &delegate, const QString &callback, const QJsonObject &params = {},
                   int connection = -1);
    void sendRaw(const QByteArray &bytes, int connection = -1);
    void reply(const Request &request, const QJsonObject &result);
    void replyError(const Request &request, int code, const QString &message);
    void dropConnections();

    int connectionCount() const; // open connections that sent hello
    const QList<Hello> &hellos() const { return m_hellos; }
    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(const QString &method) const;
    QString path() const { return m_path; }

private:
    struct Connection
    {
        int number = 0;
        QPointer<QLocalSocket> socket;
        daemonlink::wire::FrameDecoder decoder;
        bool greeted = false;
    };

    void onNewConnection();
    void onReadyRead(Connection *connection);
    void handle(Connection *connection, const QJsonObject &object);
    void write(Connection *connection, const QJsonObject &object);
    template <class F> void forEach(int connection, F f);

    QString m_path;
    QLocalServer m_server;
    std::vector<std::unique_ptr<Connection>> m_connections;
    int m_nextConnection = 1;
    QJsonObject m_state;
    bool m_sendsSnapshot = true;
    std::map<QString, Answer> m_answers;
    Answer m_defaultAnswer;
    QList<Hello> m_hellos;
    QList<Request> m_requests;
};
