// The locations tab over fakes: click and connect, the rows' connect button, search (trimming,
// not found, clear, leaving the tab), forced update on every reload, hover through the view and
// bad input from the daemon.

#include "LocationsDoubles.h"

#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/views/NSSearchViewLayerBacked.h"
#include "ui/mainwindow/locations/EmptyNetworksView.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/NetworkRowDelegate.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using State = XQVPNConnectionState;
using Content = locations::PageContent;

// Drives the locations page through its controller and its real widgets, and checks the outcome in
// an ordered log of requests, in the row model and in which page content is shown. Each test
// builds its own LocationsPage, feeds it locations, sets the current one where it matters, then
// acts by a controller call, a mouse event or text put in the search field. Work put off by a
// click waits in a scheduler, so those tests run what is due before they read the log. The
// metatypes let the enum values travel through the data tables.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Content)

namespace {

// Replaces the whole text of the field rather than adding to it: "Pari" after "Par" leaves "Pari",
// not "ParPari". The search is reached through the field, so trimming and the clear button are
// exercised as well, which a direct call on the model would skip.
void type(LocationsPageView *view, const QString &text)
{
    view->searchBarView()->searchField()->setText(text);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counts paint events only; an update request or a resize leaves the number alone.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget, so it still paints while being counted.
        return false;
    }
};

} // namespace

// QTest runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. No state passes from one test to the
// next, since the page is a local in each.
class TestLocationsList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickAndConnect_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("answer"); // -1 none, 0 cancel, 1 confirm
        QTest::addColumn<QStringList>("log");
        // The full trace of a connection, in order: the configuration is switched, the location
        // selected, then the home tab opened. QCOMPARE on the list fails on a missing, extra or
        // reordered entry.
        const QStringList connectParis{u"switch fr-par"_qs, u"select fr-par"_qs, u"tab home"_qs};
        QTest::newRow("current while connected: home, no request")
            << State::connected << u"fr-par"_qs << u"fr-par"_qs << false << -1 << QStringList{u"openHome"_qs};
        QTest::newRow("current while reconnecting: home")
            << State::reconnecting << u"fr-par"_qs << u"fr-par"_qs << true << -1
            << QStringList{u"openHome"_qs};
        QTest::newRow("current while disconnected: connects")
            << State::disconnected << u"fr-par"_qs << u"fr-par"_qs << false << -1 << connectParis;
        // The wired network is trusted here, yet no "confirm" is expected: the question belongs to
        // connecting from a disconnected state, not to changing location while connected.
        QTest::newRow("another while connected: switches, no popup")
            << State::connected << u"de-fra"_qs << u"fr-par"_qs << true << -1 << connectParis;
        QTest::newRow("no current location: connects")
            << State::disconnected << QString() << u"fr-par"_qs << false << -1 << connectParis;
        // Confirming adds the usual three entries after "confirm", so the answer resumes the
        // connection that the click began.
        QTest::newRow("trusted wired, confirmed") << State::disconnected << u"de-fra"_qs << u"fr-par"_qs
                                                  << true << 1 << (QStringList{u"confirm"_qs} + connectParis);
        QTest::newRow("trusted wired, cancelled")
            << State::disconnected << u"de-fra"_qs << u"fr-par"_qs << true << 0 << QStringList{u"confirm"_qs};
        // With no answer the log must stop at "confirm": nothing may be switched or selected while
        // the question is open.
        QTest::newRow("trusted wired, never answered") << State::disconnected << u"de-fra"_qs << u"fr-par"_qs
                                                       << true << -1 << QStringList{u"confirm"_qs};
    }
    void clickAndConnect()
    {
        QFETCH(State, state);
        QFETCH(QString, current);
        QFETCH(QString, clicked);
        QFETCH(bool, trusted);
        QFETCH(int, answer);
        QFETCH(QStringList, log);
        LocationsPage page;
        page.setLocations(someLocations());
        page.view();
        // Comes before the click because the controller's choice between opening home and
        // connecting depends on both the current location and the state.
        page.setCurrent(current, state);
        page.actions.trustedWired = trusted;
        page.controller.onNetworksTableClicked(page.rowOf(clicked));
        if (answer >= 0) {
            // QVERIFY leaves the test when no callback was stored, so the next line never calls an
            // empty one. With answer -1 the block is skipped and the question stays open.
            QVERIFY(page.routing.pendingConfirmation);
            page.routing.pendingConfirmation(answer == 1);
        }
        // The selection and the tab switch come once the click is over.
        page.scheduler.runDue();
        QCOMPARE(page.log, log);
    }

    // Without a configuration there is nothing to switch to, so the log lacks the "switch" entry,
    // but the location is still selected and the home tab still opens.
    void clickWithoutConfigurationStillSelects()
    {
        LocationsPage page;
        ZQNetworkItem bare = makeLocation(u"nl-ams"_qs, u"Amsterdam"_qs, false);
        page.setLocations({bare});
        page.controller.onNetworksTableClicked(page.rowOf(u"nl-ams"_qs));
        page.scheduler.runDue();
        QCOMPARE(page.log, (QStringList{u"select nl-ams"_qs, u"tab home"_qs}));
    }

    void clicksOnHeadersAndOutsideRows()
    {
        LocationsPage page;
        // The second argument puts London in quick access as well, so it takes a row there besides
        // its normal one. Headers count as rows: 2 + 3 + 4 = 9, with headers at rows 0, 2 and 5.
        page.setLocations(someLocations(), {u"gb-lon"_qs});
        LocationsModel &m = page.controller.networksModel();
        QCOMPARE(m.rowCount(), 9); // Quick Access + 1, Private + 2, Shared + 3
        // The fixed headers ignore clicks; the quick-access header folds and unfolds.
        QVERIFY(m.isHeader(2));
        page.controller.onNetworksTableClicked(2);
        QCOMPARE(m.rowCount(), 9);
        page.controller.onNetworksTableClicked(0);
        // Folding removes the one quick-access location and keeps its header: 9 - 1 = 8. The
        // header stays at row 0, which is why the same index unfolds it again.
        QCOMPARE(m.rowCount(), 8);
        QVERIFY(m.isSectionCollapsed());
        page.controller.onNetworksTableClicked(0);
        QCOMPARE(m.rowCount(), 9);
        // The two nearest indexes outside the list: -1, which stands for no row, and 9, one past
        // the last row 8. Neither may reach the log, and running the scheduler first shows that
        // nothing was merely put off.
        page.controller.onNetworksTableClicked(-1);
        page.controller.onNetworksTableClicked(9);
        page.scheduler.runDue();
        QVERIFY(page.log.isEmpty());
    }

    // The current row's button depends on the state: while connected or connecting it acts as the
    // home tab's own button, and while disconnected it connects like a click on the row. Another
    // row's button switches to that location.
    void connectButton_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("current row while connected: the home tab's tap (disconnect)")
            << State::connected << u"de-fra"_qs << QStringList{u"homeConnectTap"_qs};
        QTest::newRow("current row while connecting: the home tab's tap")
            << State::connecting << u"de-fra"_qs << QStringList{u"homeConnectTap"_qs};
        QTest::newRow("current row while disconnected: connects")
            << State::disconnected << u"de-fra"_qs
            << QStringList{u"switch de-fra"_qs, u"select de-fra"_qs, u"tab home"_qs};
        QTest::newRow("another row while connected: switches")
            << State::connected << u"gb-lon"_qs
            << QStringList{u"switch gb-lon"_qs, u"select gb-lon"_qs, u"tab home"_qs};
    }
    void connectButton()
    {
        QFETCH(State, state);
        QFETCH(QString, row);
        QFETCH(QStringList, log);
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        // The row's rectangle comes from the laid-out list, so the view gets a real size and is
        // shown before visualRect is asked.
        view->resize(700, 500);
        view->show();
        page.setCurrent(u"de-fra"_qs, state);
        LocationsListView *list = view->networksTableView();
        const QModelIndex index = list->model()->index(page.rowOf(row), 0);
        const QRect rect = list->visualRect(index);
        QVERIFY(rect.isValid());
        // The button shows under the pointer only: hover, then click on it.
        list->setHoveredRow(index.row());
        const bool none[3] = {false, false, false};
        // The click point is derived from the delegate's own geometry rather than fixed pixels, so
        // it follows a change of layout. The check below makes sure the point really hits the
        // button, otherwise the click would test the row instead.
        const QPoint onButton = NetworkRowDelegate::geometry(rect, none).status.center().toPoint();
        QVERIFY(list->rowDelegate()->isOnStatusButton(index, rect, onButton));
        QSignalSpy buttonClicks(list, &LocationsListView::connectButtonClicked);
        QSignalSpy rowClicks(list, &LocationsListView::rowClicked);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onButton);
        // One press must give exactly one signal. If the row signal came too, a single click would
        // be handled twice, once as a button and once as a row.
        QCOMPARE(buttonClicks.size(), 1);
        QCOMPARE(rowClicks.size(), 0);
        page.scheduler.runDue();
        QCOMPARE(page.log, log);
    }

    // With always-on active the connected row keeps its plain status even under the pointer, and
    // the area where the button would be belongs to the row.
    void connectButtonWithAlwaysOnIsNoButton()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsListView *list = page.view()->networksTableView();
        page.view()->resize(700, 500);
        page.view()->show();
        // Set before the current location and the hover, so the status read below is worked out
        // with always-on already active.
        page.actions.alwaysOn = true;
        page.setCurrent(u"de-fra"_qs, State::connected);
        const QModelIndex index = list->model()->index(page.rowOf(u"de-fra"_qs), 0);
        list->setHoveredRow(index.row());
        QCOMPARE(list->rowDelegate()->statusOf(index), NetworkCellStatusViewState::connected);
        const QRect rect = list->visualRect(index);
        const bool none[3] = {false, false, false};
        QVERIFY(!list->rowDelegate()->isOnStatusButton(
            index, rect, NetworkRowDelegate::geometry(rect, none).status.center()));
        // A click there is a click on the row: the current location while connected opens home.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          NetworkRowDelegate::geometry(rect, none).status.center().toPoint());
        // The log is read without running the scheduler: opening home happens during the click
        // itself, unlike the selection and tab switch of a connection.
        QCOMPARE(page.log, QStringList{u"openHome"_qs});
    }

    void hoverFollowsThePointer()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsListView *list = page.view()->networksTableView();
        page.view()->resize(700, 500);
        page.view()->show();
        page.setCurrent(u"de-fra"_qs, State::connected);
        const int other = page.rowOf(u"gb-lon"_qs);
        const QModelIndex index = list->model()->index(other, 0);
        QTest::mouseMove(list->viewport(), list->visualRect(index).center());
        // Retried because the pointer move reaches the list through the event loop, so the hovered
        // row may change a little after mouseMove returns.
        QTRY_COMPARE(list->hoveredRow(), other);
        QCOMPARE(list->rowDelegate()->statusOf(index), NetworkCellStatusViewState::connectAvailable);
        // Headers are never hovered.
        QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
        QTRY_COMPARE(list->hoveredRow(), -1);
        // A header has no status at all, so the returned value must be empty rather than some
        // default state.
        QVERIFY(!list->rowDelegate()->statusOf(index));
        // The current location keeps its connected status without the pointer; a row such as
        // London offers to connect only while hovered.
        QCOMPARE(list->rowDelegate()->statusOf(list->model()->index(page.rowOf(u"de-fra"_qs), 0)),
                 NetworkCellStatusViewState::connected);
    }

    // When a longer search finds the same rows, no row is added or removed that would make the
    // list redraw. The highlighted part of the name has changed all the same, so the list must
    // repaint by itself.
    void searchOverSameRowsRepaintsTheStress()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        view->resize(700, 500);
        view->show();
        // A window that is not yet exposed gets no paint events, so the count further down would
        // mean nothing without this wait.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        LocationsListView *list = view->networksTableView();
        type(view, u"Par"_qs);
        // A plain index, not a persistent one. It may be reused after the second search only
        // because the rows stay the same, which the row count check supports.
        const QModelIndex paris = list->model()->index(page.rowOf(u"fr-par"_qs), 0);
        QCOMPARE(paris.data(LocationsModel::HighlightRole).toString(), u"Par"_qs);
        const int rows = list->model()->rowCount();
        // Everything painted now: a later paint comes from the new search.
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        PaintCounter counter;
        // Installed only after the pending paints are flushed; earlier, a leftover paint from the
        // first search would satisfy the check. The counter is declared after the page, so it goes
        // first, and Qt drops a destroyed filter by itself.
        list->viewport()->installEventFilter(&counter);
        type(view, u"Pari"_qs); // the same rows: the list repaints with the new stress
        QCOMPARE(list->model()->rowCount(), rows);
        QCOMPARE(paris.data(LocationsModel::HighlightRole).toString(), u"Pari"_qs);
        // The paint is scheduled rather than immediate, so the check keeps processing events until
        // one arrives or the time runs out.
        QTRY_VERIFY(counter.paints > 0);
    }

    // Each row pairs the raw text with the text that should reach the model. Blanks, tabs and line
    // breaks are cut at the ends only, so " new york " becomes "new york".
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<Content>("content");
        QTest::addColumn<bool>("crossShown");
        QTest::newRow("a word") << u"par"_qs << u"par"_qs << Content::list << true;
        QTest::newRow("blanks and new lines around")
            << u" \n\tpar \r\n"_qs << u"par"_qs << Content::list << true;
        QTest::newRow("blank inside kept") << u" new york "_qs << u"new york"_qs << Content::notFound << true;
        // The button follows the raw text and the content follows the trimmed one: three blanks
        // search for nothing and show the full list, yet there is still something to clear.
        QTest::newRow("only blanks: empty search, clear button")
            << u"   "_qs << u""_qs << Content::list << true;
        QTest::newRow("nothing matches") << u"zzz"_qs << u"zzz"_qs << Content::notFound << true;
        QTest::newRow("another script") << u"東京"_qs << u"東京"_qs << Content::notFound << true;
        QTest::newRow("very long") << QString(20000, u'x') << QString(20000, u'x') << Content::notFound
                                   << true;
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QFETCH(Content, content);
        QFETCH(bool, crossShown);
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        type(view, typed);
        QCOMPARE(page.controller.networksModel().searchText(), searched);
        QCOMPARE(view->content(), content);
        QCOMPARE(!view->searchBarView()->crossButton()->isHidden(), crossShown);
        // The magnifier and the clear button take turns: one is hidden exactly when the other is
        // shown.
        QCOMPARE(view->searchBarView()->lupeImageView()->isHidden(), crossShown);
        if (content == Content::notFound) {
            QVERIFY(view->networksTableView()->isHidden());
            // The container stays visible when nothing matches; with no access or a forced update
            // it is hidden.
            QVERIFY(!view->controllerContainerView()->isHidden());
            QCOMPARE(view->emptyNetworksView()->state(), EmptyNetworksViewState::notFound);
            QVERIFY(view->emptyNetworksView()->subtitleField()->isHidden());
        } else {
            QVERIFY(!view->networksTableView()->isHidden());
            QVERIFY(view->emptyNetworksView()->isHidden());
        }
    }

    void searchNarrowsAndStresses()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        type(view, u"a"_qs);
        // Frankfurt, Paris, Madrid by name; London and Rome have no "a" in name or region.
        QCOMPARE(page.controller.networksModel().shownNetworks().size(), 3);
        // Capitals must find "Rome", so matching ignores case. The grab below then draws a row
        // whose highlighted part differs in case from the typed text.
        type(view, u"ROM"_qs);
        QCOMPARE(page.controller.networksModel().shownNetworks().size(), 1);
        view->resize(700, 500);
        QImage shot = view->grab().toImage();
        QVERIFY(!shot.isNull());
    }

    void clearingDropsFocusAndShowsAll()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        view->show();
        view->activateWindow();
        LocationSearchField *field = view->searchBarView()->searchField();
        field->setFocus();
        // Focus arrives only once the window is active, which the window system may delay, hence
        // the retry. The background must show the focused look before the test can prove that
        // clearing removes it.
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(view->searchBarView()->searchBgView()->onFocus());
        type(view, u"zzz"_qs);
        QCOMPARE(view->content(), Content::notFound);
        // One click has to undo four things: the field's text, the model's search, the "not found"
        // content and the focus.
        view->searchBarView()->crossButton()->click();
        QCOMPARE(page.controller.networksModel().searchText(), QString());
        QCOMPARE(view->content(), Content::list);
        QVERIFY(field->text().isEmpty());
        QVERIFY(view->searchBarView()->crossButton()->isHidden());
        QTRY_VERIFY(!field->hasFocus());
        QVERIFY(!view->searchBarView()->searchBgView()->onFocus());
    }

    void leavingTheTabClearsTheSearch()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        type(view, u"par"_qs);
        // One header and Paris. Without a search the five locations and two headers make the 7
        // rows expected after the return.
        QCOMPARE(page.controller.networksModel().rowCount(), 2);
        // The text and the search are dropped on leaving, not on coming back, so both are checked
        // before viewWillAppear.
        page.controller.viewWillDisappear();
        QVERIFY(view->searchBarView()->searchField()->text().isEmpty());
        QCOMPARE(page.controller.networksModel().searchText(), QString());
        page.controller.viewWillAppear();
        QCOMPARE(page.controller.networksModel().rowCount(), 7);
        QCOMPARE(view->networksTableView()->verticalScrollBar()->value(), 0);
    }

    void reloadWhileSearchFindsNothingSaysNotFound()
    {
        LocationsPage page;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        type(view, u"lon"_qs);
        QCOMPARE(view->content(), Content::list);
        // A new list without London: the search is still on, so "not found", not "no access".
        page.setLocations(someLocations().mid(0, 2));
        // The content must be worked out again on reload, not only when the text changes: the
        // field still holds "lon" but the new list has no match.
        QCOMPARE(view->content(), Content::notFound);
        QCOMPARE(view->emptyNetworksView()->state(), EmptyNetworksViewState::notFound);
        // London is back: the list shows again, table included.
        page.setLocations(someLocations());
        QCOMPARE(view->content(), Content::list);
        QVERIFY(!view->networksTableView()->isHidden());
        // No location at all and no search: no access, search bar hidden.
        type(view, QString());
        page.setLocations({});
        QCOMPARE(view->content(), Content::noAccess);
        QVERIFY(view->controllerContainerView()->isHidden());
        QVERIFY(
            view->emptyNetworksView()->subtitleField()->text().contains(GlobalConstants::appProductName()));
    }

    // The same over lists long enough that the search reads them on a worker: the page keeps what
    // it shows until the new rows are in, then follows them.
    void reloadUnderSearchFollowsTheWalk()
    {
        const auto longList = [](bool withLondon) {
            QList<ZQNetworkItem> list;
            // Ten more than the limit, so the search goes to the worker. The limit is read from
            // the model, so the lists stay long enough if it is changed.
            for (int i = 0; i < LocationsModel::walkAsideFrom + 10; ++i)
                list.append(makeLocation(u"gw-%1"_qs.arg(i), u"Gateway %1"_qs.arg(i), i % 3 == 0));
            // London replaces an entry instead of being added, so both lists have the same length
            // and a length comparison alone could not tell them apart.
            if (withLondon)
                list[77] = makeLocation(u"gb-lon"_qs, u"London"_qs, false);
            return list;
        };
        LocationsPage page;
        LocationsPageView *view = page.view();
        LocationsModel &rows = page.controller.networksModel();
        page.setLocations(longList(true));
        type(view, u"lon"_qs);
        // Checked before any event is processed, while the walk is still under way. The retry that
        // follows runs the event loop until London and its header are the 2 rows.
        QVERIFY(rows.isWalking());
        QTRY_COMPARE(rows.rowCount(), 2);
        QCOMPARE(view->content(), Content::list);
        page.setLocations(longList(false));
        QVERIFY(rows.isWalking());
        // Right after the reload the old answer must stay: switching to "not found" or emptying
        // the table before the walk ends would make the page flicker.
        QCOMPARE(view->content(), Content::list);
        QCOMPARE(rows.rowCount(), 2);
        QTRY_COMPARE(view->content(), Content::notFound);
        QCOMPARE(view->emptyNetworksView()->state(), EmptyNetworksViewState::notFound);
        QCOMPARE(rows.rowCount(), 0);
        page.setLocations(longList(true));
        QTRY_COMPARE(view->content(), Content::list);
        QVERIFY(!view->networksTableView()->isHidden());
        QCOMPARE(rows.item(1)->id, u"gb-lon"_qs);
        // A first letter over the long list: "not found" follows the walk too.
        type(view, u"lonx"_qs);
        QTRY_COMPARE(view->content(), Content::notFound);
        type(view, u"g"_qs);
        QVERIFY(rows.isWalking());
        QTRY_COMPARE(view->content(), Content::list);
        // Two headers plus the locations whose name has a "g". Every "Gateway" matches and London
        // does not, hence the -1.
        QCOMPARE(rows.rowCount(), 2 + LocationsModel::walkAsideFrom + 10 - 1);
    }

    // The forced update outranks the list: a reload, coming back to the tab or leaving it must not
    // bring the table back while the flag is set.
    void forcedUpdateOnEveryReload()
    {
        LocationsPage page;
        page.actions.forcedUpdate = true;
        page.setLocations(someLocations());
        LocationsPageView *view = page.view();
        QCOMPARE(view->content(), Content::forcedUpdate);
        for (int i = 0; i < 3; ++i) {
            // Drops i locations from the front, so the three reloads bring 5, 4 and 3 locations
            // and none is an empty list.
            page.setLocations(someLocations().mid(i));
            QCOMPARE(view->content(), Content::forcedUpdate);
            QVERIFY(view->controllerContainerView()->isHidden());
            QCOMPARE(view->emptyNetworksView()->state(), EmptyNetworksViewState::forcedUpdateAvailable);
        }
        page.controller.viewWillAppear();
        QCOMPARE(view->content(), Content::forcedUpdate);
        // Leaving the tab clears the search but keeps the list hidden.
        page.controller.viewWillDisappear();
        QCOMPARE(view->content(), Content::forcedUpdate);
        page.actions.forcedUpdate = false;
        // The flag is cleared first, so that the list can return when the block is lifted.
        page.controller.disableForceUpdateUI();
        QCOMPARE(view->content(), Content::list);
        // The flag is still false here: the call alone is enough to hide the list again.
        page.controller.enableForceUpdateUI();
        QCOMPARE(view->content(), Content::forcedUpdate);
    }

    // These calls may come before the tab is first opened. They must neither fail nor build the
    // view, but the model must take the locations, so that the view shows them once it is built.
    void routerCallsBeforeTheViewIsBuilt()
    {
        LocationsPage page;
        page.controller.enableForceUpdateUI();
        page.controller.disableForceUpdateUI();
        page.controller.networksListUpdated(ZQNetworksModel(someLocations()));
        page.controller.reloadNetworks();
        page.controller.viewWillDisappear();
        QVERIFY(!page.controller.isViewLoaded());
        QCOMPARE(page.controller.networksModel().rowCount(), 7);
        QCOMPARE(page.view()->content(), Content::list);
        QCOMPARE(page.view()->networkTitleField()->text(),
                 linguaset::Localizer::shared().text(LocalizationKey::networksTitle));
    }

    // Covers repeated ids, an empty name, an empty id, a very long name, a quick-access id that
    // matches nothing, and thousands of rows with accented and non-Latin letters. Drawing,
    // clicking and searching all have to cope with the same list.
    void badInput()
    {
        LocationsPage page;
        QList<ZQNetworkItem> list;
        ZQNetworkItem first = place(u"dup"_qs, u"First"_qs);
        ZQNetworkItem second = place(u"dup"_qs, u"Second"_qs);
        // Gives the two equal ids different configurations, so the log can tell which location was
        // really clicked.
        second.vpnConfig->identifier = u"dup-2"_qs;
        ZQNetworkItem blank = place(u"blank"_qs, QString());
        blank.displayName.clear();
        ZQNetworkItem longName = place(u"long"_qs, QString(5000, u'W'));
        ZQNetworkItem noId = place(QString(), u"No id"_qs);
        list << first << second << blank << longName << noId;
        for (int i = 0; i < 5000; ++i)
            list << place(u"loc-%1"_qs.arg(i), u"Location %1 \u00e9\u6771"_qs.arg(i), i % 2);
        page.setLocations(list, {u"dup"_qs, u"missing"_qs});
        LocationsPageView *view = page.view();
        view->resize(700, 500);
        view->show();
        QVERIFY(!view->grab().isNull());
        LocationsModel &m = page.controller.networksModel();
        // The second of two equal ids connects with its own configuration.
        int secondRow = -1;
        // Found by name because both locations answer to the id "dup". Headers are skipped before
        // item is asked for.
        for (int row = 0; row < m.rowCount(); ++row) {
            if (!m.isHeader(row) && m.item(row)->name == u"Second"_qs)
                secondRow = row;
        }
        QVERIFY(secondRow > 0);
        page.controller.onNetworksTableClicked(secondRow);
        page.scheduler.runDue();
        // The switch takes the configuration's identifier and the selection takes the location's
        // id, so this row gives "dup-2" and then "dup". Looking the location up again by id could
        // have picked the first one.
        QCOMPARE(page.log, (QStringList{u"switch dup-2"_qs, u"select dup"_qs, u"tab home"_qs}));
        // A location without an id is never the current one.
        page.log.clear();
        // An empty current id equals the empty id of this location. Were that taken as a match,
        // the click while connected would log "openHome" instead of a switch.
        page.setCurrent(QString(), State::connected);
        page.controller.onNetworksTableClicked(page.rowOf(QString()));
        page.scheduler.runDue();
        // value(0) gives an empty string when the log is empty, so a missing entry fails the
        // comparison instead of stopping the program.
        QCOMPARE(page.log.value(0), u"switch "_qs + noId.vpnConfig->identifier);
        type(view, u"\u6771"_qs);
        // Only the 5000 generated names contain this letter; the five special locations do not.
        QCOMPARE(m.shownNetworks().size(), 5000);
        QVERIFY(!view->grab().isNull());
        type(view, QString(100000, u'\u6771'));
        QCOMPARE(view->content(), Content::notFound);
    }
};

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestLocationsList)
#include "test_locations_list.moc"
