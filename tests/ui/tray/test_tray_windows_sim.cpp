// The main window and the tray's window items in the tray's real composition against the
// stand-in daemon: the window is titled with the product's name, Quit from its side menu asks
// over the window (Cancel leaves it shown), the tray menu's Minimize puts it into the tray, and on
// a desktop without a system tray launching the program again brings the window back.

#include "SimTray.h"

#include "app/AppDelegate.h"
#include "app/TrayComposition.h"
#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "states/UINavigationObserver.h"
#include "ui/kit/buttons/TintedImageButton.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QAction>
#include <QSystemTrayIcon>
#include <QtTest>

class TestTrayWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &navigator() const { return m_tray->navigator(); }
    QWidget *mainWindow() const { return navigator().generalWindowController()->window(); }
    DockMenuBarController *dock() const
    {
        return dynamic_cast<DockMenuBarController *>(m_tray->composition().tray()->dockMenuController());
    }
    // The main window in the full application, as Show or a notification brings it.
    bool showMainWindow()
    {
        navigator().changeAppMode(AppMode::fullApplication);
        return m_tray->waitFor([this] { return mainWindow()->isVisible(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        QVERIFY(m_tray->waitFor([this] { return navigator().isGeneralWindowCurrent(); }));
        // The sign-in's own navigation opens the quick-access window at once and once more after
        // the navigation observer's delay; both come before the tests move the windows.
        QVERIFY(m_tray->waitFor([] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        bool settled = false;
        QTimer::singleShot(UINavigationObserver::statusBarWindowDelay * 4, [&settled] { settled = true; });
        QVERIFY(m_tray->waitFor([&settled] { return settled; }));
        navigator().hideQAUI();
    }

    void cleanupTestCase() { m_tray.reset(); }

    void mainWindowTitleIsTheProductName()
    {
        QVERIFY(showMainWindow());
        QCOMPARE(mainWindow()->windowTitle(), GlobalConstants::appProductName());
    }

    // Quit from the side menu: the prompt comes over the window, and Cancel leaves the window.
    void quitCancelledKeepsTheMainWindow()
    {
        QVERIFY(showMainWindow());
        auto *menu = mainWindow()->findChild<MainMenuBarView *>();
        QVERIFY(menu);
        TintedImageButton *quit = nullptr;
        for (TintedImageButton *button : menu->bottomButtons()) {
            if (button->isVisible() &&
                button->accessibleName() == linguaset::Localizer::shared().text(LocalizationKey::quitTitle))
                quit = button;
        }
        QVERIFY(quit);
        quit->click();
        appnav::QAUISignOutController *modal = navigator().qaUISignOutController();
        QVERIFY(m_tray->waitFor([modal] { return modal->window() && modal->window()->isVisible(); }));
        QWidget *prompt = modal->window();
        QVERIFY(mainWindow()->isVisible());
        QAbstractButton *cancel = nullptr;
        for (auto *button : prompt->findChildren<QAbstractButton *>(QStringLiteral("cancelButton"))) {
            if (button->isVisible())
                cancel = button;
        }
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(m_tray->waitFor([prompt] { return !prompt->isVisible(); }));
        QVERIFY(mainWindow()->isVisible());
        QVERIFY(!m_tray->quitRequested());
    }

    // Minimize in the tray menu (offered in the full application) puts the window into the tray;
    // Show brings it back.
    void trayMinimizeHidesTheMainWindow()
    {
        QVERIFY(showMainWindow());
        DockMenuBarController *menu = dock();
        QVERIFY(menu);
        QAction *minimize = menu->item(QStringLiteral("minimizeItem"));
        QVERIFY(m_tray->waitFor([minimize] { return minimize->isVisible(); }));
        minimize->trigger();
        QVERIFY(m_tray->waitFor([this] { return !mainWindow()->isVisible(); }));
        QAction *show = menu->item(QStringLiteral("showItem"));
        QVERIFY(m_tray->waitFor([show] { return show->isVisible(); }));
        show->trigger();
        QVERIFY(m_tray->waitFor([this] { return mainWindow()->isVisible(); }));
    }

    void launchingAgainWithoutATrayShowsTheWindow_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::newRow("after Minimize") << true;
        QTest::newRow("after closing it") << false;
    }

    // Without a system tray there is no icon to click: another start hands its activation to the
    // running one (the single-instance channel calls activate), which opens the window again.
    void launchingAgainWithoutATrayShowsTheWindow()
    {
        QFETCH(bool, minimize);
        QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "this test needs a desktop without a tray");
        QVERIFY(showMainWindow());
        if (minimize) {
            QAction *item = dock()->item(QStringLiteral("minimizeItem"));
            QVERIFY(m_tray->waitFor([item] { return item->isVisible(); }));
            item->trigger();
        } else {
            navigator().closeMainWindow();
        }
        navigator().hideQAUI();
        QVERIFY(m_tray->waitFor([this] { return !mainWindow()->isVisible(); }));
        QVERIFY(!appnav::QuickAccessWindowScreen::isQAUIWindowShown);
        m_tray->delegate().activate();
        QVERIFY(m_tray->waitFor([this] { return mainWindow()->isVisible(); }));
    }
};

QTEST_MAIN(TestTrayWindows)
#include "test_tray_windows_sim.moc"
