#include "SimTray.h"

#include "support/TestEnvironment.h"

#include "app/AppDelegate.h"
#include "app/interfaces/AppLaunchOptions.h"
#include "app/KestrovaDaemonLink.h"
#include "app/ServiceLayerAdapter.h"
#include "app/TrayComposition.h"
#include "app/WindowlessNavigator.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/sso/ZQSSOReLoginCoordinator.h"
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

class NoLaunchOptions : public AppLaunchOptions
{
public:
    void writeToCLILog(const QString &) override {}
    void printToConsole(const QString &) override {}
    void applyLaunchOptions() override {}
};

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

SimTray::SimTray(const std::function<void(QJsonObject &)> &tweak)
    : m_env(std::make_unique<TestEnvironment>()), m_sim(std::make_unique<SimProcess>(true, tweak))
{
}

SimTray::~SimTray()
{
    m_delegate.reset();
    m_ui.reset();
    m_control.reset();
    m_sim.reset();
}

bool SimTray::start()
{
    if (!m_sim->started()) {
        m_error = QStringLiteral("the stand-in daemon did not start: ") + QString::fromUtf8(m_sim->log());
        return false;
    }
    qputenv("KESTROVAD_SOCKET", m_sim->socketPath().toUtf8());
    m_control = std::make_unique<RawClient>(m_sim->socketPath());
    if (m_control->hello(1).isEmpty()) {
        m_error = QStringLiteral("the control client got no snapshot");
        return false;
    }

    ServiceLayer::shared().setCommandLineProcessClassifier([](const QStringList &) { return true; });
    m_sso = ZQSSOReLoginCoordinator::create();
    m_ui = std::make_shared<TrayComposition>(m_sso);
    AppDelegate::Collaborators c;
    c.link = std::make_shared<KestrovaDaemonLink>();
    c.navigator = std::make_shared<WindowlessNavigator>();
    c.launchOptions = std::make_shared<NoLaunchOptions>();
    c.serviceLayer = std::make_shared<ServiceLayerAdapter>();
    c.ssoReLoginCoordinator = m_sso;
    c.ui = m_ui;
    c.setupNotifications = [] { QAUINotifier::setupNotificationCenterDelegate(); };
    c.clearNotifications = [] { QAUINotifier::clearAllNotifications(); };
    c.removeNativeNotifications = [] { QAUINotifier::removeAllNativeNotifications(); };
    c.exitProcess = [this] { m_quit = true; };
    m_delegate = std::make_unique<AppDelegate>(std::move(c));
    m_delegate->applicationWillFinishLaunching();
    m_delegate->applicationDidFinishLaunching();
    const bool up = waitFor([this] {
        return m_quit || (m_delegate->phase() == AppDelegate::Phase::connected && m_ui->daemonModel() &&
                          m_ui->daemonModel()->hasSnapshot());
    });
    if (!up || m_quit) {
        m_error = m_quit ? QStringLiteral("the application quit during start-up")
                         : QStringLiteral("the application did not connect to the daemon");
        return false;
    }
    // The launch's first navigation is due at once after connecting: let it run before the test
    // moves the daemon (a timer queued now fires after it).
    bool settled = false;
    QTimer::singleShot(0, [&settled] { settled = true; });
    if (!waitFor([&settled] { return settled; })) {
        m_error = QStringLiteral("the launch's navigation did not run");
        return false;
    }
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
    const QJsonObject reply = m_control->call(method, params);
    if (reply.contains(QLatin1String("result")))
        return true;
    qWarning().noquote() << method << "was refused:" << QJsonDocument(reply).toJson(QJsonDocument::Compact);
    return false;
}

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
    return waitFor([this] { return model().isLoggedIn() && model().locations(); });
}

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

appnav::AppNavigatorUI &SimTray::navigator() const
{
    return *m_ui->navigator();
}

DaemonModel &SimTray::model() const
{
    return *m_ui->daemonModel();
}

ConnectionEvents &SimTray::events() const
{
    return *m_ui->connectionEvents();
}

bool SimTray::completeBrowserSignIn()
{
    // Without a browser endpoint the daemon logs the page to open.
    const QRegularExpression logged(QStringLiteral("open this page to sign in: (\\S+)"));
    QUrl page;
    if (!waitFor([&] {
            const QRegularExpressionMatch match = logged.match(QString::fromUtf8(sim().log()));
            if (match.hasMatch())
                page = QUrl(match.captured(1));
            return page.isValid() && !page.isEmpty();
        }))
        return false;
    const QUrl callback = followSignInPage(page);
    if (!callback.isValid() || callback.isEmpty())
        return false;
    delegate().handleCallbackURL(callback.toString(QUrl::FullyEncoded));
    return true;
}
