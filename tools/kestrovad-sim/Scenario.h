#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace kestrovadsim {

// A user the daemon can sign in: by browser (the sign-in page hands out a token for the first
// account) or by token sign-in with tenant, e-mail and key.
struct Account
{
    QString tenant;
    QString email;
    QString apiKey;
    QString userName;
    QString workspace;
    bool isEnterprise = true;

    friend bool operator==(const Account &, const Account &) = default;
};

// What the stand-in daemon starts from; read from a JSON file (see docs/kestrovad-sim.md).
struct Scenario
{
    QJsonObject state;         // initial mirrored properties, as the client mirrors them
    QJsonObject signedInState; // properties a session brings (locations, feature data ...)
    QList<Account> accounts;
    QString callbackUrl;     // where the sign-in page sends the browser when the client set none
    QJsonObject termination; // per action: flow and codes
    int dpcStatus = 1;       // posture verdict at sign-in

    int connectDelayMs = 800;
    QString devicePublicIp = QStringLiteral("203.0.113.24");
    QString tunnelPrefix = QStringLiteral("10.66.0.");
    int mtu = 1420;
    QString wifiSsid;
    int baseLatencyMs = 18;
    int tunnelLatencyMs = 42;

    QString updateVersion;
    QString packageName = QStringLiteral("update.zip");
    qint64 packageSize = 1 << 20;
    // How the offer reaches the client: the package over http from the web server below, or as a
    // local file beside the socket (what the application's downloader accepts besides https).
    enum class PackageOffer { http, file };
    PackageOffer packageOffer = PackageOffer::http;
    bool installAccepted = true;
    int downgradeStatus = 0;

    bool localLogsCollection = true;
    QString dataResidency = QStringLiteral("eu");
    int sessionHours = 12;
    quint16 webPort = 0;

    // Parses a scenario; on failure returns false and says why in *error.
    static bool fromJson(const QJsonObject &json, Scenario *out, QString *error);
    static bool load(const QString &path, Scenario *out, QString *error);
    // "http" or "file"; false for any other word.
    static bool parsePackageOffer(const QString &word, PackageOffer *out);
};

} // namespace kestrovadsim
