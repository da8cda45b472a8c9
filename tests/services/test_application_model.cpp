/*
 * Checks the application model against a fake daemon link: what it forwards, what it stores, and
 * how it maps protocol choices to daemon numbers, analytics numbers and texts. Each test builds
 * its own link, defaults store and model, acts on the model, then reads the link's records or the
 * settings file. The reset tests add a hand-driven main queue and a counting router, because the
 * model may quit only after the daemon's answer has hopped to the main thread.
 */
#include "FakeDaemonLinkAccess.h"

#include "models/applicationmodel/ApplicationModel.h"
#include "models/applicationmodel/VPNProtocols.h"
#include "platform/localization/Localizer.h"
#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry values through QVariant, so both enums must be known to the
// meta-type system.
Q_DECLARE_METATYPE(VPNProtocols)
Q_DECLARE_METATYPE(ServiceTerminationValidationResult)

class TestApplicationModel : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    int m_fileCounter = 0;
    // A new name on each call (model-1.ini, model-2.ini and so on) keeps one test or data row from
    // reading what another stored. A test that reopens its file must therefore keep the returned
    // path.
    QString settingsFile() { return m_environment.path(QStringLiteral("model-%1.ini").arg(++m_fileCounter)); }

private Q_SLOTS:
    void connectionStateCallback()
    {
        auto link = std::make_shared<FakeDaemonLinkAccess>();
        UserDefaults defaults(settingsFile());
        ApplicationModel model(link, &defaults);
        model.setCurrentConnectionState(XQVPNConnectionState::connecting); // no callback yet: stored only
        QCOMPARE(model.currentConnectionState(), XQVPNConnectionState::connecting);

        QList<XQVPNConnectionState> calls;
        model.setOnCurrentConnectionStateUpdated([&](XQVPNConnectionState state) { calls << state; });
        model.setCurrentConnectionState(XQVPNConnectionState::connected);
        // The same value a second time must call back again: the model does not filter out
        // repeats.
        model.setCurrentConnectionState(XQVPNConnectionState::connected);
        QCOMPARE(calls, (QList<XQVPNConnectionState>{XQVPNConnectionState::connected,
                                                     XQVPNConnectionState::connected}));
    }

    void protocolNumbers_data()
    {
        QTest::addColumn<VPNProtocols>("choice");
        QTest::addColumn<int>("number");
        QTest::newRow("Automatic") << VPNProtocols::automatic << 1;
        QTest::newRow("OpenVPN") << VPNProtocols::openVPN << 2;
        // The daemon's numbers are not consecutive: WireGuard is 6, not 3. An unlisted number such
        // as 3 is treated as automatic in protocolInUse().
        QTest::newRow("WireGuard") << VPNProtocols::wireguard << 6;
    }
    void protocolNumbers()
    {
        QFETCH(VPNProtocols, choice);
        auto link = std::make_shared<FakeDaemonLinkAccess>();
        UserDefaults defaults(settingsFile());
        ApplicationModel model(link, &defaults);
        bool completed = false;
        model.changeVPNProtocol(choice, [&] { completed = true; });
        QCOMPARE(link->protocolRequests.size(), 1);
        QTEST(int(link->protocolRequests.first()), "number");
        QVERIFY(completed); // the caller's completion reaches the link unchanged
    }

    // Analytics carry their own numbers, never the daemon's; titles come from the localizer.
    void protocolValues_data()
    {
        QTest::addColumn<VPNProtocols>("choice");
        QTest::addColumn<int>("analytics");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<int>("descriptionKey");
        // The raw names begin with a space, which is part of the stored value. The last two
        // columns are localizer keys for the title and the description.
        QTest::newRow("Automatic") << VPNProtocols::automatic << 0 << u" Automatic"_s << 318 << 314;
        QTest::newRow("OpenVPN") << VPNProtocols::openVPN << 3 << u" OpenVPN"_s << 317 << 316;
        QTest::newRow("WireGuard") << VPNProtocols::wireguard << 2 << u" WireGuard"_s << 319 << 315;
    }
    void protocolValues()
    {
        QFETCH(VPNProtocols, choice);
        QFETCH(QString, raw);
        QFETCH(int, titleKey);
        QFETCH(int, descriptionKey);
        QTEST(analyticsValue(choice), "analytics");
        QCOMPARE(VPNProtocolTexts::rawValue(choice), raw);
        QCOMPARE(VPNProtocolTexts::fromRawValue(raw), std::optional<VPNProtocols>(choice));
        // Parsing is exact: "OpenVPN" without its leading space and " openvpn" in lower case both
        // give no value instead of a near match.
        QCOMPARE(VPNProtocolTexts::fromRawValue(raw.trimmed()), std::nullopt);
        QCOMPARE(VPNProtocolTexts::fromRawValue(raw.toLower()), std::nullopt);
        const linguaset::Localizer &localizer = linguaset::Localizer::shared();
        QCOMPARE(VPNProtocolTexts::title(choice), localizer.text(titleKey));
        QCOMPARE(VPNProtocolTexts::descriptionText(choice), localizer.text(descriptionKey));
        QVERIFY(!VPNProtocolTexts::title(choice).isEmpty());
        // Mapping to the daemon's value and back must lose nothing, so a protocol added to one
        // direction has to be added to the other.
        QCOMPARE(vpnProtocolFromXpc(xpcProtocolValue(choice)), choice);
        // The order of the list counts: WireGuard stands before OpenVPN although its daemon
        // number, 6, is larger than 2.
        QCOMPARE(
            VPNProtocolTexts::allProtocols(),
            (QList<VPNProtocols>{VPNProtocols::automatic, VPNProtocols::wireguard, VPNProtocols::openVPN}));
    }

    void protocolInUse_data()
    {
        QTest::addColumn<int>("daemonNumber");
        QTest::addColumn<QString>("settingsName");
        QTest::addColumn<VPNProtocols>("expected");
        // A definite daemon number decides alone: 2 gives OpenVPN even when the settings name
        // WireGuard. With 1, automatic, the settings name is compared without regard to case, so
        // "OPENVPN" gives OpenVPN. A missing name, or an unknown number with an unknown name, ends
        // as automatic.
        QTest::newRow("daemon OpenVPN wins over settings") << 2 << u"wireguard"_s << VPNProtocols::openVPN;
        QTest::newRow("daemon WireGuard") << 6 << u"openvpn"_s << VPNProtocols::wireguard;
        QTest::newRow("automatic, settings WireGuard") << 1 << u"WireGuard"_s << VPNProtocols::wireguard;
        QTest::newRow("automatic, settings OpenVPN") << 1 << u"OPENVPN"_s << VPNProtocols::openVPN;
        QTest::newRow("automatic, no name") << 1 << QString() << VPNProtocols::automatic;
        QTest::newRow("unknown number, other name") << 3 << u"ipsec"_s << VPNProtocols::automatic;
    }
    void protocolInUse()
    {
        QFETCH(int, daemonNumber);
        QFETCH(QString, settingsName);
        QTEST(currentVPNProtocol(xqVPNProtocolFromRaw(daemonNumber), settingsName), "expected");
    }

    void passThroughs()
    {
        auto link = std::make_shared<FakeDaemonLinkAccess>();
        UserDefaults defaults(settingsFile());
        ApplicationModel model(link, &defaults);

        model.setUseAutomaticNetwork(true);
        QCOMPARE(link->useAutomaticNetworkWrites, QList<bool>{true});
        // The fake records the write without acting on it, so the value read back stays false: the
        // model does not answer from what was just written.
        QVERIFY(!model.useAutomaticNetwork());

        model.setKillSwitchSetting(ZQSettingBoolItem(true, true));
        QCOMPARE(link->currentSettings->killSwitch, ZQSettingBoolItem(true, true)); // on the link's object
        QCOMPARE(model.killSwitchSetting(), ZQSettingBoolItem(true, true));

        link->currentSettings.reset(); // no settings yet: defaults, writes ignored
        model.setWifiSecuritySetting(ZQSettingBoolItem(true));
        QCOMPARE(model.wifiSecuritySetting(), ZQSettingBoolItem());
        // Without a settings object this permission reads as true, whereas the Wi-Fi item above
        // falls back to a default-constructed one.
        QVERIFY(model.isPublicLocationsAllowed());

        link->config.latestAppVersion = u"5.1.0"_s;
        link->config.downloadLink = u"https://example.invalid/p.deb"_s;
        QCOMPARE(model.latestAppVersion(), u"5.1.0"_s);
        QCOMPARE(model.updateDownloadLink(), u"https://example.invalid/p.deb"_s);
    }

    void storedFlags()
    {
        // Taken once and reused, since another call to settingsFile() would name a different,
        // empty file.
        const QString file = settingsFile();
        {
            UserDefaults defaults(file);
            defaults.registerDefaults({{u"sendCrashReportsData"_s, true}});
            ApplicationModel model(std::make_shared<FakeDaemonLinkAccess>(), &defaults);
            QVERIFY(model.sendCrashReportsData()); // the registered default
            model.setSendCrashReportsData(false);
            model.setAppLaunchedFirstTime(true);
        }
        QSettings onDisk(file, QSettings::IniFormat);
        // Read through a separate QSettings after the block has destroyed the first model and
        // store, so the check sees what reached the disk. The INI file holds the boolean as text.
        QCOMPARE(onDisk.value(u"sendCrashReportsData"_s).toString(), u"false"_s);
        UserDefaults reopened(file);
        // The default is registered as true again to show that the stored false wins over it.
        reopened.registerDefaults({{u"sendCrashReportsData"_s, true}});
        ApplicationModel model(std::make_shared<FakeDaemonLinkAccess>(), &reopened);
        QVERIFY(!model.sendCrashReportsData());
        QVERIFY(model.appLaunchedFirstTime());
    }

    void resetAgent_data()
    {
        QTest::addColumn<ServiceTerminationValidationResult>("result");
        QTest::addColumn<int>("quits");
        // Only an accepted reset may quit the application; a refusal and a missing answer both
        // leave it running.
        QTest::newRow("accepted: quits") << ServiceTerminationValidationResult::accepted << 1;
        QTest::newRow("refused: stays") << ServiceTerminationValidationResult::refused << 0;
        QTest::newRow("no answer: stays") << ServiceTerminationValidationResult::refusedAdminCode << 0;
    }
    void resetAgent()
    {
        QFETCH(ServiceTerminationValidationResult, result);
        auto link = std::make_shared<FakeDaemonLinkAccess>();
        UserDefaults defaults(settingsFile());
        ManualMainQueue mainQueue;
        // Declared before the model, which reaches it through the provider, so that it is still
        // alive when the model is destroyed.
        RecordingRouter router;
        ApplicationModel model(link, &defaults, mainQueue.dispatcher());
        model.setRouterProvider([&] { return &router; });

        model.resetAgent(true);
        QCOMPARE(link->analytics.size(), 1);
        QCOMPARE(link->analytics.first().category, 0);
        QCOMPARE(link->analytics.first().type, 64);
        QCOMPARE(link->resetRequests.size(), 1);
        // A reference into the list, valid only while no further reset is recorded.
        const auto &request = link->resetRequests.first();
        QVERIFY(request.quitDaemon);
        QCOMPARE(request.appProcessInfo.value(u"uid"_s).toUInt(), uint(getuid()));
        QVERIFY(!request.appProcessInfo.value(u"bundlePath"_s).toString().isEmpty());

        request.completion(result); // on the link's thread
        QCOMPARE(router.quits, 0);  // quitting waits for the main thread
        // Runs the queued hop. For an accepted answer the quit count goes from 0 to 1 here and not
        // earlier; for the other two it stays 0.
        mainQueue.drain();
        QTEST(router.quits, "quits");
    }

    void lateResetAnswerAfterTheModelIsGone()
    {
        auto link = std::make_shared<FakeDaemonLinkAccess>();
        UserDefaults defaults(settingsFile());
        ManualMainQueue mainQueue;
        RecordingRouter router;
        {
            ApplicationModel model(link, &defaults, mainQueue.dispatcher());
            model.setRouterProvider([&] { return &router; });
            model.resetAgent(false);
        }
        // The link still holds the completion although the block has ended the model's life.
        // Neither the answer nor the hop it may queue can rely on the model, and even an accepted
        // reset no longer quits.
        link->resetRequests.first().completion(ServiceTerminationValidationResult::accepted);
        mainQueue.drain();
        QCOMPARE(router.quits, 0);
    }
};

QTEST_GUILESS_MAIN(TestApplicationModel)
#include "test_application_model.moc"
