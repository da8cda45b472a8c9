/*
 * Carries out the sign-in and sign-out steps of the command line: starting a web login, finishing
 * it from a callback URL, signing in with a management API key, and logging out. Each step first
 * settles which endpoint configuration applies, then sends its request to the daemon through
 * KestrovaXPC and reports through the agent's output manager. The daemon answers later, so a step
 * begins the agent's wait before sending a request whose answer it needs. Shared state is small:
 * one GUI-services provider made on first need, and the replaceable clipboard and secret readers,
 * guarded by a mutex.
 */
#include "appcli/commands/CLISignInCommands.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/CommandLineEntryClipboard.h"
#include "appcli/commands/CLIBrowserPage.h"
#include "appcli/commands/CLIRemainingCommands.h"
#include "appcli/output/CLIExitCleanup.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/wire/Protocol.h"
#include "platform/logging/Logger.h"
#include "services/callbackurl/LoginCallbackURLHandler.h"
#include "services/guiservices/GUIServiceLogging.h"
#include "services/guiservices/GUIServicesProvider.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <mutex>

#include <termios.h>
#include <unistd.h>

namespace {

// Used when the clipboard could be read but holds nothing except white space; an unreadable
// clipboard gets its own message with the reason.
const QString kMissingCallback =
    QStringLiteral("Error: \"Callback url\" missing either in argument or pasteboard");

// How long "login start" waits for the daemon to have the sign-in page opened.
constexpr std::chrono::seconds kPageWait{15};

// Runs work on the application's thread and waits for it (at once when already there).
void onAppThread(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking queued call to the thread it is made from would deadlock, hence the direct call
    // there. From another thread the application's event loop has to be turning, or the wait does
    // not end.
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

CLIClipboardRead systemClipboard()
{
    return readClipboardThroughHelper(clipboardHelperPath());
}

// Prompts only when standard input is a terminal, so a key piped in from another command produces
// no prompt in the output.
std::optional<QString> readKeyFromStandardInput(AgentCLI &agent)
{
    if (::isatty(STDIN_FILENO))
        agent.outputManager().doPrint(QStringLiteral("Management API key:"));
    return CLISignInCommands::readSecretLine(STDIN_FILENO);
}

// The GUI-services module's lines go to the command-line log.
class CLIGUIServiceLogger : public panekit::Logger
{
public:
    // The message is a callable, and calling it here yields the text. The source location is
    // dropped.
    void debug(const Message &message, std::source_location) override
    {
        logweave::cliLogger().debug(message(), {logweave::Tag::CLI});
    }
    void error(const Message &message, std::source_location) override
    {
        logweave::cliLogger().error(message(), {logweave::Tag::CLI});
    }
    void info(const Message &message, std::source_location) override
    {
        logweave::cliLogger().info(message(), {logweave::Tag::CLI});
    }
};

// The mutex covers both readers. Users copy a reader under the lock and call it after releasing,
// so a slow clipboard helper or a user still typing does not block the setters.
struct Seams
{
    std::mutex mutex;
    CLISignInCommands::ClipboardReader clipboard = systemClipboard;
    CLISignInCommands::SecretReader secret = readKeyFromStandardInput;
};

Seams &seams()
{
    static Seams s;
    return s;
}

} // namespace

// True means the step was recognised and run, not that it succeeded; failures are reported by the
// steps themselves. Steps unknown here go on to CLIRemainingCommands, whose answer is returned.
bool CLISignInCommands::perform(CLIOperationAction step, AgentCLI &agent)
{
    switch (step) {
    case CLIOperationAction::loginWebStart:
        loginWebStart(agent);
        return true;
    case CLIOperationAction::loginWebFinish:
        loginWebFinish(agent);
        return true;
    case CLIOperationAction::loginImplicitToken:
        loginImplicitToken(agent);
        return true;
    case CLIOperationAction::loginStatus:
        agent.loginStatus();
        return true;
    case CLIOperationAction::logout:
        logout(agent);
        return true;
    default:
        return CLIRemainingCommands::perform(step, agent);
    }
}

// Demands a strictly valid URL with scheme and host, a scheme the configuration accepts, and then
// a host that is either one of the callback hosts or one acceptsHost agrees to. Path and
// parameters are not looked at here; callbackAuthResult deals with the parameters.
bool CLISignInCommands::isLoginCallbackURL(const QString &text, const ZQEndpointConfig &config)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return false;
    if (!LoginCallbackURLHandler::acceptsScheme(url.scheme(), config))
        return false;
    const QList<QUrl> callbacks = config.callbackURLs();
    for (const QUrl &callback : callbacks) {
        if (url.host().compare(callback.host(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return config.acceptsHost(url.host());
}

// The first matching word wins, and the clipboard counts only if no word matches. loginWebFinish
// calls this twice, first with the words alone and then with the clipboard text alone, so the
// clipboard is not read when an argument already suffices.
std::optional<QString> CLISignInCommands::chooseCallbackURL(const QStringList &words,
                                                            const ZQEndpointConfig &config,
                                                            const std::optional<QString> &clipboardText)
{
    for (const QString &word : words) {
        if (isLoginCallbackURL(word, config))
            return word;
    }
    // Text from the clipboard passes the same check as a word.
    if (clipboardText && isLoginCallbackURL(clipboardText->trimmed(), config))
        return clipboardText->trimmed();
    return std::nullopt;
}

// The variant holds either the sign-in result or the finished error line to print. An address
// copied out of HTML may carry escaped ampersands: "a=1&amp;b=2" has to become "a=1&b=2", or the
// second parameter would be named "amp;b".
std::variant<ZQExtendedAuthResult, QString> CLISignInCommands::callbackAuthResult(const QString &candidate)
{
    QString text = candidate;
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    const auto url = LoginCallbackURLHandler::normalisedURL(text);
    if (!url) {
        cliLog(QStringLiteral("CLI: Callback URL scheme not found"));
        return QStringLiteral("Error: URL scheme not found");
    }
    auto result = LoginCallbackURLHandler::authResult(*url);
    if (!result) {
        cliLog(QStringLiteral("CLI: Failed to get JWT and tenant from URL"));
        return QStringLiteral("Error: failed to get JWT and tenant from URL parameters");
    }
    // The command line always hands over the default token type.
    result->tokenType = ZQExtendedAuthResult::TokenType::defaultToken;
    return *result;
}

// Skips tenant, email and API key, which loginImplicitToken has already checked for. Four
// arguments leave one environment word; exactly three leave an empty list.
QStringList CLISignInCommands::tokenLoginEnvironmentWords(const QStringList &arguments)
{
    return arguments.mid(3);
}

// A recent configuration wins outright and the words are then not even parsed. Otherwise the words
// decide, and the library default applies when parsing yields no configuration.
ZQEndpointConfig CLISignInCommands::environmentConfiguration(const std::optional<ZQEndpointConfig> &recent,
                                                             const QStringList &environmentWords)
{
    if (recent)
        return *recent;
    const auto parsed = AgentCLI::parseEndpointConfig(environmentWords);
    if (const auto *config = std::get_if<ZQEndpointConfig>(&parsed))
        return *config;
    return ZQEndpointConfig(XQEnvironment::libraryDefault());
}

namespace {
// Made once on the application's thread, where its socket is served; kept until the end.
GUIServicesProvider *guiServicesProvider = nullptr;
} // namespace

// Asks for the endpoint first, so that creation has been attempted before the reason is read. A
// provider that is still null afterwards means there was no application object.
QString CLISignInCommands::guiServicesFailure()
{
    guiServicesEndpoint();
    return guiServicesProvider ? guiServicesProvider->failure()
                               : QStringLiteral("the command line runs without an event loop");
}

// Creation is attempted once per process, and later calls return that outcome. This includes a
// first call made before the QCoreApplication exists: it uses up the once flag, and the endpoint
// stays empty from then on. Called off the application's thread, the first call blocks until that
// thread has made the provider.
QString CLISignInCommands::guiServicesEndpoint()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QCoreApplication::instance())
            return;
        onAppThread([] {
            // Logging is configured before the provider is constructed, so that lines written
            // during its construction already reach the command-line log.
            panekit::configureGUIServiceLogging(std::make_shared<CLIGUIServiceLogger>());
            guiServicesProvider =
                new GUIServicesProvider(std::make_shared<ZQCodeSignValidator>(), &CLIBrowserPage::open);
            // The exit removes its folder while the event loop may still turn: it is not made again.
            guiServicesProvider->stopKeepingFolder();
        });
        // The run ends through _exit or a signal, never through the provider's destructor.
        if (guiServicesProvider && !guiServicesProvider->endpoint().isEmpty()) {
            CLIExitCleanup::removeFileOnExit(guiServicesProvider->endpoint());
            CLIExitCleanup::removeDirectoryOnExit(QFileInfo(guiServicesProvider->endpoint()).absolutePath());
        }
    });
    return guiServicesProvider ? guiServicesProvider->endpoint() : QString();
}

// The configuration is set up first, then the endpoint is handed over, and both must happen before
// a login request. The words matter only when the daemon has no recent configuration. An empty
// endpoint is not passed on; loginWebStart treats that case as an error, while the token sign-in
// carries on.
void CLISignInCommands::setEnvironmentConfiguration(const QStringList &environmentWords)
{
    cliLog(QStringLiteral("CLI: Check and set environment configuration..."));
    const auto recent = KestrovaXPC::recentEndpointConfig();
    if (recent)
        cliLog(QStringLiteral("CLI: Configuration already exist in XPC, use it: ") +
               recent->environment.serverName);
    else
        cliLog(QStringLiteral("CLI: Configuration passed using argument for login command, old flow"));
    KestrovaXPC::setupWithConfig(environmentConfiguration(recent, environmentWords), false);
    const QString endpoint = guiServicesEndpoint();
    if (!endpoint.isEmpty())
        KestrovaXPC::setupGuiServicesProviderEndpoint(endpoint);
    cliLog(QStringLiteral("CLI: Environment installed"));
}

// Tries the saved configuration, then the daemon's current one, then the default. Only the default
// is set up here, because the other two came from the daemon itself.
ZQEndpointConfig CLISignInCommands::signInFinishConfiguration()
{
    if (const auto recent = KestrovaXPC::recentEndpointConfig())
        return *recent;
    // "login start" sets its configuration up without saving it; the daemon keeps it as its
    // current one, which the callback URL belongs to.
    if (const auto current = KestrovaXPC::config()) {
        cliLog(QStringLiteral("CLI: No saved configuration, use the one set up: ") +
               current->environment.serverName);
        return *current;
    }
    cliLog(QStringLiteral("CLI: No configuration set up, use the default environment"));
    ZQEndpointConfig fallback = environmentConfiguration(std::nullopt, {});
    KestrovaXPC::setupWithConfig(fallback, false);
    return fallback;
}

// An empty result means that there is no hint and the error line alone ends the run. The hint is
// given for a policy refusal while signing out is not disabled; with disableSignOut on, the
// refusal stands without it.
QString CLISignInCommands::logoutRefusalHint(const ZQError &error, bool signOutDisabled)
{
    if (error.code != daemonlink::wire::PolicyRefused || signOutDisabled)
        return {};
    return QStringLiteral(
        "Sign out from the application's menu instead: it asks for the code your organisation requires.");
}

// Returns without waiting for the daemon's answer. When signed out it releases the semaphore
// itself, as no event will come to do so.
void CLISignInCommands::logout(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Start logout..."));
    if (!KestrovaXPC::isLoggedIn()) {
        // "env" while signed out: no session to end, no sign-out event to wait for.
        cliLog(QStringLiteral("CLI: No session to end"));
        agent.asyncSemaphore().release();
        return;
    }
    // The reply may come after this function has returned, so the lambda holds a pointer to the
    // agent, which must live until then.
    AgentCLI *engine = &agent;
    // The signed-out event releases the wait; a refusal ends the run with the daemon's reason.
    agent.beginWaitForAnswer();
    KestrovaXPC::logout([engine](std::optional<ZQError> error) {
        if (!error)
            return;
        cliLogError(QStringLiteral("CLI: Logout refused: ") + error->description());
        CLIOutputManagerProtocol &out = engine->outputManager();
        // The settings may be absent; that counts as signing out not being disabled, so a policy
        // refusal still gets its hint.
        const auto settings = KestrovaXPC::settings();
        const QString hint = logoutRefusalHint(*error, settings && settings->disableSignOut.value);
        if (hint.isEmpty()) {
            out.doExit(QStringLiteral("Error: ") + error->description());
            return;
        }
        // The error is printed first because doExit ends the run with its own line, here the hint.
        out.doPrint(QStringLiteral("Error: ") + error->description());
        out.doExit(hint);
    });
    cliLog(QStringLiteral("CLI: Logout finished..."));
}

// Has the daemon start the web login and reports what became of the page. A browser that opened
// ends the run with 0; otherwise the address is printed, followed by an error exit if the browser
// failed, or by the command to run next and exit code 0 if there is no display.
void CLISignInCommands::loginWebStart(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Start web login..."));
    setEnvironmentConfiguration(agent.arguments());
    // The daemon has the page opened through this process's GUI-services endpoint.
    CLIOutputManagerProtocol &output = agent.outputManager();
    // Checked before the login request: without an endpoint the daemon could not hand over the
    // page, and the wait below would run its full 15 seconds for nothing.
    if (guiServicesEndpoint().isEmpty()) {
        const QString failure = guiServicesFailure();
        cliLogError(QStringLiteral("CLI: No endpoint for the sign-in page: ") + failure);
        output.doExit(QStringLiteral("Error: cannot receive the sign-in page from com.kestrovad: ") +
                      failure);
        return;
    }
    cliLog(QStringLiteral("CLI: Perform web login..."));
    KestrovaXPC::login();

    const auto page = CLIBrowserPage::waitForPage(kPageWait);
    if (!page) {
        cliLogError(QStringLiteral("CLI: The daemon did not ask to open the sign-in page"));
        output.doExit(QStringLiteral("Error: com.kestrovad did not open the sign-in page"));
        return;
    }
    if (page->result == CLIBrowserPage::Result::opened) {
        cliLog(QStringLiteral("CLI: Web page opened..."));
        output.doPrint(QStringLiteral("Web page opened..."));
        output.doExit(0);
        return;
    }
    // The address is the user's to open; the log keeps no one-time value of it.
    const QString address = page->url.toString(QUrl::FullyEncoded);
    // Query, fragment and user info are cut for the log, leaving scheme, host, port and path.
    // doPrintMasked gets both forms: the full address for the user, the shortened one for the log.
    const QString logged =
        page->url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
    output.doPrint(QStringLiteral("Open this address in a web browser to sign in:"));
    output.doPrintMasked(address, logged);
    if (page->result == CLIBrowserPage::Result::failed) {
        cliLogError(QStringLiteral("CLI: The web browser could not be opened"));
        output.doExit(QStringLiteral("Error: the web browser could not be opened"));
        return;
    }
    cliLog(QStringLiteral("CLI: No display, the sign-in address was shown"));
    output.doPrint(QStringLiteral("Then run: viviredavar login \"<callback URL>\""));
    output.doExit(0);
}

// The configuration is settled before any URL is looked at, because it decides which schemes and
// hosts are accepted. After the request is sent, this step blocks on the agent's semaphore.
void CLISignInCommands::loginWebFinish(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    cliLog(QStringLiteral("CLI: Finish web login to define JWT and perform auth to KVA..."));
    const auto config = signInFinishConfiguration();

    std::optional<QString> candidate = chooseCallbackURL(agent.arguments(), config, std::nullopt);
    if (!candidate) {
        ClipboardReader reader;
        {
            std::lock_guard lock(seams().mutex);
            reader = seams().clipboard;
        }
        const CLIClipboardRead clipboard = reader();
        // Three clipboard failures are told apart: unreadable, blank, and text that is no callback
        // URL of this configuration. Each one ends the run with its own message.
        if (!clipboard.text) {
            cliLog(QStringLiteral("CLI: Callback URL not available, clipboard unreadable: ") +
                   clipboard.unavailableReason);
            output.doExit(
                QStringLiteral(
                    "Error: \"Callback url\" missing in arguments, and the clipboard cannot be read (") +
                clipboard.unavailableReason + QLatin1Char(')'));
            return;
        }
        if (clipboard.text->trimmed().isEmpty()) {
            cliLog(QStringLiteral("CLI: Callback URL not available"));
            output.doExit(kMissingCallback);
            return;
        }
        candidate = chooseCallbackURL({}, config, clipboard.text);
        if (!candidate) {
            cliLog(QStringLiteral("CLI: Clipboard text is not a callback URL of this configuration"));
            output.doExit(QStringLiteral("Error: the clipboard does not hold a login callback URL"));
            return;
        }
    }

    const auto parsed = callbackAuthResult(*candidate);
    if (const auto *error = std::get_if<QString>(&parsed)) {
        output.doExit(*error);
        return;
    }
    cliLog(QStringLiteral("CLI: JWT is okay, perform auth to KVA"));
    // The wait begins before the result is sent, so that even an immediate answer finds it in
    // place.
    agent.beginWaitForAnswer();
    KestrovaXPC::externalAuthSuccess(std::get<ZQExtendedAuthResult>(parsed));
    cliLog(QStringLiteral("CLI: Waiting result of internal logic..."));
    // Like the token sign-in: the daemon's success releases this wait, a failure ends the run.
    agent.asyncSemaphore().acquire();
}

// Expects tenant, email and API key in this order, with optional environment words after them.
// Fewer than two arguments and exactly two get different messages, as in the latter case just the
// key is absent.
void CLISignInCommands::loginImplicitToken(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    cliLog(QStringLiteral("CLI: Start login using implicit token..."));
    const QStringList arguments = agent.arguments();
    if (arguments.size() < 2) {
        cliLog(QStringLiteral("CLI: Tenant or email haven't been provided"));
        output.doExit(QStringLiteral("You should specify tenant and your email"));
        return;
    }
    cliLog(QStringLiteral("CLI: Tenant or email - OK"));
    if (arguments.size() < 3) {
        cliLog(QStringLiteral("CLI: Management API key is required"));
        output.doExit(QStringLiteral("Usage: login token <tenant> <email> <apiKey>"));
        return;
    }
    const QString &tenant = arguments.at(0);
    const QString &email = arguments.at(1);
    QString apiKey = arguments.at(2);
    // A single "-" in place of the key reads it from standard input, which keeps it out of the
    // shell history and the process list.
    if (apiKey == QLatin1String("-")) {
        SecretReader reader;
        {
            std::lock_guard lock(seams().mutex);
            reader = seams().secret;
        }
        const auto read = reader(agent);
        // Input that ends before any byte (nullopt) and a blank line (empty string) are both
        // refused here.
        if (!read || read->isEmpty()) {
            cliLog(QStringLiteral("CLI: Management API key is required"));
            output.doExit(QStringLiteral("Error: no management API key on standard input"));
            return;
        }
        apiKey = *read;
    }
    cliLog(QStringLiteral("CLI: Management API key - provided"));

    setEnvironmentConfiguration(tokenLoginEnvironmentWords(arguments));
    cliLog(QStringLiteral("CLI: Perform implicit login..."));
    AgentCLI *engine = &agent;
    agent.beginWaitForAnswer();
    // The lambda may run after this function has returned. `tenant` and `email` refer into the
    // local `arguments`, so it captures copies of them. Permission to proceed only prints progress
    // lines; it is not yet the result of the sign-in.
    KestrovaXPC::loginUsingImplicitToken(
        tenant, email, apiKey, false, [engine, tenant, email](bool mayProceed) {
            CLIOutputManagerProtocol &out = engine->outputManager();
            if (!mayProceed) {
                cliLog(QStringLiteral("Can login = false"));
                // The sign-in the user asked for did not happen.
                out.doExit(QStringLiteral("Can not login, check your tenant settings"));
                return;
            }
            if (const auto config = KestrovaXPC::config()) {
                cliLog(QStringLiteral("CLI: Recent domain to login: ") + config->domain());
                out.doPrint(QStringLiteral("You are trying to connect to the ") + config->domain());
            }
            out.doPrint(QStringLiteral("Tenant: ") + tenant + QStringLiteral(", email: ") + email);
            // The 25 is part of the printed text; no timer is started from it here.
            out.doPrint(QStringLiteral("Please wait up to %1 seconds").arg(25));
        });
}

// An empty function restores the system clipboard. A finish step that has already copied the
// earlier reader goes on using it.
void CLISignInCommands::setClipboardReader(ClipboardReader reader)
{
    std::lock_guard lock(seams().mutex);
    seams().clipboard = reader ? std::move(reader) : ClipboardReader(systemClipboard);
}

// An empty function restores reading from standard input, prompt included.
void CLISignInCommands::setSecretReader(SecretReader reader)
{
    std::lock_guard lock(seams().mutex);
    seams().secret = reader ? std::move(reader) : SecretReader(readKeyFromStandardInput);
}

// Reads one line from `fd`, hiding what is typed if it is a terminal. Returns nullopt when not a
// single byte could be read, and an empty string for a blank line.
std::optional<QString> CLISignInCommands::readSecretLine(int fd)
{
    termios saved{};
    // If the terminal's settings cannot be fetched, the input is treated like a pipe, so `saved`
    // is written back only when it holds real settings.
    const bool terminal = ::isatty(fd) && ::tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        // Typed characters are no longer echoed, but ECHONL still shows the line end, so later
        // output starts on a fresh line. TCSAFLUSH also discards input typed before the switch.
        silent.c_lflag &= ~tcflag_t(ECHO);
        silent.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &silent);
    }
    QByteArray line;
    bool gotAny = false;
    char c = 0;
    // The line is capped at 16 * 1024 = 16384 bytes; reading stops there even without a line end.
    constexpr qsizetype limit = qsizetype(16) * 1024;
    while (line.size() < limit) {
        // Reading byte by byte takes nothing beyond the line end, so whatever follows stays
        // available on the descriptor.
        const ssize_t n = ::read(fd, &c, 1);
        // A read interrupted by a signal is repeated. End of input or another error leaves the
        // loop and keeps the bytes gathered so far, so a last line without a line end still
        // counts.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Set before the line-end check, so that a lone line end counts as input: it gives an
        // empty string, not nullopt.
        gotAny = true;
        if (c == '\n')
            break;
        line.append(c);
    }
    if (terminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    // Input with Windows line ends leaves a carriage return behind: "abc\r\n" is collected as
    // "abc\r" and returned as "abc".
    if (line.endsWith('\r'))
        line.chop(1);
    if (!gotAny)
        return std::nullopt;
    return QString::fromUtf8(line);
}
