// The support tab's log collection in the tray's real composition against the stand-in daemon:
// leaving the tab, closing the main window or a click on the popover's background during a
// collection lets it finish; its result brings the window forward on the support tab and shows
// the popover again, never over a window that went away in the meantime.

#include "sim/SimSteps.h"
#include "sim/SimTray.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/interfaces/AppMode.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/support/PopoverTroubleshootingView.h"
#include "ui/support/SupportSubController.h"
#include "ui/support/TroubleshootingFlow.h"
#include "ui/support/TroubleshootingPopover.h"

#include <QtTest>

using TopTab = appnav::MainWindowTabs::TopTab;
using MenuBar = appnav::MainWindowTabs::MenuBar;
using ViewCase = PopoverTroubleshootingViewState::Case;

class TestSupportTraySim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &navigator() const { return m_tray->navigator(); }
    QWidget *mainWindow() const { return navigator().generalWindowController()->window(); }
    GeneralViewController *general() const
    {
        return dynamic_cast<GeneralViewController *>(navigator().generalWindowContentController());
    }
    ::SupportSubController &support() const
    {
        return *dynamic_cast<::SupportSubController *>(navigator().supportSubController());
    }
    TroubleshootingPopover &popover() const { return support().troubleshootingPopover(); }
    std::optional<ViewCase> state() const
    {
        const auto current = support().troubleshootingFlow().popoverState();
        return current ? std::optional<ViewCase>(current->kind) : std::nullopt;
    }
    int requestsOf(const QString &method) { return int(m_tray->control().requests(method).size()); }
    bool hold()
    {
        return m_tray->call(u"control.holdReply"_qs,
                            {{u"method"_qs, u"collectLogsAndStats"_qs}, {u"count"_qs, 1}});
    }
    // Once the daemon holds the collection's answer (it collects for a moment first), lets it go.
    bool release()
    {
        const int collections = requestsOf(u"collectLogsAndStats"_qs);
        if (!m_tray->waitFor([this, collections] {
                return m_tray->sim().log().count("collectLogsAndStats held on request") >= collections;
            }))
            return false;
        return m_tray->call(u"control.releaseReplies"_qs, {{u"method"_qs, u"collectLogsAndStats"_qs}});
    }
    bool onSupportTab()
    {
        navigator().openSupportController();
        return m_tray->waitFor([this] {
            return mainWindow()->isVisible() && general()->embeddedTab() == TopTab::support &&
                   support().view()->isVisible();
        });
    }
    bool closeMainWindow()
    {
        navigator().closeMainWindow();
        return m_tray->waitFor([this] { return !mainWindow()->isVisible(); });
    }
    // Shown over the main window as it is now.
    bool presentedOverTheMainWindow() const
    {
        return popover().isPresented() && popover().presentingWindow() == mainWindow() &&
               mainWindow()->isVisible();
    }
    // Runs the main loop for `ms` and checks the popover shows over no hidden window meanwhile.
    bool neverOverAHiddenWindow(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QTest::qWait(20);
            if (popover().isPresented() &&
                !(popover().presentingWindow() && popover().presentingWindow()->isVisible()))
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>(simsteps::signedIn());
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        navigator().changeAppMode(AppMode::fullApplication);
        QVERIFY(onSupportTab());
    }

    void cleanupTestCase() { m_tray.reset(); }

    // Another tab and then a closed window: the collection runs on, and its result brings the
    // window back on the support tab with the popover.
    void collectionSurvivesLeavingTheTab()
    {
        QVERIFY(hold());
        support().runTroubleshootingTap();
        QVERIFY(presentedOverTheMainWindow());
        QVERIFY(m_tray->waitFor([this] { return requestsOf(u"collectLogsAndStats"_qs) == 1; }));

        general()->selectTab(MenuBar::topTab(TopTab::home));
        QVERIFY(!popover().isPresented());
        QVERIFY(closeMainWindow());
        QVERIFY(neverOverAHiddenWindow(300));
        QCOMPARE(state(), std::optional<ViewCase>(ViewCase::progress));

        QVERIFY(release());
        QVERIFY(m_tray->waitFor([this] { return state() == ViewCase::success; }));
        QVERIFY(m_tray->waitFor(
            [this] { return mainWindow()->isVisible() && general()->embeddedTab() == TopTab::support; }));
        QVERIFY(m_tray->waitFor([this] { return presentedOverTheMainWindow(); }));
        QCOMPARE(requestsOf(u"stopCollectLogsAndStats"_qs), 0);
        QCOMPARE(requestsOf(u"collectLogsAndStats"_qs), 1);
    }

    // The window goes away between the result and its showing: nothing shows until the support
    // tab is shown again.
    void resultWaitsForTheTabWhenTheWindowWentAway()
    {
        popover().hide();
        QVERIFY(hold());
        support().runTroubleshootingTap();
        QVERIFY(m_tray->waitFor([this] { return requestsOf(u"collectLogsAndStats"_qs) == 2; }));
        QVERIFY(release());
        QVERIFY(m_tray->waitFor([this] { return state() == ViewCase::success; }));
        // The result found the popover shown: it stays in front.
        QVERIFY(presentedOverTheMainWindow());

        popover().hide();
        QVERIFY(hold());
        support().runTroubleshootingTap();
        QVERIFY(m_tray->waitFor([this] { return requestsOf(u"collectLogsAndStats"_qs) == 3; }));
        general()->selectTab(MenuBar::topTab(TopTab::home));
        QVERIFY(release());
        QVERIFY(m_tray->waitFor([this] { return state() == ViewCase::success; }));
        // Within the half second before the popover comes back, the window closes.
        QVERIFY(closeMainWindow());
        QVERIFY(neverOverAHiddenWindow(1000));
        QVERIFY(!popover().isPresented());

        QVERIFY(onSupportTab());
        QVERIFY(m_tray->waitFor([this] { return presentedOverTheMainWindow(); }));
        QCOMPARE(requestsOf(u"stopCollectLogsAndStats"_qs), 0);
    }

    // A click on the popover's title or on an empty part of it while the logs are collected only
    // hides it: the run is not stopped, and its result brings the popover back with it.
    void clickOnThePopoverOnlyHidesIt_data()
    {
        QTest::addColumn<bool>("onTheTitle");
        QTest::newRow("the title") << true;
        QTest::newRow("an empty part") << false;
    }
    void clickOnThePopoverOnlyHidesIt()
    {
        QFETCH(bool, onTheTitle);
        popover().hide();
        QVERIFY(onSupportTab());
        const int collections = requestsOf(u"collectLogsAndStats"_qs);
        const int stops = requestsOf(u"stopCollectLogsAndStats"_qs);
        QVERIFY(hold());
        support().runTroubleshootingTap();
        QVERIFY(presentedOverTheMainWindow());
        QVERIFY(m_tray->waitFor([&] { return requestsOf(u"collectLogsAndStats"_qs) == collections + 1; }));
        QCOMPARE(state(), std::optional<ViewCase>(ViewCase::progress));

        PopoverTroubleshootingView *panel = popover().panel();
        if (onTheTitle)
            QTest::mouseClick(panel->warningTitleField(), Qt::LeftButton);
        else
            QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(m_tray->waitFor([this] { return !popover().isPresented(); }));
        QCOMPARE(state(), std::optional<ViewCase>(ViewCase::progress));

        QVERIFY(release());
        QVERIFY(m_tray->waitFor([this] { return state() == ViewCase::success; }));
        QVERIFY(m_tray->waitFor([this] { return presentedOverTheMainWindow(); }));
        QCOMPARE(
            panel->warningTitleField()->text(),
            linguaset::Localizer::shared().text(LocalizationKey::popoverTroubleshootingWarningTitleSuccess));
        QCOMPARE(requestsOf(u"stopCollectLogsAndStats"_qs), stops);
        QCOMPARE(requestsOf(u"collectLogsAndStats"_qs), collections + 1);
    }
};

QTEST_MAIN(TestSupportTraySim)
#include "test_support_tray_sim.moc"
