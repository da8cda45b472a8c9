/*
 * Reads the words of an endpoint command into a configuration, or says which kind of mistake
 * stopped it. A predefined environment name settles the matter at once; otherwise the words are
 * taken by position, with the port and the second SDP host optional. Host words are checked here
 * before they enter the configuration. The error texts shown to the user are built here as well.
 */
#include "appcli/AgentCLI.h"
#include "appcli/AgentCLIEndpointParsingError.h"

#include "platform/vpnapi/PredefinedEnvironment.h"
#include "platform/vpnapi/TLVNSDK.h"

#include <QRegularExpression>
#include <QUrl>

#include <limits>

QString agentCLIEndpointParsingErrorRawValue(AgentCLIEndpointParsingError error)
{
    switch (error) {
    case AgentCLIEndpointParsingError::argsIsEmpty:
        return QStringLiteral("No arguments provided");
    case AgentCLIEndpointParsingError::argsMissing:
        return QStringLiteral("Not enough arguments provided");
    case AgentCLIEndpointParsingError::invalidHost:
        return QStringLiteral("Invalid host name provided");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

QString agentCLIEndpointParsingErrorMessage(AgentCLIEndpointParsingError error)
{
    return QStringLiteral("Endpoint parsing error: ") + agentCLIEndpointParsingErrorRawValue(error) +
           QStringLiteral(
               "\nTo use specific endpoint you must provide one of SW or production envs\n"
               "Or specify your own endpoint data in following format: \n"
               "    domain SDPv1Hostname apiHostname SDPv1PortNumber(optional) SDPv2Hostname(optional)"
               "\n\nExample: kestrovactl env  example.com sdp.example.com https://api.example.com/api/ 1234 "
               "https://sdpv2.example.com");
}

namespace {

// An unsigned 32-bit decimal: optional "+", "-" only before zero, digits only.
std::optional<quint32> parsePort(const QString &text)
{
    // "+80" gives 80 and "-0" gives 0, while "-5", "+" and an empty text give no value.
    QString digits = text;
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
    } else if (digits.startsWith(QLatin1Char('-'))) {
        digits = digits.mid(1);
        negative = true;
    }
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        // Compares with the ASCII digits, so digits of other scripts are refused and the
        // subtraction below stays within 0 to 9.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + quint64(c.unicode() - '0');
        // Checked after each digit, so the 64-bit value can't overflow however long the text is.
        // "4294967296" fails on its last digit, one above the largest value allowed.
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return quint32(value);
}

bool isHostName(const QString &text)
{
    // Each label has 1 to 63 characters and can't begin with a hyphen; one closing dot may follow.
    // "a.b." passes, "a..b" and "-a" don't.
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]{0,62})(\\.[A-Za-z0-9_]([A-Za-z0-9_-]{0,62}))*\\.?$"));
    return text.size() <= 253 && name.match(text).hasMatch();
}

// What goes on to the daemon as a host: a host name, or an http(s) address of one (no user
// information, no control characters or blanks).
bool isHostOrAddress(const QString &text)
{
    // Without a scheme the plain name rule holds, so "example.com:8443" is refused for its colon.
    if (!text.contains(QLatin1String("://")))
        return isHostName(text);
    if (text.size() > 2048)
        return false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           url.userInfo().isEmpty() && isHostName(url.host());
}

} // namespace

std::variant<ZQEndpointConfig, AgentCLIEndpointParsingError>
AgentCLI::parseEndpointConfig(const std::optional<QStringList> &words)
{
    if (!words || words->isEmpty())
        return AgentCLIEndpointParsingError::argsIsEmpty;

    QStringList predefinedNames;
    for (const PredefinedEnvironment environment : allPredefinedEnvironments())
        predefinedNames.append(predefinedEnvironmentRawValue(environment).toUpper());
    // Looks at every word before the count is checked, so a single environment name is enough, and
    // one found at any position outweighs the rest. The word as typed must equal the upper-cased
    // name.
    for (const QString &word : *words) {
        if (predefinedNames.contains(word))
            return ZQEndpointConfig(XQEnvironment(word.toLower()));
    }

    if (words->size() < 3)
        return AgentCLIEndpointParsingError::argsMissing;
    const QString portText = words->size() > 3 ? words->at(3) : TLVNSDK::defaultSDPPortString();
    // The default text stands in for a missing fourth word. Text that parsePort() refuses, such as
    // "abc", gives 443 and not an error.
    const quint32 port = parsePort(portText).value_or(443);
    std::optional<QString> sdpv2Hostname;
    if (words->size() > 4)
        sdpv2Hostname = words->at(4);
    // The first word must be a bare host name; the others may also be http(s) addresses.
    if (!isHostName(words->at(0)) || !isHostOrAddress(words->at(1)) || !isHostOrAddress(words->at(2)) ||
        (sdpv2Hostname && !isHostOrAddress(*sdpv2Hostname)))
        return AgentCLIEndpointParsingError::invalidHost;
    // Words after the fifth are ignored.
    return ZQEndpointConfig::custom(words->at(0), words->at(1), words->at(2), port, sdpv2Hostname);
}
