/*
 * Runs a real DaemonModel against a fake daemon on a socket. The constructor resets the shared
 * hub, starts the daemon, points the hub at its socket and returns once the model has its first
 * snapshot; change() then pushes later states. The hub is shared, so the destructor resets it for
 * the next user.
 */
#pragma once

// A DaemonModel over the link, fed by a FakeDaemon on a temporary socket.

#include "FakeDaemon.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "states/DaemonModel.h"

#include <QtTest>

inline ZQNetworkItem sectionLocation(const QString &id, const QString &name, const QString &flag = {})
{
    ZQNetworkItem item;
    item.id = id;
    item.name = name;
    item.displayName = name;
    item.iconSource = flag.isEmpty() ? QString() : QStringLiteral(":/flags/%1.svg").arg(flag);
    return item;
}

// The ids run from oldest to most recent; the recent list shows them in reverse.
inline QJsonObject sectionLocationsJson(const QList<ZQNetworkItem> &items, const QStringList &lastUsedIds)
{
    return ZQNetworksModel(items, {}, lastUsedIds).toJson();
}

class FakeLink
{
public:
    FakeLink(TestEnvironment &env, const QJsonObject &state)
        : m_daemon(env.path(QStringLiteral("qaui%1.sock").arg(++counter())))
    {
        daemonlink::DaemonLinkHub::shared().reset();
        QVERIFY(m_daemon.listen());
        m_daemon.setSnapshot(state);
        daemonlink::DaemonLinkHub::shared().setOptionsFactory([this](int) {
            daemonlink::DaemonClientOptions options;
            options.socketPath = m_daemon.path();
            options.postNotifications = false;
            return options;
        });
        model = std::make_unique<DaemonModel>(daemonlink::DaemonLinkHub::shared());
        // Shared with the callback, so a callback that comes after the wait has timed out still
        // writes to a live flag.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                               [launched] { *launched = true; });
        QTRY_VERIFY(launched->load());
        QTRY_VERIFY(model->hasSnapshot());
    }
    ~FakeLink()
    {
        // The model goes first because it was built on the hub.
        model.reset();
        daemonlink::DaemonLinkHub::shared().reset();
    }

    // Sends the changes and waits until the model has them.
    void change(const QJsonObject &changes)
    {
        m_daemon.sendState(changes);
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The ping is sent after the state, so its answer marks the point to deliver the calls
        // queued for the model.
        KestrovaXPC::pingDaemon([done](bool) { *done = true; });
        QTRY_VERIFY(done->load());
        QCoreApplication::sendPostedEvents(model.get(), QEvent::MetaCall);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DaemonModel> model;

private:
    // Gives each link its own socket name: qaui1.sock, then qaui2.sock.
    static int &counter()
    {
        static int n = 0;
        return n;
    }
    FakeDaemon m_daemon;
};
