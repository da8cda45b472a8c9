#include "SimTray.h"

#include "InProcessTray.h"
#include "support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/TrayComposition.h"
#include "states/DaemonModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Reads the default scenario file, not the tweaked copy the daemon runs on, so signIn() needs a
// tweak to leave the first account's credentials valid. Empty when the file cannot be read or
// lists no account.
QJsonObject firstAccount()
{
    QFile file(QStringLiteral(KESTROVAD_SIM_DEFAULT_SCENARIO));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray accounts =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("accounts")).toArray();
    return accounts.isEmpty() ? QJsonObject() : accounts.at(0).toObject();
}

} // namespace

// m_env is declared before m_sim, so the test environment exists before the daemon process is
// started. Failures of either are reported by start().
SimTray::SimTray(const std::function<void(QJsonObject &)> &tweak)
    : m_env(std::make_unique<TestEnvironment>()), m_sim(std::make_unique<SimProcess>(true, tweak))
{
}

// The application goes first, while its daemon still runs. m_env is left to the member destructors
// and so outlasts all three.
SimTray::~SimTray()
{
    m_tray.reset();
    m_control.reset();
    m_sim.reset();
}

bool SimTray::start()
{
    if (!m_env->isValid()) {
        m_error = QStringLiteral("the test's private folders could not be made: ") + m_env->errorString();
        return false;
    }
    if (!m_sim->started()) {
        m_error = QStringLiteral("the stand-in daemon did not start: ") + QString::fromUtf8(m_sim->log());
        return false;
    }
    // Must be set before the tray starts, since the application takes its daemon socket from this
    // variable.
    qputenv("KESTROVAD_SOCKET", m_sim->socketPath().toUtf8());
    m_control = std::make_unique<RawClient>(m_sim->socketPath());
    if (m_control->hello(1).isEmpty()) {
        m_error = QStringLiteral("the control client got no snapshot");
        return false;
    }
    // Every other process of this program counts as a command: the test's own process is no tray.
    m_tray = std::make_unique<InProcessTray>();
    // On failure m_tray stays set but m_started stays false, so started() is the test for the
    // accessors.
    if (!m_tray->start(20s)) {
        m_error = m_tray->error();
        qWarning().noquote() << "--- daemon ---\n" << QString::fromUtf8(m_sim->log());
        return false;
    }
    m_started = true;
    return true;
}

bool SimTray::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    if (QTest::qWaitFor(condition, timeoutMs))
        return true;
    qWarning().noquote() << "--- daemon ---\n" << QString::fromUtf8(m_sim->log());
    return false;
}

bool SimTray::call(const QString &method, const QJsonObject &params)
{
    // The daemon was restarted: the control client greets the new one.
    if (!m_control->isConnected()) {
        // The new client starts with no kept frames and ids from 1 again. A reference taken from
        // control() earlier is no longer valid after this.
        m_control = std::make_unique<RawClient>(m_sim->socketPath());
        if (m_control->hello(1).isEmpty()) {
            qWarning().noquote() << method << ": the control client got no snapshot from the daemon";
            return false;
        }
    }
    const QJsonObject reply = m_control->call(method, params);
    // A reply without a result counts as refused; that includes the empty object returned when no
    // answer came in time.
    if (reply.contains(QLatin1String("result")))
        return true;
    qWarning().noquote() << method << "was refused:" << QJsonDocument(reply).toJson(QJsonDocument::Compact);
    return false;
}

// The control client signs in, not the application, which learns of it from the daemon. Acceptance
// alone is thus not enough: the wait needs both the signed-in state and the scheduled work that
// follows it to be done.
bool SimTray::signIn()
{
    const QJsonObject account = firstAccount();
    if (account.isEmpty())
        return false;
    if (!call(QStringLiteral("loginUsingImplicitToken"),
              {{QStringLiteral("tenantId"), account.value(QLatin1String("tenant"))},
               {QStringLiteral("email"), account.value(QLatin1String("email"))},
               {QStringLiteral("managementApiKey"), account.value(QLatin1String("apiKey"))},
               {QStringLiteral("tryFastLogin"), false}}))
        return false;
    return waitFor([this] { return m_tray->signedIn() && m_tray->settled(); });
}

bool SimTray::settled() const
{
    return m_tray->settled();
}

// Empty `params` or `changes` are left out of the request instead of being sent as empty objects.
bool SimTray::sendEvent(const QString &delegate, const QString &callback, const QJsonObject &params,
                        const QJsonObject &changes)
{
    QJsonObject request{{QStringLiteral("delegate"), delegate}, {QStringLiteral("callback"), callback}};
    if (!params.isEmpty())
        request.insert(QStringLiteral("params"), params);
    if (!changes.isEmpty())
        request.insert(QStringLiteral("changes"), changes);
    return call(QStringLiteral("control.event"), request);
}

bool SimTray::setState(const QJsonObject &changes)
{
    return call(QStringLiteral("control.state"), {{QStringLiteral("changes"), changes}});
}

TrayComposition &SimTray::composition() const
{
    return m_tray->composition();
}

appnav::AppNavigatorUI &SimTray::navigator() const
{
    return m_tray->navigator();
}

DaemonModel &SimTray::model() const
{
    return m_tray->model();
}

ConnectionEvents &SimTray::events() const
{
    return *m_tray->composition().connectionEvents();
}

AppDelegate &SimTray::delegate() const
{
    return m_tray->delegate();
}

bool SimTray::quitRequested() const
{
    // The null check makes this usable before start() has created the tray.
    return m_tray && m_tray->quitRequested();
}

// The log holds the output since the daemon's first start, so pages are told apart by their
// position in it. With two pages logged and m_pagesFollowed at 1, the loop passes the page at
// position 0 and takes the one at 1. If the next page is not there yet, the wait goes on until it
// is logged or the time runs out.
bool SimTray::completeBrowserSignIn()
{
    // Without a browser endpoint the daemon logs the page to open.
    const QRegularExpression logged(QStringLiteral("open this page to sign in: (\\S+)"));
    QUrl page;
    if (!waitFor([&] {
            QRegularExpressionMatchIterator it = logged.globalMatch(QString::fromUtf8(sim().log()));
            for (int seen = 0; it.hasNext(); ++seen) {
                const QRegularExpressionMatch match = it.next();
                if (seen == m_pagesFollowed)
                    page = QUrl(match.captured(1));
            }
            return page.isValid() && !page.isEmpty();
        }))
        return false;
    // Counted before the page is followed, so a page that gives no callback is not tried again by
    // the next call.
    ++m_pagesFollowed;
    const QUrl callback = followSignInPage(page);
    if (!callback.isValid() || callback.isEmpty())
        return false;
    // Handed over directly, as no browser endpoint runs here; full encoding keeps the
    // percent-escapes in the URL. True means the callback was delivered, not that the sign-in is
    // complete.
    delegate().handleCallbackURL(callback.toString(QUrl::FullyEncoded));
    return true;
}
