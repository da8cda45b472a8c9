// "Update Now" on the update notification in the tray's real composition against the stand-in
// daemon's update offer: the answer opens the update window over the main window (the update road
// the home banner's button takes), not the settings with a manual check.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "services/notifications/NotificationResponse.h"
#include "services/notifications/QAUINotificationCategory.h"
#include "services/notifications/QAUINotifier.h"
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/update/AutoUpdateViewController.h"

#include <QApplication>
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

} // namespace

class TestUpdateNow : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
    }

    void cleanupTestCase() { m_tray.reset(); }

    void updateNowOpensTheUpdateWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("the button") << QAUINotificationCategories::rawValue(
            QAUINotificationCategory::doUpdate);
        QTest::newRow("the body") << NotificationResponse::defaultActionIdentifier();
    }

    void updateNowOpensTheUpdateWindow()
    {
        QFETCH(QString, action);
        SimTray &tray = *m_tray;
        appnav::AppNavigatorUI &navigator = tray.navigator();
        navigator.closeMainWindow();
        QVERIFY(!shownUpdateWindow());

        QAUINotifier::shared().didReceive(
            {u"update-1"_qs, QAUINotificationCategories::rawValue(QAUINotificationCategory::doUpdate),
             action});
        QVERIFY(tray.waitFor([] { return shownUpdateWindow() != nullptr; }));
        AutoUpdateViewController *window = shownUpdateWindow();
        // Over the main window, in the full application; the settings page did not take its place.
        QVERIFY(navigator.generalWindowController()->isVisible());
        QCOMPARE(window->parentWidget() ? window->parentWidget()->window() : nullptr,
                 navigator.generalWindowController()->window());
        appnav::MainWindowScreen *main = navigator.generalWindowContentController();
        QVERIFY(main);
        QCOMPARE(main->selectedTab(),
                 appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
        QVERIFY(QAUINotifier::shared().notifiedOnUpdate());

        window->close();
        QAUINotifier::resetNotifiedOnUpdate();
    }
};

QTEST_MAIN(TestUpdateNow)
#include "test_update_now_sim.moc"
