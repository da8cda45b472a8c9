// Behaviour of the daemon-link models: location lists, endpoint hosts, version direction,
// delegate protocols and their weak slots.
#include "platform/daemonlink/delegates/RemoteUIProtocol.h"
#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/JsonTextFields.h"

#include "support/LocationFixtures.h"

#include <QJsonDocument>
#include <QTest>

namespace {

ZQNetworkItem loc(const QString &id, const QString &name, bool isPrivate, const QString &region = {})
{
    return makeLocation(id, name, isPrivate, region);
}

// The positions matter to the tests that use this model: p1 is at 0, s1 at 1 and s2 at 2. The
// second argument is the favourites and the third the recent ids, where "gone" matches no entry.
ZQNetworksModel sampleModel()
{
    return ZQNetworksModel(
        QList<ZQNetworkItem>{
            loc(QStringLiteral("p1"), QStringLiteral("Office"), true),
            loc(QStringLiteral("s1"), QStringLiteral("Berlin"), false, QStringLiteral("Germany")),
            loc(QStringLiteral("s2"), QStringLiteral("Paris"), false, QStringLiteral("France"))},
        {QStringLiteral("s2")}, {QStringLiteral("s1"), QStringLiteral("gone")});
}

// The callbacks share one counter, so a test learns that something was delivered but not which
// callback it was. The first eight overrides are the required callbacks; the ninth is optional.
class CountingLogin : public ZQLoginDelegate
{
public:
    int calls = 0;
    void onExtendedAuthSucceed() override { ++calls; }
    void onLoginError(const ZQError &) override { ++calls; }
    void onAccountExpired() override { ++calls; }
    void onLogoutFinished() override { ++calls; }
    void onDPCResultChanged(const DPCResult &) override { ++calls; }
    void onSWGConfigValidationStarted() override { ++calls; }
    void onSwgConfigVerificationFailed() override { ++calls; }
    void onSWGStatusChanged() override { ++calls; }
    // One optional callback implemented and announced.
    void onSessionRenewalFailed() override { ++calls; }
    // Overriding an optional callback does not announce it by itself, so the class has to name it
    // here as well. Other callbacks fall through to the base, which answers true for the required
    // ones and false for optional ones such as onSDPClosed.
    bool respondsTo(Callback c) const override
    {
        return c == Callback::onSessionRenewalFailed || ZQLoginDelegate::respondsTo(c);
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The class has no fields, so each test builds its own models and none
// depends on the order of the others.
class TestLinkModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locationLists()
    {
        const ZQNetworksModel m = sampleModel();
        QCOMPARE(m.favoriteNetworks().size(), 1);
        // Unknown ids in the recent list are skipped.
        QCOMPARE(m.lastUsedNetworks().size(), 1);
        QCOMPARE(m.networks(ZQLocationFilterType::privateLocations).size(), 1);
        QCOMPARE(m.networks(ZQLocationFilterType::publicLocations).size(), 2);

        const QList<ZQNetworkItem> list = m.allNetworks();
        // Matching goes by id alone: this probe has another name and the opposite private flag,
        // yet is found at 2. The next probe copies the name Paris under a foreign id and is not
        // found.
        QCOMPARE(firstIndexOfNetwork(list, loc(QStringLiteral("s2"), QStringLiteral("other"), true)), 2);
        QCOMPARE(firstIndexOfNetwork(list, loc(QStringLiteral("x"), QStringLiteral("Paris"), false)), -1);
        QCOMPARE(firstIndexOfNetwork(list, ZQNetworkItem()), -1); // empty ids never match
    }

    // The lists and the id lookup answer what a walk of the list answers, however the model was
    // made: headers are never locations, the first of a repeated id wins, an empty id is nobody's,
    // and a list of one kind is shared whole.
    void locationIndex_data()
    {
        QTest::addColumn<QList<ZQNetworkItem>>("list");
        // The header deliberately carries the id of a real location. In the row "header before its
        // id" a lookup that forgot to skip headers would answer 0 for s1 instead of 2.
        ZQNetworkItem header = loc(QStringLiteral("s1"), QStringLiteral("Header"), false);
        header.isHeader = true;
        // The id "h" belongs to this header alone, so looking it up must give -1, and its private
        // flag must not put it among the private networks.
        ZQNetworkItem privateHeader = loc(QStringLiteral("h"), QStringLiteral("Private header"), true);
        privateHeader.isHeader = true;
        const ZQNetworkItem p1 = loc(QStringLiteral("p1"), QStringLiteral("Office"), true);
        const ZQNetworkItem s1 = loc(QStringLiteral("s1"), QStringLiteral("Berlin"), false);
        const ZQNetworkItem s2 = loc(QStringLiteral("s2"), QStringLiteral("Paris"), false);
        // This entry shares the id s1 but is private. In the row "repeated id" it is listed under
        // the private networks and s1 under the public ones, while a lookup of s1 gives 0, this
        // entry.
        const ZQNetworkItem s1Again = loc(QStringLiteral("s1"), QStringLiteral("Berlin 2"), true);
        // An entry without an id still counts in the public list; only the lookup by id passes it
        // over.
        const ZQNetworkItem noId = loc(QString(), QStringLiteral("Nameless"), false);
        QTest::newRow("empty") << QList<ZQNetworkItem>{};
        QTest::newRow("shared only") << QList<ZQNetworkItem>{s2, s1};
        QTest::newRow("private only") << QList<ZQNetworkItem>{p1};
        QTest::newRow("mixed") << QList<ZQNetworkItem>{s2, p1, s1};
        QTest::newRow("header before its id") << QList<ZQNetworkItem>{header, privateHeader, s1, p1};
        QTest::newRow("repeated id") << QList<ZQNetworkItem>{s1Again, s2, s1};
        QTest::newRow("empty id") << QList<ZQNetworkItem>{noId, s1};
    }

    void locationIndex()
    {
        QFETCH(QList<ZQNetworkItem>, list);
        // These ids serve both as the favourites and as the lookup probes. Their order differs
        // from that of some lists on purpose: for the list s2, s1 the favourites must come out as
        // s1, s2, following the ids and not the list.
        const QStringList ids = {QStringLiteral("s1"), QStringLiteral("s2"),   QStringLiteral("p1"),
                                 QStringLiteral("h"),  QStringLiteral("gone"), QString()};
        const ZQNetworksModel made(list, ids, {QStringLiteral("p1"), QString()});
        const ZQNetworksModel fromJson = ZQNetworksModel::fromJson(made.toJson());
        const auto fromText =
            jsonfields::readFromJsonText<ZQNetworksModel>(QJsonDocument(made.toJson()).toJson());
        // A failed QVERIFY leaves the test function, so the dereference of fromText below is
        // reached only when it holds a model.
        QVERIFY(fromText);
        for (const ZQNetworksModel *model : {&made, &fromJson, &*fromText}) {
            // The expected answers are worked out from the row's own list and never from a model,
            // so the three ways of making one are held to the same independent result.
            QList<ZQNetworkItem> shared;
            QList<ZQNetworkItem> priv;
            for (const ZQNetworkItem &n : list) {
                if (!n.isHeader)
                    (n.isPrivate ? priv : shared).append(n);
            }
            QCOMPARE(model->publicNetworks(), shared);
            QCOMPARE(model->privateNetworks(), priv);
            QCOMPARE(model->hasPublicNetworks(), !shared.isEmpty());
            QCOMPARE(model->hasPrivateNetworks(), !priv.isEmpty());
            QList<ZQNetworkItem> favorites;
            for (const QString &id : ids) {
                qsizetype first = -1;
                // The search stops at the first match, which is what makes the first of a repeated
                // id win. The test for an empty id keeps the loop from starting, as otherwise the
                // nameless entry would match the empty probe.
                for (qsizetype i = 0; i < list.size() && first < 0 && !id.isEmpty(); ++i) {
                    if (list.at(i).id == id && !list.at(i).isHeader)
                        first = i;
                }
                QCOMPARE(model->indexOf(id), first);
                // Only the chosen branch of the conditional is evaluated, so list.at is not called
                // with -1 when the id was not found.
                QCOMPARE(model->network(id), first < 0 ? std::nullopt : std::optional(list.at(first)));
                if (first >= 0)
                    favorites.append(list.at(first));
            }
            QCOMPARE(model->favoriteNetworks(), favorites);
        }
    }

    // The location list read straight from JSON text: the same model as through a JSON document,
    // or nothing where the text holds what only the document reads (or is no valid JSON).
    void locationListFromText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readsText");
        const auto row = [](const char *name, const char *text, bool readsText) {
            QTest::newRow(name) << QByteArray(text) << readsText;
        };
        row("plain",
            R"({"networks":[{"id":"s1","name":"Berlin","isPrivate":false,"vpnConfig":)"
            R"({"identifier":"s1","vpnProtocol":2,"splitTunnelList":["10.0.0.0/8"]}}],)"
            R"("favoriteIds":["s1"],"lastUsedIds":[]})",
            true);
        row("escapes and unicode",
            "{\"networks\":[{\"id\":\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\",\"name\":\"S\\u00e3o "
            "\\ud83d\\ude00\",\"displayName\":\"Zürich\"}]}",
            true);
        row("escaped member name", R"({"networks":[{"\u0069d":"s1"}]})", true);
        row("mistyped members keep defaults",
            R"({"networks":[{"id":7,"isPrivate":"yes","vpnConfig":[],"name":null}],"favoriteIds":"s1"})",
            true);
        row("entries of the wrong shape skipped",
            R"({"networks":[3,null,"x",{"id":"s1"},[]],"lastUsedIds":["a",1]})", true);
        // 99999999999 is beyond 2147483647, the largest 32-bit signed integer. Such a value does
        // not make the reader give up on the text.
        row("integer out of range keeps the default",
            R"({"networks":[{"vpnConfig":{"vpnProtocol":99999999999}},{"vpnConfig":{"vpnProtocol":-3}}]})",
            true);
        // The unknown member comes first and holds nested lists and objects, so skipping it must
        // end exactly at its closing brace for "networks" to be found.
        row("unknown members skipped",
            R"({"x":{"deep":[1,-5,true,false,null,{"a":[]}]},"networks":[{"more":"\u0041","id":"s1"}]})",
            true);
        // The largest double is about 1.8e308. The text is refused although the number sits under
        // a member the model does not use.
        row("number out of range", R"({"x":2e+308,"networks":[]})", false);
        row("no list", R"({"networks":null})", true);
        row("empty", "  {}  ", true);
        // 2.0 is valid JSON and equals 2, but the text reader answers nothing instead of
        // converting it. The same goes for 1e2 in the next row.
        row("number with a fraction", R"({"networks":[{"vpnConfig":{"vpnProtocol":2.0}}]})", false);
        row("number with an exponent", R"({"networks":[{"vpnConfig":{"vpnProtocol":1e2}}]})", false);
        row("member named twice", R"({"networks":[{"id":"a","id":"b"}]})", false);
        row("lone surrogate", R"({"networks":[{"id":"\ud800"}]})", false);
        // The literal is not raw, so the compiler turns \t into a real tab byte, which JSON
        // forbids unescaped inside a string.
        row("control character", "{\"networks\":[{\"id\":\"a\tb\"}]}", false);
        // The byte c3 opens a two-byte sequence and needs a follower from 80 to bf; 28 is an
        // opening parenthesis.
        row("invalid UTF-8", "{\"networks\":[{\"id\":\"\xc3\x28\"}]}", false);
        row("trailing comma", R"({"networks":[{"id":"s1"},]})", false);
        row("trailing text", R"({"networks":[]} x)", false);
        row("unfinished", R"({"networks":[{"id":"s1"})", false);
        row("leading zero", R"({"x":01,"networks":[]})", false);
        row("a list, not an object", R"([{"id":"s1"}])", false);
        // The nesting is balanced and valid, so only its depth makes the reader answer nothing.
        // The row "unknown members skipped" goes five levels deep and is still read.
        QByteArray deep = R"({"x":)";
        deep += QByteArray(100, '[') + QByteArray(100, ']') + R"(,"networks":[]})";
        QTest::newRow("deep nesting") << deep << false;
    }

    void locationListFromText()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readsText);
        const auto read = jsonfields::readFromJsonText<ZQNetworksModel>(text);
        QCOMPARE(read.has_value(), readsText);
        // Accepted text must give exactly the model the document route gives, mistyped and skipped
        // members included. Refused rows hold no model, so there is nothing to dereference or
        // compare.
        if (read)
            QCOMPARE(*read, ZQNetworksModel::fromJson(QJsonDocument::fromJson(text).object()));
    }

    // A long list written by the model reads back the same through the text.
    void locationListFromTextRoundTrip()
    {
        QList<ZQNetworkItem> list;
        for (int i = 0; i < 200; ++i) {
            // The quotes in the name force escapes and the é takes several bytes. The flags repeat
            // at different intervals, so they combine in various ways: item 0 is a private header,
            // item 50 a public one and item 3 a private location.
            ZQNetworkItem item = loc(QStringLiteral("id-%1").arg(i), QStringLiteral("Cité \"%1\"").arg(i),
                                     i % 3 == 0, QStringLiteral("Region %1").arg(i));
            item.dnsFiltering = i % 2 == 0;
            item.isHeader = i % 50 == 0;
            list.append(item);
        }
        const ZQNetworksModel model(list, {QStringLiteral("id-1")}, {QStringLiteral("id-2")});
        // The indented form puts line breaks and spaces between the tokens, which the reader has
        // to skip.
        const QByteArray text = QJsonDocument(model.toJson()).toJson(QJsonDocument::Indented);
        const auto read = jsonfields::readFromJsonText<ZQNetworksModel>(text);
        QVERIFY(read);
        QCOMPARE(*read, model);
    }

    void environments()
    {
        const XQEnvironment staging(QStringLiteral("STAGING"));
        // An unknown name yields an empty domain, as checked below, so without this line the
        // comparison that follows could pass on two empty strings.
        QVERIFY(!staging.domain.isEmpty());
        QCOMPARE(staging.domain, XQEnvironment::staging().domain);
        QCOMPARE(staging.sdpHostname, XQEnvironment::staging().sdpHostname);
        QCOMPARE(staging.sdpPortValue, 443u);
        const XQEnvironment unknown(QStringLiteral("nowhere"));
        QVERIFY(unknown.domain.isEmpty());
        QCOMPARE(predefinedEnvironmentFromRawValue(QStringLiteral("Integration")),
                 PredefinedEnvironment::integration);
        QVERIFY(!predefinedEnvironmentFromRawValue(QStringLiteral("moon")));

        // Every production region is reachable from its sign-in host; test environments are not.
        const auto &hosts = XQEnvironment::hostToProductionEnvironment();
        // The count is pinned, so adding or removing a production region means changing this
        // number too.
        QCOMPARE(hosts.size(), 5);
        QCOMPARE(hosts.value(XQEnvironment::predefined(PredefinedEnvironment::eu).loginHost()),
                 XQEnvironment::predefined(PredefinedEnvironment::eu));
        QVERIFY(!hosts.contains(XQEnvironment::staging().loginHost()));
        QCOMPARE(XQEnvironment::libraryDefault().description(), QStringLiteral("default prod"));
    }

    void endpointHostsAndCallbacks_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("domain") << QStringLiteral("corp.example") << true;
        QTest::newRow("subdomain any case") << QStringLiteral("Login.CORP.example") << true;
        QTest::newRow("sdp host") << QStringLiteral("sdp.other.net") << true;
        QTest::newRow("api host") << QStringLiteral("API.other.net") << true;
        // The text ends in "corp.example" but no dot precedes that ending, so it is a different
        // domain and not a subdomain.
        QTest::newRow("suffix trick") << QStringLiteral("evilcorp.example") << false;
        // The sdp and api hosts are accepted as whole names only; the parent domain they share
        // gains nothing from that.
        QTest::newRow("other") << QStringLiteral("other.net") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void endpointHostsAndCallbacks()
    {
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        const ZQEndpointConfig c =
            ZQEndpointConfig::custom(QStringLiteral("corp.example"), QStringLiteral("sdp.other.net"),
                                     QStringLiteral("api.other.net"), 8443);
        QCOMPARE(c.acceptsHost(host), accepted);
        const QList<QUrl> urls = c.callbackURLs();
        QCOMPARE(urls.size(), 3);
        QCOMPARE(urls.first().host(), QStringLiteral("login.corp.example"));
        // The constant is converted to QString so that both sides of the comparison have the same
        // type.
        QCOMPARE(urls.first().scheme(), QString(ZQEndpointConfig::callbackScheme));
        QVERIFY(c.isCustom);
        QCOMPARE(c.environment.sdpPortValue, 8443u);
    }

    void versionDirection_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("current");
        // The numbers are the values of the enum that floored returns: 1 for an update, 2 for an
        // allowed downgrade and 0 for no move. Reordering that enum breaks these rows.
        QTest::addColumn<int>("direction");
        QTest::newRow("newer") << QStringLiteral("4.3.0") << QStringLiteral("4.2.9") << 1;
        // Parts are compared as numbers, so 10 is above 9; compared as text, "4.10" would sort
        // below "4.9.9".
        QTest::newRow("newer, shorter") << QStringLiteral("4.10") << QStringLiteral("4.9.9") << 1;
        // A missing part counts as zero, which makes 4.2 and 4.2.0 equal.
        QTest::newRow("equal with trailing zero") << QStringLiteral("4.2.0") << QStringLiteral("4.2") << 0;
        QTest::newRow("older, allowed") << QStringLiteral("4.1.0") << QStringLiteral("4.2.0") << 2;
        // A target below the floor gives the same 0 as an equal version. Together with the row
        // above, this places the floor higher than 3.9.9 and no higher than 4.1.0.
        QTest::newRow("older, below floor") << QStringLiteral("3.9.9") << QStringLiteral("4.2.0") << 0;
        QTest::newRow("not a version") << QStringLiteral("latest") << QStringLiteral("4.2.0") << 0;
        QTest::newRow("empty") << QString() << QStringLiteral("4.2.0") << 0;
    }

    void versionDirection()
    {
        QFETCH(QString, target);
        QFETCH(QString, current);
        QFETCH(int, direction);
        QCOMPARE(static_cast<int>(AppVersionUpdate::floored(target, current)), direction);
    }

    void downgradeFloor()
    {
        QCOMPARE(DowngradeConstants::validateDowngradeTarget(QStringLiteral("x.y")),
                 DowngradePrepareStatus::invalidTargetVersion);
        QCOMPARE(DowngradeConstants::validateDowngradeTarget(QStringLiteral("3.0")),
                 DowngradePrepareStatus::belowMinimumVersion);
        // An empty result means the target is acceptable, so the minimum version itself is still
        // allowed.
        QVERIFY(!DowngradeConstants::validateDowngradeTarget(DowngradeConstants::minTargetVersion()));
        QVERIFY(!downgradePrepareStatusDescription(DowngradePrepareStatus::skippedNoDaemon).isEmpty());
    }

    void delegateCallbacksAndNames()
    {
        CountingLogin login;
        // Optional callbacks a delegate lacks do nothing and are not announced.
        login.onSDPClosed();
        login.onSessionExpiryNotice(60, QDateTime::currentDateTimeUtc());
        QCOMPARE(login.calls, 0);
        QVERIFY(!login.respondsTo(ZQLoginDelegate::Callback::onSDPClosed));
        QVERIFY(login.respondsTo(ZQLoginDelegate::Callback::onSessionRenewalFailed));
        QVERIFY(login.respondsTo(ZQLoginDelegate::Callback::onSWGStatusChanged));

        QCOMPARE(ZQLoginDelegate::callbackCount, 23);
        // Together with the count, this pins the order of the enum, so a callback inserted before
        // this one shows up here.
        QCOMPARE(static_cast<int>(ZQLoginDelegate::Callback::onSessionTimeout), 19);
        QCOMPARE(ZQVPNConnectionStatusUpdatesDelegate::callbackCount, 19);
        QCOMPARE(XQConnectivityDelegate::callbackCount, 11);
        for (int i = 0; i < ZQLoginDelegate::callbackCount; ++i) {
            const auto c = static_cast<ZQLoginDelegate::Callback>(i);
            QCOMPARE(ZQLoginDelegate::callbackFromName(ZQLoginDelegate::callbackName(c)), c);
            // Being required depends on position: values 0 to 7 are required and the rest
            // optional. A new optional callback therefore has to come after the first eight.
            QCOMPARE(ZQLoginDelegate::isRequired(c), i < 8);
        }
        QCOMPARE(ZQVPNConnectionStatusUpdatesDelegate::callbackName(
                     ZQVPNConnectionStatusUpdatesDelegate::Callback::onDisconnectedFromVPN),
                 QStringLiteral("onDisconnectedFromVPN"));
        QVERIFY(!XQConnectivityDelegate::callbackFromName(QStringLiteral("onNothing")));
        QVERIFY(XQConnectivityDelegate::isRequired(
            XQConnectivityDelegate::Callback::onVPNLatencyMeasurementResultReceived));
        QVERIFY(!XQConnectivityDelegate::isRequired(XQConnectivityDelegate::Callback::onDefaultGatewayAdded));
    }

    void slotsHoldDelegatesWeakly()
    {
        ZQLoginDelegateSlot slot;
        QVERIFY(!slot.get());
        auto owner = std::make_shared<CountingLogin>();
        slot.set(owner);
        QVERIFY(slot.holds(owner));
        // The shared pointer from get lives until the end of this statement, so the delegate
        // cannot go away during the call.
        slot.get()->onLogoutFinished();
        QCOMPARE(owner->calls, 1);
        {
            // A callback in flight keeps the delegate alive until it returns.
            auto inFlight = slot.get();
            // From here inFlight is the only owner; when its block ends the delegate is destroyed
            // and the slot has nothing left to hand out.
            owner.reset();
            QVERIFY(inFlight);
        }
        QVERIFY(!slot.get()); // the owner let go: callbacks are dropped
        auto other = std::make_shared<CountingLogin>();
        slot.set(other);
        slot.clear();
        // The variable other still owns its delegate here, so it is clear that emptied the slot
        // and not the end of the delegate's life.
        QVERIFY(!slot.holds(other));
    }
};

// Takes the place of a main function for this group of tests. The arguments go on to Qt Test, so
// its command-line options work, and the result is 0 only when no test failed.
int runLinkModelTests(int argc, char **argv)
{
    TestLinkModels t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_linkmodels.moc"
