// The settings tabs against the real stand-in daemon (kestrovad-sim --control) through the link:
// switches, the protocol and the language change the daemon's settings and the tabs follow its
// report; `viviredavar settings` then shows the same values.

#include "models/settings/LocaleStorage.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "services/settings/KestrovaSettingsActions.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "states/MainThreadQueue.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsGeneralController.h"
#include "ui/settings/SettingsLanguageViewCell.h"
#include "ui/settings/SettingsNetworkController.h"
#include "ui/settings/SettingsNetworkViewCell.h"
#include "ui/settings/SettingsProtocolController.h"
#include "ui/settings/SettingsProtocolViewCell.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsSwitchViewCell.h"
#include "ui/settings/SettingsTrustedNetworksViewCell.h"
#include "ui/settings/SettingsUpdateViewCell.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace daemonlink;
using Item = SettingsNetworkItem;

namespace {

// Posts "settingsUpdated" on the main thread after each settings report, as the service layer does.
class SettingsReports : public ZQSettingsDelegate
{
public:
    explicit SettingsReports(NotificationCenter &center) : m_center(center) {}
    void onUpdated(const ZQSettings &) override
    {
        postToMainThread([center = &m_center] { center->post(settingsUpdatedNotification); });
    }

private:
    NotificationCenter &m_center;
};

class MemoryStore : public KeyValueStore
{
public:
    void setValue(const std::optional<QString> &value, const QString &key) override
    {
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    std::optional<QString> string(const QString &key) const override
    {
        return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QMap<QString, QString> values;
};

void setInBoth(QJsonObject &state, const QString &item, const QJsonObject &value)
{
    for (const QString &record : {u"settings"_qs, u"unappliedSettings"_qs}) {
        QJsonObject settings = state.value(record).toObject();
        settings.insert(item, value);
        state.insert(record, settings);
    }
}

} // namespace

class TestSettingsSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    NotificationCenter m_notifications;
    std::unique_ptr<SimLink> m_sim;
    std::unique_ptr<KestrovaSettingsActions> m_actions;
    std::shared_ptr<SettingsReports> m_reports;
    std::unique_ptr<SettingsNetworkController> m_network;

    void start(const std::function<void(QJsonObject &state)> &tweak = {})
    {
        m_sim = std::make_unique<SimLink>(simsteps::signedIn(tweak));
        QVERIFY(m_sim->started());
        m_reports = std::make_shared<SettingsReports>(m_notifications); // the link holds it weakly
        KestrovaXPC::setSettingsDelegate(m_reports);
        QVERIFY(m_sim->connect());
        m_actions = std::make_unique<KestrovaSettingsActions>();
        m_network = std::make_unique<SettingsNetworkController>(*m_actions, Scheduler::main(),
                                                                m_notifications, m_localizer);
        m_network->setAlertPresenter([](const QString &, const QString &, const QString &) {});
        QWidget *page = m_network->view();
        page->resize(640, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        m_network->viewWillAppear();
        m_network->viewDidAppear();
    }

    SettingsSwitch *switchOf(Item item) { return m_network->cell(item)->settingSwitch(); }

    ZQSettings daemonSettings() { return *KestrovaXPC::settings(); }

    // `viviredavar settings` against the same daemon: "Name: value" lines.
    QMap<QString, QString> cliSettings()
    {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"KESTROVAD_SOCKET"_qs, m_sim->socketPath());
        environment.insert(u"VIVIREDAVAR_LOG_LEVEL"_qs, u"error"_qs);
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VIVIREDAVAR_BINARY), {u"settings"_qs});
        if (!cli.waitForFinished(20000))
            return {};
        QMap<QString, QString> values;
        static const QRegularExpression line(u"^([^:]+):\\s+(.*)$"_qs);
        for (const QString &text : QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const auto match = line.match(text);
            if (match.hasMatch())
                values.insert(match.captured(1).trimmed(), match.captured(2).trimmed());
        }
        return values;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_network.reset();
        m_actions.reset();
        m_sim.reset();
        KestrovaXPC::setSettingsDelegate(nullptr);
        m_reports.reset();
    }

    void switchesChangeTheDaemon()
    {
        start([](QJsonObject &state) {
            setInBoth(state, u"automaticWifiSecurity"_qs, {{u"value"_qs, true}, {u"enforced"_qs, false}});
        });
        QTRY_COMPARE(m_network->rowViews().size(), 3);

        // Always-On on: the daemon takes it, the row follows; the other rows show its badge.
        QTest::mouseClick(switchOf(Item::alwaysOn), Qt::LeftButton);
        QTRY_VERIFY(daemonSettings().alwaysOn.value);
        QTRY_VERIFY(switchOf(Item::alwaysOn)->on());
        QTRY_VERIFY(m_network->cell(Item::wiFiSecurity)->indicatorView()->indicatorType() ==
                    std::optional(ProtocolIndicatorViewState::alwaysOn));

        // The kill switch (no row of its own) goes through the same road.
        m_network->handleValueChanged(Item::killSwitch, true);
        QTRY_VERIFY(daemonSettings().killSwitch.value);

        // Always-On off takes the kill switch with it (the daemon's rule).
        QTest::mouseClick(switchOf(Item::alwaysOn), Qt::LeftButton);
        QTRY_VERIFY(!daemonSettings().alwaysOn.value);
        QTRY_VERIFY(!switchOf(Item::alwaysOn)->on());
        QVERIFY(!daemonSettings().killSwitch.value);
        QTRY_VERIFY(!switchOf(Item::wiFiSecurity)->isHidden());

        // Wi-Fi security off and on again.
        QTest::mouseClick(switchOf(Item::wiFiSecurity), Qt::LeftButton);
        QTRY_VERIFY(!daemonSettings().automaticWifiSecurity.value);
        QTRY_VERIFY(!switchOf(Item::wiFiSecurity)->on());
        QTest::mouseClick(switchOf(Item::wiFiSecurity), Qt::LeftButton);
        QTRY_VERIFY(switchOf(Item::wiFiSecurity)->on());

        // Trusted networks on: the list row comes with the daemon's list and the current Wi-Fi.
        QTest::mouseClick(switchOf(Item::trustedNetworks), Qt::LeftButton);
        QTRY_COMPARE(m_network->rowViews().size(), 4);
        SettingsTrustedNetworksViewCell *trusted = m_network->trustedNetworksCell();
        QTRY_COMPARE(trusted->newTrustedNetworkTitleField()->text(), u"Cafe-Guest"_qs);
        QCOMPARE(trusted->networksUIValue().size(), 1);

        // Two quick edits, before the daemon answers the first: both are kept.
        QTest::mouseClick(trusted->addToTrustedButton(), Qt::LeftButton);
        m_network->removeTrustedNetwork(ZQWiFiNetwork(u"Acme-Office"_qs));
        QTRY_COMPARE(daemonSettings().trustedWifiList.networks,
                     QList<ZQWiFiNetwork>{ZQWiFiNetwork(u"Cafe-Guest"_qs, u"Cafe-Guest"_qs)});
        QVERIFY(daemonSettings().trustedWifiStatus.value);
        QTRY_COMPARE(trusted->networksUIValue().size(), 1);

        const QMap<QString, QString> cli = cliSettings();
        QCOMPARE(cli.value(u"Always ON"_qs), u"off"_qs);
        QCOMPARE(cli.value(u"Kill Switch"_qs), u"off"_qs);
        QCOMPARE(cli.value(u"Automatic Wifi Security"_qs), u"on"_qs);
        QCOMPARE(cli.value(u"Trusted WiFi Status"_qs), u"on"_qs);
        QCOMPARE(cli.value(u"Trusted WiFi List"_qs), u"\"Cafe-Guest\""_qs);

        // Removing the last network switches trusted networks off and the list row goes.
        m_network->removeTrustedNetwork(ZQWiFiNetwork(u"Cafe-Guest"_qs));
        QTRY_VERIFY(!daemonSettings().trustedWifiStatus.value);
        QTRY_COMPARE(m_network->rowViews().size(), 3);
        QCOMPARE(m_sim->control().requests(u"setNetworkSetting"_qs).size(), 7);
    }

    // The default scenario enforces Wi-Fi security: the row is locked with the administrator's
    // badge; a change the daemon refuses shows a message and the real value.
    void enforcedAndRefused()
    {
        start();
        QTRY_COMPARE(m_network->rowViews().size(), 3);
        SettingsNetworkViewCell *wifi = m_network->cell(Item::wiFiSecurity);
        QVERIFY(wifi->settingSwitch()->isHidden());
        QCOMPARE(wifi->indicatorView()->indicatorType(),
                 std::optional(ProtocolIndicatorViewState::setByAdmin));
        QCOMPARE(wifi->indicatorView()->indicatorButton()->popoverMsg(),
                 u"Your administrator has set the protocol for you."_qs);

        m_network->handleValueChanged(Item::wiFiSecurity, false);
        QTRY_VERIFY(!m_network->messageText().isEmpty());
        QVERIFY(daemonSettings().automaticWifiSecurity.value);
        QVERIFY(wifi->settingSwitch()->on());

        // Another Wi-Fi network with an odd name, read after the cooldown: shown as plain text.
        const QJsonObject reply =
            m_sim->control().call(u"control.wifiSsid"_qs, {{u"ssid"_qs, u"<b>Lab</b>\t1"_qs}});
        QVERIFY(reply.value(u"ok"_qs).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!m_network->ssidUpdateInProgress(), 8000);
        QTest::mouseClick(m_network->cell(Item::trustedNetworks)->settingSwitch(), Qt::LeftButton);
        QTRY_COMPARE(m_network->rowViews().size(), 4);
        QTRY_COMPARE(m_network->trustedNetworksCell()->newTrustedNetworkTitleField()->text(),
                     u"<b>Lab</b>"_qs + QChar(QChar::ReplacementCharacter) + u"1"_qs);
        QCOMPARE(m_network->currentSSID(), std::optional(u"<b>Lab</b>\t1"_qs));
    }

    // The General tab: each general switch reaches the daemon and `viviredavar settings`; a
    // refused change and a refused extensive-logs change show the real value; each language
    // reaches the daemon, is kept for the next start and retitles the tab.
    void generalTabChangesTheDaemon()
    {
        using G = SettingsGeneralItem;
        start([](QJsonObject &state) {
            setInBoth(state, u"stubDNSLeak"_qs, {{u"value"_qs, true}, {u"enforced"_qs, false}});
        });
        MemoryStore store;
        LocaleStorage storage(store);
        m_localizer.setLocaleStorage(&storage);
        SettingsGeneralController general(*m_actions, {}, Scheduler::main(), m_notifications, m_localizer);
        QWidget *page = general.view();
        page->resize(640, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        general.viewWillAppear();
        general.viewDidAppear();
        const auto switchOf = [&general](G item) { return general.switchCell(item)->settingSwitch(); };
        QVERIFY(switchOf(G::enableNotifications)->on());
        QVERIFY(!switchOf(G::connectOnLaunch)->on());

        const QList<std::pair<G, ZQSettingBoolItem ZQSettings::*>> steps{
            {G::connectOnLaunch, &ZQSettings::connectOnLaunch},
            {G::enableNotifications, &ZQSettings::showNotifications},
            {G::enableIASecurityNotifications, &ZQSettings::showIASecurityNotifications},
            {G::automaticUpdates, &ZQSettings::autoUpdate},
            {G::useGatewayDNS, &ZQSettings::stubDNSLeak},
        };
        for (const auto &[item, field] : steps) {
            const bool before = (daemonSettings().*field).value;
            QTest::mouseClick(switchOf(item), Qt::LeftButton);
            QTRY_COMPARE((daemonSettings().*field).value, !before);
            QTRY_COMPARE(switchOf(item)->on(), !before);
        }
        QCOMPARE(m_sim->control().requests(u"setGeneralSetting"_qs).size(), 5);
        const QMap<QString, QString> cli = cliSettings();
        QCOMPARE(cli.value(u"Connect On Launch"_qs), u"on"_qs);
        QCOMPARE(cli.value(u"Enable Notifications"_qs), u"off"_qs);
        QCOMPARE(cli.value(u"IA Security Notifications"_qs), u"off"_qs);
        QCOMPARE(cli.value(u"Auto Update"_qs), u"off"_qs);
        QCOMPARE(cli.value(u"Use VPN Interface DNS"_qs), u"off"_qs);
        // Automatic updates off in the applied settings: the update check can be asked for.
        QTRY_VERIFY(general.updateCell()->checkUpdatesButton()->isEnabled());

        // Extensive logs on; then a refusal puts the switch back on with a message.
        QTest::mouseClick(switchOf(G::extensiveLogsCollection), Qt::LeftButton);
        QTRY_VERIFY(KestrovaXPC::extensiveLogsCollectionStatus().isEnabled);
        QVERIFY(general.messageText().isEmpty());
        QJsonObject reply = m_sim->control().call(u"control.overrideReply"_qs,
                                                  {{u"method"_qs, u"setExtensiveLogsCollectionEnabled"_qs},
                                                   {u"result"_qs, QJsonObject{{u"success"_qs, false}}}});
        QVERIFY(reply.value(u"ok"_qs).toBool());
        QTest::mouseClick(switchOf(G::extensiveLogsCollection), Qt::LeftButton);
        QTRY_VERIFY(!general.messageText().isEmpty());
        QVERIFY(switchOf(G::extensiveLogsCollection)->on());

        // A general change the daemon refuses: the switch shows the daemon's value again.
        reply = m_sim->control().call(
            u"control.overrideReply"_qs,
            {{u"method"_qs, u"setGeneralSetting"_qs},
             {u"error"_qs, QJsonObject{{u"code"_qs, 4}, {u"message"_qs, u"Refused"_qs}}}});
        QVERIFY(reply.value(u"ok"_qs).toBool());
        QTest::mouseClick(switchOf(G::connectOnLaunch), Qt::LeftButton);
        QVERIFY(!switchOf(G::connectOnLaunch)->on());
        QTRY_VERIFY(switchOf(G::connectOnLaunch)->on());
        QVERIFY(!general.messageText().isEmpty());
        QVERIFY(daemonSettings().connectOnLaunch.value);

        // Each language and back: the daemon hears it, the choice is kept, the tab follows.
        SettingsLanguageViewCell *language = general.languageCell();
        const QStringList codes{u"fr"_qs, u"es"_qs, u"de"_qs, u"it"_qs, u"en"_qs};
        for (const QString &code : codes) {
            const int index = int(codes.indexOf(code) + 1) % 5;
            language->languageMenu()->actions().at(index + 1)->trigger();
            QCOMPARE(linguaset::localeCode(m_localizer.locale()), code);
            QCOMPARE(store.values.value(u"selectedLanguage"_qs), code);
            QCOMPARE(LocaleStorage(store).chooseUILanguage({u"de-DE"_qs}), m_localizer.locale());
            QCOMPARE(general.switchCell(G::connectOnLaunch)->settingTitleField()->text(),
                     m_localizer.text(293));
            QTRY_VERIFY(!m_sim->control().requests(u"setupLocale"_qs).isEmpty() &&
                        m_sim->control()
                                .requests(u"setupLocale"_qs)
                                .last()
                                .toObject()
                                .value(u"params"_qs)
                                .toObject()
                                .value(u"locale"_qs)
                                .toString() == code);
        }
        QCOMPARE(m_sim->control().requests(u"setupLocale"_qs).size(), 5);
        QCOMPARE(general.switchCell(G::connectOnLaunch)->settingTitleField()->text(),
                 u"Connect on launch"_qs);
        m_localizer.setLocaleStorage(nullptr);
    }

    // The Protocols tab: a change reaches the daemon, the list is released after its answer and
    // `viviredavar settings` shows the new protocol.
    void protocolChangesTheDaemon()
    {
        start();
        SettingsProtocolController protocols(*m_actions, Scheduler::main(), m_notifications, m_localizer);
        QWidget *page = protocols.view();
        page->resize(640, 500);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        protocols.viewWillAppear();
        protocols.viewDidAppear();
        QCOMPARE(protocols.rows().at(0)->indicatorViewType(),
                 std::optional(ProtocolIndicatorViewState::selected));

        QTest::mouseClick(protocols.rows().at(1), Qt::LeftButton); // WireGuard
        QVERIFY(protocols.isProtocolChangeInProgress());
        QTRY_COMPARE(KestrovaXPC::currentVPNProtocol(), XQVPNProtocol::wireGuard);
        QTRY_VERIFY(!protocols.isProtocolChangeInProgress());
        QTRY_COMPARE(protocols.rows().at(1)->indicatorViewType(),
                     std::optional(ProtocolIndicatorViewState::selected));
        QCOMPARE(cliSettings().value(u"Protocol"_qs), u"Wireguard, default: wireguard"_qs);
    }
};

QTEST_MAIN(TestSettingsSim)
#include "test_settings_sim.moc"
