// Install from the update window in the tray's real composition against the stand-in daemon: a
// package offered as a local file is copied, checked against the offer and handed to the daemon
// to install; a package offered over plain http is refused, and the window says that the link is
// not secure (in the user's language) instead of promising a retry.

#include "SimTray.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "services/notifications/NotificationResponse.h"
#include "services/notifications/QAUINotificationCategory.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"
#include "shared/LocalizationKey.h"
#include "ui/update/AutoUpdateViewController.h"
#include "ui/update/UpdateConfirmView.h"
#include "ui/update/UpdateTitledView.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

AutoUpdateViewController *shownUpdateWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<AutoUpdateViewController *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QString sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// The update window, opened as the update notification's button opens it.
AutoUpdateViewController *openUpdateWindow(SimTray &tray)
{
    QAUINotifier::shared().didReceive(
        {u"update-1"_qs, QAUINotificationCategories::rawValue(QAUINotificationCategory::doUpdate),
         QAUINotificationCategories::rawValue(QAUINotificationCategory::doUpdate)});
    if (!tray.waitFor([] { return shownUpdateWindow() != nullptr; }))
        return nullptr;
    return shownUpdateWindow();
}

} // namespace

class TestUpdateInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Each test has a stand-in daemon of its own.
        daemonlink::DaemonLinkHub::shared().reset();
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
        QAUINotifier::resetNotifiedOnUpdate();
    }

    void fileOfferInstallsTheVerifiedPackage()
    {
        SimTray tray([](QJsonObject &scenario) {
            QJsonObject update = scenario.value(QLatin1String("update")).toObject();
            update.insert(QStringLiteral("offer"), QStringLiteral("file"));
            scenario.insert(QStringLiteral("update"), update);
        });
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(tray.signIn());
        const ZQAppConfig offer = KestrovaXPC::appConfig();
        const QUrl link(offer.downloadLink);
        QVERIFY2(link.isLocalFile(), qPrintable(offer.downloadLink));
        QVERIFY(!offer.updateDestination.isEmpty());
        QVERIFY(!QFileInfo::exists(offer.updateDestination));

        AutoUpdateViewController *window = openUpdateWindow(tray);
        QVERIFY(window);
        QVERIFY(tray.waitFor([&] { return window->visibleView() == window->updateView(); }));
        window->updateView()->installButton()->click();
        QVERIFY(
            tray.waitFor([&] { return window->currentState() == AutoUpdateState::readyToInstallUpdate; }));
        QVERIFY(tray.waitFor([&] {
            return window->visibleView() == window->updateConfirmView() &&
                   window->updateConfirmView()->confirmButton()->isVisibleTo(window->updateConfirmView());
        }));
        // The package stands at the daemon's destination, as offered; the offered file stays.
        QCOMPARE(sha256Of(offer.updateDestination), offer.packageSha256);
        QVERIFY(QFileInfo::exists(link.toLocalFile()));

        // Restart: the daemon is asked to install the package it finds verified at the destination.
        QVERIFY(tray.control().requests(QStringLiteral("prepareToInstallAppAutoUpdate")).isEmpty());
        window->updateConfirmView()->confirmButton()->click();
        QVERIFY(tray.waitFor([&] {
            return !tray.control().requests(QStringLiteral("prepareToInstallAppAutoUpdate")).isEmpty();
        }));
        QCOMPARE(sha256Of(offer.updateDestination), offer.packageSha256);
        QVERIFY(tray.waitFor([&] { return window->currentState() == AutoUpdateState::updateInstalled; }));
        window->close();
    }

    void plainHttpLinkIsRefusedAsNotSecure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("French") << QStringLiteral("fr");
    }

    void plainHttpLinkIsRefusedAsNotSecure()
    {
        QFETCH(QString, language);
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(tray.signIn());
        QCOMPARE(QUrl(KestrovaXPC::appConfig().downloadLink).scheme(), QStringLiteral("http"));
        linguaset::Localizer &localizer = linguaset::Localizer::shared();
        localizer.setLanguage(language);
        QCOMPARE(localizer.languageCode(), language);

        AutoUpdateViewController *window = openUpdateWindow(tray);
        QVERIFY(window);
        QVERIFY(tray.waitFor([&] { return window->visibleView() == window->updateView(); }));
        window->updateView()->installButton()->click();
        QVERIFY(
            tray.waitFor([&] { return window->currentState() == AutoUpdateState::failedToDownloadUpdate; }));
        const QString notSecure = localizer.text(LocalizationKey::autoUpdateInsecureLinkMsg);
        QVERIFY(tray.waitFor([&] {
            return window->visibleView() == window->updateConfirmView() &&
                   window->updateConfirmView()->viewMessageField()->text() == notSecure;
        }));
        QVERIFY(notSecure != localizer.text(LocalizationKey::autoUpdateDownloadFailedMsg));
        QVERIFY2(notSecure.contains(QLatin1String("https")), qPrintable(notSecure));
        // The retry five minutes later reads the offer again (a corrected https link is then
        // fetched); nothing was installed.
        QVERIFY(ServiceLayer::shared().updateService().hasPendingRestart());
        QVERIFY(tray.control().requests(QStringLiteral("prepareToInstallAppAutoUpdate")).isEmpty());
        window->close();
    }
};

QTEST_MAIN(TestUpdateInstall)
#include "test_update_install_sim.moc"
