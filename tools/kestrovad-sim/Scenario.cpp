/*
 * Turns a JSON file into the settings the simulator runs with. load() reads and parses the file
 * and passes the object to fromJson(), which checks it section by section. Absent sections read as
 * empty objects, so the members' own defaults remain. Limits are enforced in two ways: some values
 * are quietly clamped or replaced by defaults, others end the load with an error text.
 */
#include "Scenario.h"

#include "platform/daemonlink/wire/Protocol.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace kestrovadsim {

namespace {
// Large enough for 50,000 locations; what a snapshot carries must still fit in one frame.
constexpr qint64 kMaxScenarioBytes = 64 * 1024 * 1024;
// Room a snapshot needs besides the scenario's state fields (defaults, user fields, ...).
constexpr qint64 kSnapshotReserve = 256 * 1024;
constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024;

// A value of the wrong type counts as missing and gives the default; an empty string is a value
// and is kept.
QString str(const QJsonObject &o, const char *key, const QString &def = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : def;
}

// A number that is not whole, such as 1.5, or does not fit an int also gives the default.
int num(const QJsonObject &o, const char *key, int def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInt(def) : def;
}
} // namespace

bool Scenario::fromJson(const QJsonObject &json, Scenario *out, QString *error)
{
    // Everything is gathered in a local copy that starts with the defaults, so *out stays
    // unchanged when a check fails.
    Scenario s;
    const QJsonValue state = json.value(QLatin1String("state"));
    // Leaving the key out is fine, but an explicit null is neither undefined nor an object and is
    // refused.
    if (!state.isUndefined() && !state.isObject()) {
        *error = QStringLiteral("\"state\" must be an object");
        return false;
    }
    s.state = state.toObject();
    const QJsonValue signedIn = json.value(QLatin1String("signedInState"));
    if (!signedIn.isUndefined() && !signedIn.isObject()) {
        *error = QStringLiteral("\"signedInState\" must be an object");
        return false;
    }
    s.signedInState = signedIn.toObject();
    // Both objects are counted together in compact form. With the reserve of 262144 bytes added,
    // the sum may at most equal the frame limit.
    const qint64 stateBytes = QJsonDocument(s.state).toJson(QJsonDocument::Compact).size() +
                              QJsonDocument(s.signedInState).toJson(QJsonDocument::Compact).size();
    if (stateBytes + kSnapshotReserve > daemonlink::wire::kMaxFrameSize) {
        *error = QStringLiteral("\"state\" and \"signedInState\" take %1 bytes: a snapshot would exceed the "
                                "%2-byte frame limit")
                     .arg(stateBytes)
                     .arg(daemonlink::wire::kMaxFrameSize);
        return false;
    }

    const QJsonArray accounts = json.value(QLatin1String("accounts")).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        // An entry that is not an object becomes an empty one and is caught by the tenant and
        // email test.
        const QJsonObject a = accounts.at(i).toObject();
        Account account;
        account.tenant = str(a, "tenant");
        account.email = str(a, "email");
        account.apiKey = str(a, "apiKey");
        // The fallbacks use the email and tenant read above, so those must come first.
        account.userName = str(a, "userName", account.email);
        account.workspace = str(a, "workspace", account.tenant);
        account.isEnterprise = a.value(QLatin1String("isEnterprise")).toBool(true);
        // The index in the message counts from 0.
        if (account.tenant.isEmpty() || account.email.isEmpty()) {
            *error = QStringLiteral("account %1 needs \"tenant\" and \"email\"").arg(i);
            return false;
        }
        s.accounts.append(account);
    }

    const QJsonObject signIn = json.value(QLatin1String("signIn")).toObject();
    s.callbackUrl = str(signIn, "callbackUrl", s.callbackUrl);

    const QJsonObject policy = json.value(QLatin1String("policy")).toObject();
    s.termination = policy.value(QLatin1String("termination")).toObject();
    s.dpcStatus = num(policy, "dpcStatus", s.dpcStatus);

    const QJsonObject conn = json.value(QLatin1String("connection")).toObject();
    // Out-of-range delays are clamped, not refused: -5 becomes 0 and 90000 becomes 60000.
    s.connectDelayMs = qBound(0, num(conn, "connectDelayMs", s.connectDelayMs), 60000);
    s.devicePublicIp = str(conn, "devicePublicIp", s.devicePublicIp);
    s.tunnelPrefix = str(conn, "tunnelPrefix", s.tunnelPrefix);
    s.mtu = num(conn, "mtu", s.mtu);
    s.wifiSsid = str(conn, "wifiSsid");
    // Latencies below 1 ms are raised to 1.
    s.baseLatencyMs = qMax(1, num(conn, "baseLatencyMs", s.baseLatencyMs));
    s.tunnelLatencyMs = qMax(1, num(conn, "tunnelLatencyMs", s.tunnelLatencyMs));

    const QJsonObject update = json.value(QLatin1String("update")).toObject();
    s.updateVersion = str(update, "version");
    s.packageName = str(update, "packageName", s.packageName);
    // The name forms a single segment of the download address, so a slash is refused. An explicit
    // "" passes through str() and is caught here.
    if (s.packageName.isEmpty() || s.packageName.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("\"update.packageName\" must be a plain file name");
        return false;
    }
    // Read as a 64-bit integer, so a size beyond the int range reaches the limit check intact.
    const qint64 size = update.value(QLatin1String("packageSize")).toInteger(s.packageSize);
    if (size < 0 || size > kMaxPackageBytes) {
        *error = QStringLiteral("\"update.packageSize\" must be 0 to %1 bytes").arg(kMaxPackageBytes);
        return false;
    }
    s.packageSize = size;
    // A missing offer means "http"; a different word is an error instead of a silent default.
    if (!parsePackageOffer(str(update, "offer", QStringLiteral("http")), &s.packageOffer)) {
        *error = QStringLiteral("\"update.offer\" must be \"http\" or \"file\"");
        return false;
    }
    s.installAccepted = update.value(QLatin1String("installAccepted")).toBool(true);
    s.downgradeStatus = num(update, "downgradeStatus", 0);

    const QJsonObject features = json.value(QLatin1String("features")).toObject();
    s.localLogsCollection = features.value(QLatin1String("localLogsCollection")).toBool(true);
    const QJsonObject stats = json.value(QLatin1String("statistics")).toObject();
    s.dataResidency = str(stats, "dataResidency", s.dataResidency);
    // A session lasts at least one hour.
    s.sessionHours = qMax(1, num(stats, "sessionHours", s.sessionHours));

    // The range is tested on the int, before narrowing to quint16, where 65537 would turn into 1.
    const int port = num(json.value(QLatin1String("web")).toObject(), "port", 0);
    if (port < 0 || port > 65535) {
        *error = QStringLiteral("\"web.port\" out of range");
        return false;
    }
    s.webPort = quint16(port);

    *out = s;
    return true;
}

// The match is case-sensitive, and an unknown word leaves *out as it was.
bool Scenario::parsePackageOffer(const QString &word, PackageOffer *out)
{
    if (word == QLatin1String("http"))
        *out = PackageOffer::http;
    else if (word == QLatin1String("file"))
        *out = PackageOffer::file;
    else
        return false;
    return true;
}

bool Scenario::load(const QString &path, Scenario *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Tested before readAll(), so that an oversized file is not loaded into memory.
    if (file.size() > kMaxScenarioBytes) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxScenarioBytes);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with an array at the top level is refused too.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return false;
    }
    QString why;
    // fromJson() knows nothing of the file, so the path is put in front of its message here.
    if (!fromJson(doc.object(), out, &why)) {
        *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

} // namespace kestrovadsim
