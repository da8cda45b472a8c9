// Keyboard use of the main window, the quick-access window and the settings, and the home tab's
// update banner, in the tray application's real composition against the stand-in daemon: Tab
// goes through the side menu before the page and never sticks, Return acts on the focused row,
// focus marks show, help icons are no Tab stops, the banner takes its own room.

#include "SimTray.h"

#include "platform/localization/Localizer.h"
#include "states/DaemonModel.h"
#include "states/interfaces/AppMode.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/controls/NSSwitchCustom.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kLimitMs = 20000;
constexpr int kMostStops = 80;

bool inside(const QWidget *widget, const QWidget *container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The Tab stops from start on, in order, until start has the focus again (the list is
// kMostStops long when it never does).
QList<QWidget *> tabCycle(QWidget *start)
{
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops{start};
    for (int i = 0; i < kMostStops; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == start)
            return stops;
        stops << now;
    }
    return stops;
}

QString names(const QList<QWidget *> &stops)
{
    QStringList list;
    for (const QWidget *stop : stops)
        list << (stop ? QString::fromLatin1(stop->metaObject()->className()) + QLatin1Char(':') +
                            stop->objectName()
                      : QStringLiteral("none"));
    return list.join(QStringLiteral(", "));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &nav() const { return m_tray->navigator(); }
    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(nav().generalQAUIWindowViewController());
    }
    ::MainSubController *home() const
    {
        return dynamic_cast<::MainSubController *>(nav().mainSubController());
    }
    bool waitFor(const std::function<bool()> &condition) { return m_tray->waitFor(condition, kLimitMs); }

    // Other windows of the start-up may take the activation for a moment: asked until it holds.
    // The router may put a window away just after it opened (its own navigation after the
    // sign-in): reopen brings it back.
    bool activate(QWidget *window, const std::function<void()> &reopen)
    {
        return waitFor([&] {
            if (!window->isVisible())
                reopen();
            if (!window->isActiveWindow()) {
                window->raise();
                window->activateWindow();
            }
            return window->isActiveWindow();
        });
    }

    // The main window, shown (and active, for the keyboard).
    QWidget *openMain(bool forKeyboard = true)
    {
        nav().openMainWindow();
        nav().changeAppMode(AppMode::fullApplication);
        QWidget *window = nullptr;
        const bool shown = waitFor([&] {
            window = nav().generalWindowController()->window();
            if (window && !window->isVisible()) {
                nav().openMainWindow();
                nav().changeAppMode(AppMode::fullApplication);
            }
            return window && window->isVisible() && window->windowHandle() &&
                   window->windowHandle()->isExposed();
        });
        if (!shown || !forKeyboard)
            return shown ? window : nullptr;
        return activate(window,
                        [this] {
                            nav().openMainWindow();
                            nav().changeAppMode(AppMode::fullApplication);
                        })
                   ? window
                   : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        QVERIFY(panel());
    }

    void cleanupTestCase()
    {
        if (m_tray) {
            nav().hideQAUI();
            nav().closeMainWindow();
        }
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
        m_tray.reset();
    }

    // The side menu's stops come first, then the page's; Tab comes back round; Connect shows
    // the focus ring when Tab reaches it.
    void mainWindowTabsSideMenuBeforePage()
    {
        QWidget *window = openMain();
        QVERIFY(window);
        auto *sideMenu = window->findChild<MainMenuBarView *>();
        auto *page = window->findChild<MainHomeView *>();
        QVERIFY(sideMenu && page);
        QVERIFY(waitFor([&] { return page->isVisible(); }));

        const QList<QWidget *> stops = tabCycle(sideMenu->topButtonsView());
        QVERIFY2(stops.size() < kMostStops, qPrintable(names(stops)));
        qsizetype firstOfPage = -1;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (inside(stops.at(i), page)) {
                firstOfPage = i;
                break;
            }
        }
        QVERIFY2(firstOfPage > 0, qPrintable(names(stops)));
        for (qsizetype i = 0; i < stops.size(); ++i)
            QVERIFY2(inside(stops.at(i), sideMenu) == (i < firstOfPage), qPrintable(names(stops)));
        QVERIFY2(stops.contains(page->connectButton()), qPrintable(names(stops)));

        // The focus mark of Connect: shown by Tab, not after a click.
        page->connectButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(FocusRing::of(page->connectButton()));
        QVERIFY(FocusRing::of(page->connectButton())->isShown());
        sideMenu->topButtonsView()->setFocus(Qt::TabFocusReason);
        QVERIFY(!FocusRing::of(page->connectButton())->isShown());
        page->connectButton()->setFocus(Qt::MouseFocusReason);
        QVERIFY(!FocusRing::of(page->connectButton())->isShown());
        nav().closeMainWindow();
    }

    // Tab goes through the panel and out of the services table; Return on its focused row acts
    // on that row (support opens the main window).
    void panelTabAndReturn()
    {
        nav().closeMainWindow();
        ::QAUIMenuWindowController *controller = panel();
        controller->showWindow();
        QAUIPanelWindow *window = controller->panelWindow();
        QVERIFY(waitFor([&] { return window->isVisible(); }));
        QVERIFY(activate(window, [controller] { controller->showWindow(); }));
        QAUIRowTableView *services = controller->loggedInController()->serviceView()->serviceTableView();

        const QList<QWidget *> stops = tabCycle(services);
        QVERIFY2(stops.size() < kMostStops, qPrintable(names(stops)));
        QVERIFY2(stops.size() >= 2, qPrintable(names(stops)));
        QCOMPARE(stops.count(services), 1);

        services->setFocus(Qt::TabFocusReason);
        QCOMPARE(services->keyboardRow(), 0);
        QVERIFY(!nav().generalWindowController()->window() ||
                !nav().generalWindowController()->window()->isVisible());
        QTest::keyClick(services, Qt::Key_Return);
        QVERIFY(waitFor([&] {
            QWidget *main = nav().generalWindowController()->window();
            return main && main->isVisible();
        }));
        nav().hideQAUI();
        nav().closeMainWindow();
    }

    // Every button the keyboard reaches has the kit's focus mark: the home tab, the locations
    // tab, the settings and the quick-access panel.
    void everyKeyboardButtonHasTheRing()
    {
        const auto unmarked = [](QWidget *window) {
            QStringList names;
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if ((button->focusPolicy() & Qt::TabFocus) && button->isVisibleTo(window) &&
                    !FocusRing::of(button))
                    names << QString::fromLatin1(button->metaObject()->className()) + QLatin1Char(' ') +
                                 button->objectName();
            }
            return names.join(QStringLiteral(", "));
        };
        QWidget *window = openMain(false);
        QVERIFY(window);
        QVERIFY(waitFor([&] {
            auto *page = window->findChild<MainHomeView *>();
            return page && page->isVisible();
        }));
        QVERIFY2(unmarked(window).isEmpty(), qPrintable(unmarked(window)));
        nav().openSettingsController();
        QVERIFY(waitFor([&] { return !window->findChildren<NSSwitchCustom *>().isEmpty(); }));
        QVERIFY2(unmarked(window).isEmpty(), qPrintable(unmarked(window)));
        nav().closeMainWindow();

        ::QAUIMenuWindowController *controller = panel();
        controller->showWindow();
        QAUIPanelWindow *panelWindow = controller->panelWindow();
        QVERIFY(waitFor([&] { return panelWindow->isVisible(); }));
        QVERIFY2(unmarked(panelWindow).isEmpty(), qPrintable(unmarked(panelWindow)));
        nav().hideQAUI();
    }

    // The settings' switches are Tab stops that screen readers see as check boxes named by their
    // row; the help icons beside them are not Tab stops.
    void settingsSwitchesAndHelpIcons()
    {
        nav().openSettingsController();
        QWidget *window = nullptr;
        QVERIFY(waitFor([&] {
            window = nav().generalWindowController()->window();
            return window && window->isVisible() && !window->findChildren<NSSwitchCustom *>().isEmpty();
        }));
        QVERIFY(activate(window, [this] { nav().openSettingsController(); }));
        NSSwitchCustom *first = nullptr;
        for (NSSwitchCustom *control : window->findChildren<NSSwitchCustom *>()) {
            if (control->isVisible() && control->isEnabled()) {
                first = control;
                break;
            }
        }
        QVERIFY(first);
        const QList<QWidget *> stops = tabCycle(first);
        QVERIFY2(stops.size() < kMostStops, qPrintable(names(stops)));
        for (QWidget *stop : stops)
            QVERIFY2(!qobject_cast<TooltipHoverButton *>(stop), qPrintable(names(stops)));

        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(first);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::CheckBox);
        QVERIFY(!reader->text(QAccessible::Name).isEmpty());
        QCOMPARE(reader->state().checked, first->on());
        nav().closeMainWindow();
    }

    // The update banner the daemon's offer brings lies above the connection graphic, in English
    // and in German (three lines).
    void updateBannerLeavesTheGraphicFree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("de") << QStringLiteral("de");
    }

    void updateBannerLeavesTheGraphicFree()
    {
        QFETCH(QString, language);
        linguaset::Localizer::shared().setLanguage(language);
        QWidget *window = openMain(false);
        QVERIFY(window);
        QVERIFY(home());
        // The offer reaches the home tab a while after the sign-in (the service layer's check).
        // The router's own navigation after the sign-in may put the window away meanwhile.
        const bool shown = m_tray->waitFor(
            [&] {
                if (!window->isVisible()) {
                    nav().openMainWindow();
                    nav().changeAppMode(AppMode::fullApplication);
                }
                if (MainHomeView *page = window->findChild<MainHomeView *>(); !page || !page->isVisible())
                    nav().generalWindowContentController()->selectTab(
                        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
                MainErrorView *banner = home()->errorView();
                return banner && banner->isVisible() &&
                       banner->notificationType().kind == NotificationPopupType::Kind::update;
            },
            3 * kLimitMs);
        if (!shown) {
            for (QWidget *w = home()->errorView(); w; w = w->parentWidget())
                qWarning() << w << w->isHidden() << w->isVisible() << w->geometry();
        }
        QVERIFY(shown);
        MainErrorView *banner = home()->errorView();
        auto *page = window->findChild<MainHomeView *>();
        QVERIFY(page);
        const auto placed = [&] {
            const QRect graphic(page->networkView()->mapTo(page, QPoint(0, 0)), page->networkView()->size());
            return page->networkView()->isVisible() && !banner->geometry().intersects(graphic) &&
                   banner->geometry().bottom() < graphic.top();
        };
        QVERIFY2(waitFor(placed), qPrintable(QStringLiteral("banner %1 tall").arg(banner->height())));
        nav().closeMainWindow();
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard_sim.moc"
