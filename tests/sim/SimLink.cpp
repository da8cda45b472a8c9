#include "SimLink.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"

#include <QtTest>

#include <atomic>

namespace {

// The scenario's demo account.
constexpr char kTenant[] = "acme";
constexpr char kEmail[] = "ada.lovelace@acme.example";
constexpr char kManagementKey[] = "acme-demo-management-key";

} // namespace

SimLink::SimLink(const ScenarioEdit &tweak, const OptionsEdit &options)
    : m_sim(std::make_unique<SimProcess>(true, tweak))
{
    const QString socket = m_sim->socketPath();
    daemonlink::DaemonLinkHub::shared().reset();
    qputenv("KESTROVAD_SOCKET", socket.toUtf8());
    // The factory can run after the constructor has returned, so it holds copies of the socket
    // path and the edit. The edit comes last and can override the path.
    daemonlink::DaemonLinkHub::shared().setOptionsFactory([socket, options](int) {
        daemonlink::DaemonClientOptions o;
        o.socketPath = socket;
        if (options)
            options(o);
        return o;
    });
}

// The link is let go while the daemon still runs, and the log is printed while m_sim still exists.
SimLink::~SimLink()
{
    daemonlink::DaemonLinkHub::shared().reset();
    daemonlink::DaemonLinkHub::shared().setOptionsFactory({});
    printLogIfFailed();
    m_control.reset();
    m_sim.reset();
    qunsetenv("KESTROVAD_SOCKET");
}

bool SimLink::started()
{
    if (m_sim->started())
        return true;
    qWarning().noquote() << "kestrovad-sim did not start:\n" << m_sim->log();
    return false;
}

// Each half is done once, so a repeated call keeps what is up, and a retry after the control
// client failed does not launch the link again. timeoutMs bounds only the link; the control client
// has its own limits.
bool SimLink::connect(int timeoutMs)
{
    if (!started())
        return false;
    if (!m_launched) {
        // Shared with the callback, which may come after a time-out has ended this call; atomic,
        // so it may be set from another thread.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                               [launched] { *launched = true; });
        if (!QTest::qWaitFor([launched] { return launched->load(); }, timeoutMs)) {
            qWarning().noquote() << "the link did not come up; kestrovad-sim log:\n" << m_sim->log();
            return false;
        }
        m_launched = true;
    }
    if (!m_control) {
        auto control = std::make_unique<RawClient>(m_sim->socketPath());
        if (control->hello(1).isEmpty()) {
            qWarning().noquote() << "the control client got no snapshot; kestrovad-sim log:\n"
                                 << m_sim->log();
            return false;
        }
        // Kept only after its snapshot came, so control() may be used only once connect() has
        // returned true.
        m_control = std::move(control);
    }
    return true;
}

bool SimLink::signIn(int timeoutMs)
{
    if (!connect(timeoutMs))
        return false;
    // -1 means no answer yet, 0 refused, 1 accepted. A refusal therefore ends the wait at once
    // instead of using up timeoutMs.
    auto proceeds = std::make_shared<std::atomic<int>>(-1);
    KestrovaXPC::loginUsingImplicitToken(QLatin1String(kTenant), QLatin1String(kEmail),
                                         QLatin1String(kManagementKey), false,
                                         [proceeds](bool ok) { *proceeds = ok ? 1 : 0; });
    if (QTest::qWaitFor([proceeds] { return proceeds->load() >= 0; }, timeoutMs) && proceeds->load() == 1)
        return true;
    qWarning().noquote() << "the sign-in was not accepted; kestrovad-sim log:\n" << m_sim->log();
    return false;
}

void SimLink::printLogIfFailed()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << "kestrovad-sim log:\n" << m_sim->log();
}

// The client is separate from the shared link and from m_control. The caller owns it; on time-out
// it is destroyed here.
std::unique_ptr<daemonlink::DaemonClient> SimLink::openCommandClient(int timeoutMs)
{
    daemonlink::DaemonClientOptions options;
    options.socketPath = socketPath();
    options.agentType = 1;
    options.postNotifications = false;
    options.name = QStringLiteral("control");
    auto client = std::make_unique<daemonlink::DaemonClient>(options);
    client->start();
    if (QTest::qWaitFor([&] { return client->isConnected(); }, timeoutMs))
        return client;
    qWarning().noquote() << "the command client did not connect; kestrovad-sim log:\n" << m_sim->log();
    return nullptr;
}
