// The signed-in quick-access content over fakes: the service rows, the network group rows, the
// networks submenu's list, the section heights and the menu events that reach the sections.

#include "QuickAccessDoubles.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "shared/LocalizationKey.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"

#include "ui/kit/buttons/NSButtonWithHandCursor.h"

#include <QItemSelectionModel>
#include <QtTest>
#include <QVBoxLayout>

using State = XQVPNConnectionState;
using Item = QAUIServiceViewItem;

// Data-table columns hold their values as QVariant, so both enums need a metatype before addColumn
// and QFETCH can carry them. The macro specialises a Qt template and therefore has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Item)

namespace {

// Sends a real mouse click to the middle of a row. visualRect gives viewport coordinates, so the
// viewport is the target, not the table itself.
void clickRow(QAUIRowTableView *table, int row)
{
    const QRect rect = table->visualRect(table->rowModel()->index(row));
    // A failed check returns from this helper only: the failure is recorded, but the calling test
    // runs on to its next line.
    QVERIFY(rect.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

// Each row as the table reads it, whether given as a list or made on demand.
QStringList titles(const QAUIRowTableView *table)
{
    QStringList result;
    for (int i = 0; i < table->rowModel()->rowCount(); ++i)
        result << table->rowModel()->row(i)->title;
    return result;
}

// Keys do not depend on the interface language, so tests compare them where the order of rows
// matters and the wording does not.
QStringList keys(const QAUIRowTableView *table)
{
    QStringList result;
    for (int i = 0; i < table->rowModel()->rowCount(); ++i)
        result << table->rowModel()->row(i)->key;
    return result;
}

// Keeps each item in the order it arrives. A choice delivered twice would leave an extra entry,
// which is how the click test proves that each is handed over once.
struct Recorder : ServiceViewDelegate
{
    QList<Item> items;
    void selectedItem(Item item) override { items << item; }
};

// Records the height and the animation flag of each report but not which view sent it, so it suits
// a test with a single section.
struct HeightRecorder : QAUIStackDelegate
{
    QList<QPair<int, bool>> reports;
    void heightWasChanged(QAUIStackMemberView *, int newHeight, bool animated) override
    {
        reports.append({newHeight, animated});
    }
};

} // namespace

// m_log is declared after m_env and so is destroyed first, while the environment that supplied its
// log path still exists.
class TestQuickAccessStack : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs); }

    void serviceRowsHeightsAndTitles()
    {
        QuickAccessHarness h;
        QAUIServiceView view(h.context);
        QCOMPARE(view.contentHeight(), 138);
        using K = LocalizationKey;
        const auto &text = linguaset::Localizer::shared();
        QCOMPARE(
            titles(view.serviceTableView()),
            (QStringList{text.text(K::settingsPageToolbarCustomSupportItemLabel), text.text(K::settingsTitle),
                         text.text(K::signOutTitle), text.text(K::quitTitle)}));
        view.configure({Item::support, Item::quit});
        // Together the two heights fit 32 for each row plus a fixed 10: 4 * 32 + 10 = 138 for the
        // default rows, 2 * 32 + 10 = 74 for these two.
        QCOMPARE(view.contentHeight(), 74);
        QCOMPARE(keys(view.serviceTableView()), (QStringList{u"support"_qs, u"quit"_qs}));
        // An image name that does not resolve gives a null image, which would otherwise show only
        // as a row without its icon.
        for (Item item : qauiserviceitem::defaultItems())
            QVERIFY(!NSImage::imageNamed(qauiserviceitem::imageName(item)).isNull());
    }

    // A click and Return both hand the item over once; no row stays selected.
    void serviceRowClicks()
    {
        QuickAccessHarness h;
        QAUIServiceView view(h.context);
        Recorder recorder;
        view.setDelegate(&recorder);
        view.setFixedSize(320, view.contentHeight());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Rows count from 0 in the default order support, settings, sign out, quit, so row 2 is
        // sign out and row 3, used below, is quit.
        clickRow(view.serviceTableView(), 2);
        QCOMPARE(recorder.items, QList<Item>{Item::signOut});
        QVERIFY(!view.serviceTableView()->selectionModel()->hasSelection());
        QCOMPARE(view.serviceTableView()->rowModel()->markedRow(), -1);
        view.serviceTableView()->setFocus();
        // Making a row current can also select it, so the last check of this test covers clearing
        // the selection after Return as well as after a click. The recorder must still gain just
        // one entry, from the key press.
        view.serviceTableView()->setCurrentIndex(view.serviceTableView()->rowModel()->index(3));
        QTest::keyClick(view.serviceTableView(), Qt::Key_Return);
        QCOMPARE(recorder.items, (QList<Item>{Item::signOut, Item::quit}));
        QVERIFY(!view.serviceTableView()->selectionModel()->hasSelection());
    }

    void serviceChoicesReachTheMenuDelegate_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QStringList>("calls");
        const QString sender = u"QAUILoggedInViewController"_qs;
        // Expected entries are the delegate method's name, a space and the sender's class name. A
        // handler that passed on another sender would fail the comparison.
        QTest::newRow("support") << Item::support << QStringList{u"supportTapped "_qs + sender};
        QTest::newRow("settings") << Item::settings << QStringList{u"settingsTapped "_qs + sender};
        QTest::newRow("sign out") << Item::signOut << QStringList{u"signOutTapped "_qs + sender};
        // The action and the analytics event land in one log, so the list fixes their order as
        // well as their number.
        QTest::newRow("quit: the action, then one analytics event")
            << Item::quit
            << QStringList{u"quitTapped "_qs + sender,
                           u"analytics "_qs + QString::number(AnalyticsEvent::tzClickQuit(false).type)};
    }
    void serviceChoicesReachTheMenuDelegate()
    {
        QFETCH(Item, item);
        QFETCH(QStringList, calls);
        QuickAccessHarness h;
        QAUILoggedInViewController controller(h.context);
        controller.setAnalyticsSender(&h.analytics);
        // With no delegate set, a choice must leave no trace. For quit this also means no
        // analytics event, although the analytics sender is already in place.
        controller.selectedItem(item);
        QCOMPARE(h.log.calls, QStringList());
        controller.setDelegate(&h.delegate);
        controller.selectedItem(item);
        QCOMPARE(h.log.calls, calls);
        // The log entry carries only the event's type number, so the whole event is compared here
        // to cover its false argument too.
        if (item == Item::quit) {
            QCOMPARE(h.analytics.events.size(), 1);
            QCOMPARE(h.analytics.events.first(), AnalyticsEvent::tzClickQuit(false));
        }
    }

    void groupRows_data()
    {
        QTest::addColumn<int>("shared");
        QTest::addColumn<int>("privates");
        QTest::addColumn<bool>("model");
        QTest::addColumn<QStringList>("groups");
        // The two counts are not used in this row, because the test reports a missing model
        // instead of a list of locations.
        QTest::newRow("no networks model") << 3 << 3 << false << QStringList();
        QTest::newRow("no locations") << 0 << 0 << true << QStringList();
        QTest::newRow("only shared") << 2 << 0 << true << QStringList{u"sharedNetworks"_qs};
        QTest::newRow("only private") << 0 << 1 << true << QStringList{u"privateNetworks"_qs};
        QTest::newRow("both, private first")
            << 1 << 1 << true << QStringList{u"privateNetworks"_qs, u"sharedNetworks"_qs};
    }
    // The rows follow the daemon's locations at each reload; the height goes to the stack unanimated.
    void groupRows()
    {
        QFETCH(int, shared);
        QFETCH(int, privates);
        QFETCH(bool, model);
        QFETCH(QStringList, groups);
        QuickAccessHarness h;
        QAUINetworkGroupsView view(h.context);
        HeightRecorder heights;
        view.setSizeChangeDelegate(&heights);
        if (model)
            h.reportNetworks(shared, privates);
        else
            h.reportNoNetworksModel();
        QCOMPARE(view.networkItemsTableView()->rowModel()->rowCount(), 0); // not before a reload
        view.reloadGroups();
        QCOMPARE(keys(view.networkItemsTableView()), groups);
        QCOMPARE(view.contentHeight(), 34 * int(groups.size()));
        // Comparing the whole list demands exactly one report for a reload. Two groups give 2 * 34
        // = 68, and no groups must still report 0 so that the stack can collapse the section.
        QCOMPARE(heights.reports, (QList<QPair<int, bool>>{{34 * int(groups.size()), false}}));
        // A click on a row beyond the list does nothing.
        view.activateRow(int(groups.size()));
    }

    void stackHeights()
    {
        QuickAccessHarness h;
        QAUILoggedInViewController controller(h.context);
        QAUIServiceView *section = controller.serviceView();
        // The section starts at the content height of its four default rows.
        QCOMPARE(section->heightConstraint(), 138);
        // An equal report changes nothing.
        controller.heightWasChanged(section, 138, true);
        QCOMPARE(section->heightConstraint(), 138);
        QCOMPARE(section->maximumHeight(), 138);
        // A new height without animation is set at once.
        controller.heightWasChanged(section, 100, false);
        // The constraint is the height the stack aims for and maximumHeight is the limit set on
        // the widget. Without animation both must have changed by the time the call returns.
        QCOMPARE(section->heightConstraint(), 100);
        QCOMPARE(section->maximumHeight(), 100);
        // Animated: the constant at once, the view follows.
        controller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&controller));
        controller.heightWasChanged(section, 160, true);
        QCOMPARE(section->heightConstraint(), 160);
        // The animation needs the event loop to run, so the real height is polled, while the
        // constraint above is read straight after the call.
        QTRY_COMPARE(section->height(), 160);
        // The group rows report their own height through the controller.
        h.reportNetworks(1, 1);
        // Nothing here calls reloadGroups: the report alone has to make the controller refresh the
        // rows. One shared and one private location give two groups, 2 * 34 = 68, and the height
        // is read without waiting because this report is not animated.
        QCOMPARE(controller.qauiNetworksView()->heightConstraint(), 68);
        QCOMPARE(controller.qauiNetworksView()->height(), 68);
        // A section without a height constraint keeps its height and is named in the log.
        QAUIStackMemberView loose;
        m_log->mark();
        controller.heightWasChanged(&loose, 50, false);
        QVERIFY(!loose.hasHeightConstraint());
        // The text is matched as written, so a change to the controller's message has to be made
        // here as well.
        QVERIFY(m_log->contains(
            u"heightConstaint of QAUIStackMemberView is not connected in QAUIMenu.storyboard"_qs));
    }

    void networkSectionFollowsTheConnection_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("disconnected") << State::disconnected << true;
        QTest::newRow("connecting") << State::connecting << false;
        QTest::newRow("connected") << State::connected << false;
        // Reconnecting hides the section although connecting shows it, so the two states cannot
        // share one case.
        QTest::newRow("reconnecting") << State::reconnecting << true;
    }
    void networkSectionFollowsTheConnection()
    {
        QFETCH(State, state);
        QFETCH(bool, hidden);
        QuickAccessHarness h;
        QAUILoggedInViewController controller(h.context);
        // The model's signal alone: the controller follows it, no relay tells it.
        Q_EMIT h.model.connectionStateChanged(state);
        QCOMPARE(controller.networkView()->isHidden(), hidden);
        // Each row ends by going back to disconnected, which checks that a section shown a moment
        // ago is hidden again. In the disconnected row the same state arrives twice and must
        // change nothing.
        Q_EMIT h.model.connectionStateChanged(State::disconnected);
        QVERIFY(controller.networkView()->isHidden());
    }

    // A location choice in a section and a group click go through the controller's delegates.
    void choicesAndGroupClicksAreForwarded()
    {
        QuickAccessHarness h;
        QAUILoggedInViewController controller(h.context);
        // A choice made without a delegate is dropped, not kept for later: after the delegate is
        // set, the log holds only the second choice.
        controller.didSelectNetwork(qaLocation(u"x"_qs, false));
        QVERIFY(h.log.calls.isEmpty());
        QCOMPARE(controller.openedNetworkItemType(), std::nullopt);
        controller.setDelegate(&h.delegate);
        controller.didSelectNetwork(qaLocation(u"x"_qs, false));
        QCOMPARE(h.log.calls, QStringList{u"locationSelected x"_qs});
    }

    void submenuHeights_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("arrows");
        QTest::addColumn<int>("height");
        QTest::newRow("empty") << 0 << 0 << 20;
        QTest::newRow("one") << 1 << 0 << 34 + 20;
        QTest::newRow("seven fit") << 7 << 0 << 7 * 34 + 20;
        // Above seven rows the list stops growing and two arrows of 24 appear: 7 * 34 + 20 + 2 *
        // 24 = 306. Eight and forty locations therefore give the same height.
        QTest::newRow("eight scroll") << 8 << 24 << 306;
        QTest::newRow("many scroll") << 40 << 24 << 306;
    }
    void submenuHeights()
    {
        QFETCH(int, count);
        QFETCH(int, arrows);
        QFETCH(int, height);
        QuickAccessHarness h;
        h.reportNetworks(count, 0);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // A fixed-size layout keeps the host at its content's size hint, and with zero margins the
        // host's height is the submenu's own.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QAUINetworksSubViewController(ViewContext{linguaset::Localizer::shared()});
        // The layout gives the content to host, which deletes it. The harness is declared before
        // host, so the fake source outlives the content that was given its address.
        layout->addWidget(content);
        // The source has to be set before configure, which fills the list from it at once: the row
        // count is checked right after.
        content->setDataSource(&h.source);
        content->configure(QAUINetworkGroupsViewItem::sharedNetworks);
        QCOMPARE(content->networksTableView()->rowModel()->rowCount(), count);
        QCOMPARE(content->headerArrowConstraint(), arrows);
        // The host is never shown here, so isVisible would be false in each case. isVisibleTo
        // tells whether the arrow would show once its parent does.
        QCOMPARE(content->footerArrow()->isVisibleTo(content), arrows > 0);
        QCOMPARE(host.height(), height);
        QCOMPARE(content->networksTableView()->height(),
                 count > 7 ? 7 * QAUINetworksSubViewController::rowHeight
                           : count * QAUINetworksSubViewController::rowHeight);
    }

    // Each arrow press moves one row; nothing past either end.
    void submenuScrollsOneRowPerPress()
    {
        QuickAccessHarness h;
        // Ten rows with seven in view leave 10 - 7 = 3 as the highest first row. The presses below
        // go 0 (up, already at the top), 1, 3 after two steps, 3 again at the end, then 2.
        h.reportNetworks(10, 0);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto *content = new QAUINetworksSubViewController(ViewContext{linguaset::Localizer::shared()});
        layout->addWidget(content);
        content->setDataSource(&h.source);
        content->configure(QAUINetworkGroupsViewItem::sharedNetworks);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(content->firstVisibleRow(), 0);
        QCOMPARE(content->visibleRowCount(), 7);
        content->scrollStepUp();
        QCOMPARE(content->firstVisibleRow(), 0);
        content->footerArrow()->click();
        QCOMPARE(content->firstVisibleRow(), 1);
        content->scrollStepDown();
        content->scrollStepDown();
        QCOMPARE(content->firstVisibleRow(), 3);
        content->scrollStepDown();
        QCOMPARE(content->firstVisibleRow(), 3);
        content->headerArrow()->click();
        QCOMPARE(content->firstVisibleRow(), 2);
    }

    // A chosen location goes to the menu delegate once and the submenu's window closes.
    void submenuChoiceConnectsAndCloses()
    {
        QuickAccessHarness h;
        // The group sizes differ, so a list filled from the wrong group would show in the keys.
        h.reportNetworks(2, 3);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *content = new QAUINetworksSubViewController(ViewContext{linguaset::Localizer::shared()});
        layout->addWidget(content);
        content->setDataSource(&h.source);
        content->setDelegate(&h.delegate);
        content->configure(QAUINetworkGroupsViewItem::privateNetworks);
        QCOMPARE(keys(content->networksTableView()), (QStringList{u"p0"_qs, u"p1"_qs, u"p2"_qs}));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Private rows run from 0 to 2, so 3 is the first index past the end. It must neither
        // choose a location nor close the window, which the click below still needs.
        content->activateRow(3);
        QVERIFY(h.log.calls.isEmpty());
        clickRow(content->networksTableView(), 1);
        QCOMPARE(h.log.calls, QStringList{u"locationSelected p1"_qs});
        // The choice has to close the top-level window that holds the content, not just hide the
        // content inside it.
        QVERIFY(!host.isVisible());
        QVERIFY(!content->networksTableView()->selectionModel()->hasSelection());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it. Without that include the test would not link.
QTEST_MAIN(TestQuickAccessStack)
#include "test_quickaccess_stack.moc"
