#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQExtendedAuthResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class AgentCLI;

// What the clipboard gave: its text (possibly empty), or why it could not be read.
struct CLIClipboardRead
{
    std::optional<QString> text;
    QString unavailableReason; // set when there is no clipboard to read
};

// Sign-in and sign-out commands: "login start", "login", "login token", "login status", "logout".
class CLISignInCommands
{
public:
    CLISignInCommands() = delete;

    // Runs the step when it belongs to this group (or to CLIRemainingCommands); false leaves it
    // to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);

    // --- pure parts ----------------------------------------------------------------------------
    // A word that is a callback URL of this configuration: a callback scheme, and a callback
    // host or a host the configuration accepts.
    static bool isLoginCallbackURL(const QString &text, const ZQEndpointConfig &config);
    // The first word that is a callback URL, else the clipboard's text when it is one.
    // None when neither holds one.
    static std::optional<QString> chooseCallbackURL(const QStringList &words, const ZQEndpointConfig &config,
                                                    const std::optional<QString> &clipboardText);
    // Token and tenant of a callback URL ("&amp;" read as "&", "#" as "?"), or the error line.
    static std::variant<ZQExtendedAuthResult, QString> callbackAuthResult(const QString &candidate);
    // "login token": only the words after tenant, e-mail and key may name an environment.
    static QStringList tokenLoginEnvironmentWords(const QStringList &arguments);
    // The configuration a sign-in uses: the daemon's recent one, else the environment words,
    // else the library's default environment.
    static ZQEndpointConfig environmentConfiguration(const std::optional<ZQEndpointConfig> &recent,
                                                     const QStringList &environmentWords);

    // --- steps ---------------------------------------------------------------------------------
    static void loginWebStart(AgentCLI &agent);
    static void loginWebFinish(AgentCLI &agent);
    static void loginImplicitToken(AgentCLI &agent);
    // Installs the configuration and this process's GUI-services endpoint in the daemon link.
    static void setEnvironmentConfiguration(const QStringList &environmentWords);
    // The configuration "login" checks the callback URL against: the daemon's saved one, else
    // the one set up now (by "login start"), else the default environment, which is set up.
    static ZQEndpointConfig signInFinishConfiguration();
    // Signs out, or releases the wait at once when no session is there ("env" signed out); a
    // refusal of the daemon ends the run with its reason.
    static void logout(AgentCLI &agent);
    // What the user can do after a refused sign-out: the tray's sign-out asks for the code.
    // Empty when nothing helps (sign-out disabled, or not a policy refusal).
    static QString logoutRefusalHint(const ZQError &error, bool signOutDisabled);
    // The GUI-services endpoint of this process (made on first use); empty when none listens.
    static QString guiServicesEndpoint();
    // Why the endpoint is empty.
    static QString guiServicesFailure();

    // --- seams for tests -----------------------------------------------------------------------
    using ClipboardReader = std::function<CLIClipboardRead()>;
    static void setClipboardReader(ClipboardReader reader);
    // Reads the management API key for "-": from the terminal without echo, else one line of
    // standard input. None when nothing was read.
    using SecretReader = std::function<std::optional<QString>(AgentCLI &)>;
    static void setSecretReader(SecretReader reader);
    static std::optional<QString> readSecretLine(int fd);
};
