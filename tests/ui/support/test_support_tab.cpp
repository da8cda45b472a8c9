// The support tab: its rows, links, contact block, reset control and analytics.

#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "SupportDoubles.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/views/ResetButtonView.h"
#include "ui/support/ContactInfoView.h"
#include "ui/support/PhoneNumberView.h"
#include "ui/support/SupportSubController.h"
#include "ui/support/SupportTableModel.h"
#include "ui/support/TroubleshootingFlow.h"
#include "ui/support/TroubleshootingPopover.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QtTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

// The test tables store this list type in a column, which needs it known to Qt's meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<SupportTab>)

namespace {

// Numbers count from zero: phones(2) gives "Region 0" with "+1 555 0100" and "Region 1" with "+1
// 555 0101".
QList<SupportPhone> phones(int count)
{
    QList<SupportPhone> list;
    for (int i = 0; i < count; ++i)
        list << SupportPhone{u"Region %1"_qs.arg(i), u"+1 555 010%1"_qs.arg(i)};
    return list;
}

} // namespace

// Runs the real controller and its widgets on the fakes from SupportDoubles.h. A test sets the
// fake configuration, calls showPage, clicks rows by index and then reads the opened links, the
// recorded analytics and the state of the widgets.
class TestSupportTab : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    FakeSupportActions m_actions;
    FakeLogsFolder m_folder;
    FakeScheduler m_scheduler;
    NotificationCenter m_center;
    QList<QUrl> m_opened;
    int m_openSupport = 0;
    std::unique_ptr<SupportSubController> m_controller;
    std::unique_ptr<QWidget> m_window;

    // Opened links and requests to bring the tab forward end up in members, so no browser starts
    // and the tests can count them.
    void makeController()
    {
        SupportSubController::Environment env;
        env.openExternalLink = [this](const QUrl &url) { m_opened << url; };
        env.openSupportController = [this] { ++m_openSupport; };
        m_controller = std::make_unique<SupportSubController>(m_actions, m_folder, nullptr, std::move(env),
                                                              m_center, m_scheduler, m_localizer);
    }

    // Puts the controller's view into a real window. Settings for the first appearance must be
    // made before this call, because viewWillAppear runs here. The wait for exposure matters to
    // the popover, which is not presented without a shown window.
    void showPage()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_controller->view());
        m_controller->viewWillAppear();
        m_window->resize(700, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void init()
    {
        // The fakes are reset by assignment, so the objects handed to the controller stay in place
        // and just their contents start afresh.
        m_actions = FakeSupportActions();
        m_actions.config.userGuideURL = u"https://docs.acme.example/guide"_qs;
        m_actions.config.liveChatURL = u"https://chat.acme.example/"_qs;
        m_actions.config.supportPhones = phones(2);
        m_folder = FakeLogsFolder();
        m_opened.clear();
        m_openSupport = 0;
        makeController();
    }

    void cleanup()
    {
        // The controller goes first and the window second. Left to the member order it would be
        // the other way round, as m_window is declared last.
        m_controller.reset();
        m_window.reset();
    }

    // Hiding a link removes its row without disturbing the order of the rest. The troubleshooting
    // row has no switch here and stays last in all four cases.
    void rows_data()
    {
        QTest::addColumn<bool>("guideHidden");
        QTest::addColumn<bool>("chatHidden");
        QTest::addColumn<QList<SupportTab>>("rows");
        using T = SupportTab;
        QTest::newRow("all") << false << false << QList<T>{T::userGuide, T::liveChat, T::runTroubleshooting};
        QTest::newRow("chat hidden") << false << true << QList<T>{T::userGuide, T::runTroubleshooting};
        QTest::newRow("guide hidden") << true << false << QList<T>{T::liveChat, T::runTroubleshooting};
        QTest::newRow("both hidden") << true << true << QList<T>{T::runTroubleshooting};
    }

    void rows()
    {
        QFETCH(bool, guideHidden);
        QFETCH(bool, chatHidden);
        m_actions.config.hideUserGuide = guideHidden;
        m_actions.config.hideLiveChat = chatHidden;
        showPage();
        // QTEST compares with the named column of the current data row.
        QTEST(m_controller->supportTabsInOrder(), "rows");
        QCOMPARE(m_controller->supportTableView()->model()->rowCount(),
                 m_controller->supportTabsInOrder().size());
        // The table is exactly as tall as its rows at 72 pixels each: 216 for three rows and 72
        // for one.
        QCOMPARE(m_controller->supportTableView()->height(),
                 int(m_controller->supportTabsInOrder().size()) * 72);
    }

    // Title and description are text ids that the test looks up in the localizer, so the expected
    // words follow the catalogue.
    void troubleshootingRowFollowsTheFlag_data()
    {
        QTest::addColumn<bool>("localLogs");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("description");
        QTest::addColumn<QString>("icon");
        QTest::newRow("flag on") << true << 188 << 189 << u"troubleshootingIconOrvelquade"_qs;
        QTest::newRow("flag off") << false << 190 << 191 << u"troubleshootingIcon"_qs;
    }

    void troubleshootingRowFollowsTheFlag()
    {
        QFETCH(bool, localLogs);
        QFETCH(int, title);
        QFETCH(int, description);
        // The page is first shown with the opposite flag. The row must then change because of the
        // notification, and a value read once at the start would not pass.
        m_actions.localLogs = !localLogs;
        showPage();
        m_actions.localLogs = localLogs;
        m_center.post(u"settingsUpdated"_qs);
        auto *model = m_controller->supportTableView()->model();
        // Troubleshooting is the last row whichever links are shown.
        const QModelIndex last = model->index(model->rowCount() - 1, 0);
        // The notification may be handled later in the event loop, so the first check waits. After
        // that the other values can be read directly.
        QTRY_COMPARE(last.data(Qt::DisplayRole).toString(), m_localizer.text(title));
        QCOMPARE(last.data(SupportTableModel::DescriptionRole).toString(), m_localizer.text(description));
        QTEST(last.data(SupportTableModel::IconRole).toString(), "icon");
        QVERIFY(!(model->flags(last) & Qt::ItemIsSelectable));
        // The product's name fills the guide's text.
        QVERIFY(model->index(0, 0)
                    .data(SupportTableModel::DescriptionRole)
                    .toString()
                    .contains(GlobalConstants::productDisplayName()));
    }

    // Analytics 59 and 60 carry "title - description"; troubleshooting sends none of them.
    void linkRowsOpenAndSendAnalytics()
    {
        showPage();
        // The page has rows 0 to 2. An index on either side of that range must be ignored without
        // opening a link or recording an event.
        m_controller->onSupportTableClicked(-1);
        m_controller->onSupportTableClicked(7);
        QVERIFY(m_opened.isEmpty() && m_actions.events.isEmpty());
        m_controller->onSupportTableClicked(0);
        m_controller->onSupportTableClicked(1);
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(u"https://docs.acme.example/guide"_qs),
                                        QUrl(u"https://chat.acme.example/"_qs)}));
        QCOMPARE(m_actions.events.size(), 2);
        QCOMPARE(m_actions.events.at(0).type, 59);
        QCOMPARE(m_actions.events.at(1).type, 60);
        QCOMPARE(m_actions.events.at(1).category, 0);
        // The expected text is built from the same row information the page uses, so the check
        // does not repeat the localized words.
        const SupportTabInfo chat = SupportTabInfo::of(SupportTab::liveChat, true, m_localizer);
        QCOMPARE(m_actions.events.at(1).triggeredBy->text, chat.title + u" - "_qs + chat.description);
        m_controller->onSupportTableClicked(2);
        QCOMPARE(m_actions.events.size(), 3); // the popover's own 62, no row event
        QCOMPARE(m_actions.events.at(2).type, 62);
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://docs.acme.example/a?b=c"_qs << true;
        QTest::newRow("http") << u"http://docs.acme.example"_qs << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://docs.acme.example"_qs << true;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << false;
        QTest::newRow("custom scheme") << u"smb://server/share"_qs << false;
        QTest::newRow("no host") << u"https://"_qs << false;
        QTest::newRow("relative") << u"docs/guide"_qs << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("absurdly long") << u"https://a.example/"_qs + QString(5000, u'a') << false;
    }

    // A refused link opens nothing, sends no analytics and tells the user why.
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        // Both rows get the same link, so each case checks the guide and the chat together and the
        // expected counts are 2 or 0.
        m_actions.config.userGuideURL = link;
        m_actions.config.liveChatURL = link;
        showPage();
        m_controller->onSupportTableClicked(0);
        m_controller->onSupportTableClicked(1);
        QCOMPARE(m_opened.size(), opens ? 2 : 0);
        QList<int> sent;
        for (const AnalyticsEvent &event : std::as_const(m_actions.events))
            sent << event.type;
        // The order counts as well: the guide's 59 comes before the chat's 60.
        QCOMPARE(sent, opens ? (QList<int>{59, 60}) : QList<int>{});
        // The alerts are found by object name beneath the page's window. Both are open together,
        // so showing the first one did not block the second click.
        const QList<QMessageBox *> alerts =
            m_window->findChildren<QMessageBox *>(u"supportLinkRefusedAlert"_qs);
        QCOMPARE(alerts.size(), opens ? 0 : 2);
        if (opens)
            return;
        // In the order of the clicks above, so the index picks the matching alert.
        const QStringList about{u"user guide"_qs, u"live chat"_qs};
        for (int i = 0; i < 2; ++i) {
            QMessageBox *alert = alerts.at(i);
            QVERIFY(alert->isVisible());
            // Window-modal ties the alert to the page's window and leaves other windows usable.
            QCOMPARE(alert->windowModality(), Qt::WindowModal);
            QCOMPARE(alert->text(),
                     u"The "_qs + about.at(i) +
                         u" link set by your organisation is not a web address (http or "
                         u"https), so it was not opened. Please contact your administrator."_qs);
            QCOMPARE(alert->windowTitle(), m_localizer.text(LocalizationKey::defaultErrorHeader));
            QCOMPARE(alert->buttons().size(), 1);
            QCOMPARE(alert->buttons().constFirst()->text(), m_localizer.text(LocalizationKey::okButton));
        }
    }

    // The block needs two things: an enterprise account and a switch that is not set. Either one
    // missing hides it.
    void contactBlock_data()
    {
        QTest::addColumn<bool>("enterprise");
        QTest::addColumn<bool>("hideSwitch");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("enterprise") << true << false << false;
        QTest::newRow("enterprise, switched off") << true << true << true;
        QTest::newRow("not enterprise") << false << false << true;
    }

    void contactBlock()
    {
        QFETCH(bool, enterprise);
        QFETCH(bool, hideSwitch);
        m_actions.enterprise = enterprise;
        m_actions.config.hideContactInfo = hideSwitch;
        showPage();
        QTEST(m_controller->contactInfoView()->isHidden(), "hidden");
    }

    // Three slots for five numbers; fewer numbers hide the slots after them.
    void phoneSlots_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("five") << 5 << 3;
    }

    void phoneSlots()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        ContactInfoView view(m_localizer);
        // Five numbers fill all three slots first, so the second call has to clear what is left
        // over. With a count of 1, the second and third slots must disappear again.
        view.setPhoneNumbersData(phones(5));
        view.setPhoneNumbersData(phones(count));
        // The view keeps the full list even where it shows less of it: five numbers stay stored
        // beside three visible slots.
        QCOMPARE(view.phoneNumbersData().size(), count);
        const QList<PhoneNumberView *> slots = view.phoneNumberViews();
        for (int i = 0; i < 3; ++i) {
            // The view itself is never shown in this test. isHidden reports whether a slot was
            // hidden explicitly, which isVisible could not tell here.
            QCOMPARE(!slots.at(i)->isHidden(), i < shown);
            if (i < shown)
                QCOMPARE(slots.at(i)->phoneNumberField()->text(), phones(count).at(i).number);
        }
        QVERIFY(!view.haveQuestionTitleField()->text().isEmpty());
    }

    void badContactEntries()
    {
        // The first entry has nothing but spaces as its number and is dropped, so the second input
        // becomes element 0. Its country of 500 characters is cut to the limit, and the invisible
        // direction mark U+202E is taken out of its number.
        const QList<SupportPhone> cleaned =
            SupportControllerModel::cleanPhones({SupportPhone{u"  Spain "_qs, u"  "_qs},
                                                 SupportPhone{QString(500, u'x'), u"+34\u202E 900 000"_qs},
                                                 SupportPhone{u"<b>UK</b>"_qs, u"+44 20 0000"_qs}});
        QCOMPARE(cleaned.size(), 2);
        QCOMPARE(cleaned.at(0).country.size(), SupportControllerModel::maxContactLength);
        QCOMPARE(cleaned.at(0).number, u"+34 900 000"_qs);
        PhoneNumberView view;
        view.configure(cleaned.at(1));
        // The tags in "<b>UK</b>" pass through the cleaning, so the label must show them as plain
        // text and not interpret them as markup.
        QCOMPARE(view.regionTitleField()->textFormat(), Qt::PlainText);
    }

    // The reset control follows the unapplied settings on appearing and on "settingsUpdated",
    // not on a language change; appearing places it in the support tab.
    void resetControl()
    {
        m_actions.resetHidden = true;
        showPage();
        QVERIFY(m_controller->resetView()->isHidden());
        m_actions.resetHidden = false;
        // The flag has already changed at this point, but a language change must not read it
        // again.
        m_controller->updateLocale();
        QVERIFY(m_controller->resetView()->isHidden());
        // Set to the opposite value by hand, so the next checks can tell that the notification
        // leaves the placing alone and that appearing sets it.
        m_controller->resetView()->setPlacedInSettings(false);
        m_center.post(u"settingsUpdated"_qs);
        QTRY_VERIFY(!m_controller->resetView()->isHidden());
        QVERIFY(!m_controller->resetView()->isPlacedInSettings());
        m_controller->viewWillAppear();
        QVERIFY(m_controller->resetView()->isPlacedInSettings());
    }

    // The popover is shown over the page's window; a second click starts no second collection;
    // leaving the tab closes it; a finished collection brings the support tab forward.
    void troubleshootingRow()
    {
        showPage();
        m_controller->onSupportTableClicked(2);
        QVERIFY(m_controller->troubleshootingPopover().isPresented());
        // Presenting the popover starts the collection by itself; no button has to be pressed.
        QCOMPARE(m_actions.collectFolders.size(), 1);
        // The first collection is still unanswered here, because the fake holds it until answer is
        // called.
        m_controller->onSupportTableClicked(2);
        QCOMPARE(m_actions.collectFolders.size(), 1);

        m_actions.answer(SupportActions::CollectionResult(u"Logs collected"_qs));
        // The counter goes up through openSupportController, which may be reached later in the
        // event loop, so the check waits.
        QTRY_COMPARE(m_openSupport, 1);
        // The finished popover stays open until the user leaves the tab.
        QVERIFY(m_controller->troubleshootingPopover().isPresented());

        m_controller->viewWillDisappear();
        QVERIFY(!m_controller->troubleshootingPopover().isPresented());
    }

    void troubleshootingNeedsAShownWindow()
    {
        m_controller->view(); // built but in no window
        m_controller->runTroubleshootingTap();
        QVERIFY(!m_controller->troubleshootingPopover().isPresented());
        // The window is checked before the collection starts, so without one the daemon is not
        // asked for anything.
        QVERIFY(m_actions.collectFolders.isEmpty());
    }
};

// The tests build real widgets and message boxes, so they need a full widget application and not
// just a core one.
QTEST_MAIN(TestSupportTab)
#include "test_support_tab.moc"
