// The statistics tab: when it polls, its analytics, the posture verdict, and what the view shows.

#include "FakeStatisticsDataSource.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "support/FakeScheduler.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/ElidingLabel.h"
#include "ui/statistics/StatisticsCardView.h"
#include "ui/statistics/StatisticsContentView.h"
#include "ui/statistics/StatisticsRowView.h"
#include "ui/statistics/StatisticsSubController.h"
#include "ui/statistics/StatisticsView.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>
#include <QVBoxLayout>

namespace {

// Stores a copy of each event, so a test can count what the controller sent and read its fields
// afterwards.
class RecordingAnalytics : public AnalyticsSenderProtocol
{
public:
    void sendAnalytics(const AnalyticsEvent &event) override { events.append(event); }
    QList<AnalyticsEvent> events;
};

// The parameters are not in the order of DisplayRow's fields: note and alert come before detail
// here, while the record takes detail, then note, then alert. So row("posture", "Non-compliant",
// "Disk", true, "As of now") has the detail "As of now" and the note "Disk".
DisplayRow row(const QString &id, const QString &value, std::optional<QString> note = std::nullopt,
               bool alert = false, std::optional<QString> detail = std::nullopt)
{
    return {id, id + u" label"_qs, value, std::move(detail), std::move(note), alert};
}

} // namespace

// Drives the real controller and views with a fake source and a fake scheduler. The tests hand
// over the source's answers themselves through answerDetails() and answerLive(), so the state
// between a request and its answer can be checked as well.
class TestStatisticsPage : public QObject
{
    Q_OBJECT

private:
    linguaset::Localizer m_localizer;
    std::shared_ptr<FakeStatisticsDataSource> m_source;
    std::unique_ptr<FakeScheduler> m_scheduler;
    RecordingAnalytics m_analytics;
    // Declared after the localizer, source, scheduler and analytics it is built from, so it is
    // also destroyed before them.
    std::unique_ptr<StatisticsSubController> m_controller;
    std::unique_ptr<QWidget> m_window;

    StatisticsSubController &controller() { return *m_controller; }
    // Reads the view model's active flag, which in these tests needs both a selected tab and a
    // visible window.
    bool polling() { return m_controller->viewModel().isActive(); }

    // The main window stand-in: the page embedded, the window shown.
    void showInWindow()
    {
        // Adding the view to the layout makes it a child of this window, and cleanup() takes that
        // into account.
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(controller().view());
        m_window->resize(720, 640);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    // Each test gets a new source, scheduler and controller. The previous controller is already
    // gone through cleanup(), so none is left holding the scheduler that is replaced here.
    void init()
    {
        // One test switches to German, and the localizer outlives the tests, so the language is
        // set back before the next one compares English texts.
        m_localizer.setLocale(linguaset::AppLocale::en);
        m_source = std::make_shared<FakeStatisticsDataSource>();
        m_scheduler = std::make_unique<FakeScheduler>();
        // The recorder is also shared by the tests. Without this, events of an earlier test would
        // be counted in analyticsOncePerAppearance().
        m_analytics.events.clear();
        m_controller =
            std::make_unique<StatisticsSubController>(m_source, m_analytics, *m_scheduler, m_localizer);
    }

    void cleanup()
    {
        // The controller goes first. The view is a child of the window, so destroying the window
        // first would delete the view while its controller still exists.
        m_controller.reset();
        m_window.reset();
    }

    // Polling needs two things together: the tab is selected (viewWillAppear() without a later
    // viewWillDisappear()) and its window is visible. The test takes away one at a time and checks
    // that polling stops, then gives it back.
    void pollsOnlyWhileSelectedAndVisible()
    {
        // Selected while no window is shown. Showing the window later is enough to start polling,
        // with no second viewWillAppear().
        controller().viewWillAppear();
        QVERIFY(!polling()); // not in a shown window yet
        showInWindow();
        // Window changes reach the page through the event loop, so they are waited for. Selection
        // changes act within the call and are checked at once further down.
        QTRY_VERIFY(polling());
        // Becoming active sends a live measurement straight away, and only one.
        QCOMPARE(m_source->liveSent, 1);

        m_window->showMinimized();
        QTRY_VERIFY(!polling());
        m_window->showNormal();
        QTRY_VERIFY(polling());

        m_window->hide();
        QTRY_VERIFY(!polling());
        m_window->show();
        QTRY_VERIFY(polling());

        controller().viewWillDisappear();
        QVERIFY(!polling());
        // Leaving the tab must also remove the scheduled work, or a later tick would measure for a
        // page that nobody sees.
        QCOMPARE(m_scheduler->pendingCount(), 0);

        // Another window's changes leave the page alone.
        QWidget other;
        // The page's own window is visible here but its tab is not selected, so a reaction to the
        // other window's events would show up as polling.
        other.show();
        other.showMinimized();
        QVERIFY(!polling());
        controller().viewWillAppear();
        QVERIFY(polling());
        // The reverse case: the page is polling, and hiding an unrelated window must not stop it.
        other.hide();
        QVERIFY(polling());
    }

    // One event belongs to one stay on the tab. Repeated appear calls add nothing until
    // viewWillDisappear() ends the stay, so the second event comes only after leaving and
    // returning.
    void analyticsOncePerAppearance()
    {
        showInWindow();
        controller().viewWillAppear();
        controller().viewDidAppear();
        controller().viewWillAppear();
        QCOMPARE(m_analytics.events.size(), 1);
        const AnalyticsEvent &event = m_analytics.events.first();
        QCOMPARE(event.category, 0);
        QCOMPARE(event.type, 65);
        QCOMPARE(event.triggeredBy, AnalyticsTrigger::button(u"Statistics"_qs));
        QVERIFY(!event.contextIncludes && event.parameters.isEmpty() && !event.wantsBeIgnoredIfRecentlySent);
        controller().viewWillDisappear();
        controller().viewWillAppear();
        QCOMPARE(m_analytics.events.size(), 2);
    }

    // A settings change asks for the details again only while the page is showing. Before that it
    // sends nothing, as the appearance loads them anyway.
    void settingsReloadOnlyWhileVisible()
    {
        controller().settingsUpdated();
        QCOMPARE(m_source->detailsSent, 0);
        showInWindow();
        controller().viewWillAppear();
        QCOMPARE(m_source->detailsSent, 1);
        // The first load is answered before the settings change, so no load is outstanding and the
        // second request comes from the change alone. An empty list counts as an answer.
        m_source->answerDetails(QList<DisplayRow>{});
        controller().settingsUpdated();
        QCOMPARE(m_source->detailsSent, 2);
    }

    // Each row gives a second verdict and what the posture row shows after it. The optionals are
    // written out in full because a data column accepts only its declared type, while a plain
    // literal is turned into a QString.
    void postureResults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("value");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<bool>("alert");

        const std::optional<QString> none;
        // Both texts are trimmed at their ends: "  Blocked \n" becomes "Blocked", and the tab and
        // space around the message go too.
        QTest::newRow("non-compliant with texts")
            << 2 << std::optional<QString>(u"  Blocked \n"_qs)
            << std::optional<QString>(u"\tDisk not encrypted "_qs) << "Blocked"
            << std::optional<QString>(u"Disk not encrypted"_qs) << true;
        // A title of spaces only is empty after trimming and counts as no title, yet its message
        // is still shown.
        QTest::newRow("blank title shows the standard text")
            << 2 << std::optional<QString>(u"  "_qs) << std::optional<QString>(u" Why "_qs) << "Non-compliant"
            << std::optional<QString>(u"Why"_qs) << true;
        QTest::newRow("no title, no message") << 2 << none << none << "Non-compliant" << none << true;
        QTest::newRow("compliant restores the daemon's value")
            << 1 << none << none << "Compliant" << none << false;
        QTest::newRow("pending restores the daemon's value")
            << 0 << none << none << "Compliant" << none << false;
        // This status neither sets nor clears anything, so the title "Earlier" and the alert of
        // the verdict before it stay.
        QTest::newRow("disabled keeps the last verdict") << 3 << none << none << "Earlier" << none << true;
    }

    void postureResults()
    {
        QFETCH(int, status);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, value);
        QFETCH(std::optional<QString>, note);
        QFETCH(bool, alert);

        showInWindow();
        controller().viewWillAppear();
        // The verdict is laid over a posture row that the details delivered, so this answer has to
        // come first. Its value "Compliant" is what a cleared verdict falls back to.
        m_source->answerDetails(QList<DisplayRow>{row(u"posture"_qs, u"Compliant"_qs)});
        // Every case starts from a failed verdict. This way "Compliant" proves that the failure
        // was cleared, and "Earlier" proves that it was kept.
        controller().applyDPCResult({DPCComplianceStatus::nonCompliant, u"Earlier"_qs, std::nullopt});
        controller().applyDPCResult({DPCComplianceStatus(status), title, message});
        const DisplayRow shown = controller().viewModel().connectionDetails().at(0);
        QCOMPARE(shown.value, value);
        QCOMPARE(shown.note, note);
        QCOMPARE(shown.isAlert, alert);

        // The view paints it: red when alerting, the icon only with a note.
        auto *rowView = controller().view()->findChild<StatisticsRowView *>(u"StatisticsRow_posture"_qs);
        QVERIFY(rowView);
        QCOMPARE(rowView->valueField()->color(), alert ? NSColor::alertRed() : QColor(Qt::white));
        // isVisibleTo() asks whether the icon would show if its row did, so the check does not
        // depend on the state of the window around it.
        QCOMPARE(rowView->hintIcon()->isVisibleTo(rowView), note.has_value() && !note->isEmpty());

        // Whatever the second verdict was, a reset ends with the value from the details.
        controller().resetPostureFailure();
        QCOMPARE(controller().viewModel().connectionDetails().at(0).value, u"Compliant"_qs);
    }

    // A language change has to reach three kinds of text: the fixed titles, the row labels that
    // come with the details, and the standard posture text that the controller supplies.
    void languageChangeRetitlesAndReloads()
    {
        showInWindow();
        controller().viewWillAppear();
        m_source->answerDetails(QList<DisplayRow>{row(u"posture"_qs, u"Compliant"_qs)});
        // Without a title the row shows the standard text, which can be translated. A title sent
        // with the verdict would hide that.
        controller().applyDPCResult({DPCComplianceStatus::nonCompliant, std::nullopt, std::nullopt});
        m_localizer.setLocale(linguaset::AppLocale::de);
        auto *view = qobject_cast<StatisticsView *>(controller().view());
        QCOMPARE(view->pageHeader()->text(), m_localizer.text(LocalizationKey::statisticsTitle));
        QCOMPARE(view->content()->sectionHeader()->text(),
                 m_localizer.text(LocalizationKey::statisticsConnectionDetailsTitle));
        QCOMPARE(view->content()->cardViews().at(0)->titleLabel()->text(),
                 m_localizer.text(LocalizationKey::statisticsCardCpu));
        QCOMPARE(m_source->detailsSent, 2); // rows come back with labels in the new language
        // The second load has not been answered yet, so this German text comes from the verdict
        // laid over the old rows.
        QCOMPARE(controller().viewModel().connectionDetails().at(0).value, u"Nicht konform"_qs);
    }

    // Follows the view from its empty state through a first answer to a full list, with rows
    // chosen for an empty note, a full set of texts and a value too long for its line.
    void viewShowsCardsRowsAndDividers()
    {
        showInWindow();
        controller().viewWillAppear();
        auto *view = qobject_cast<StatisticsView *>(controller().view());
        QVERIFY(view->findChild<QLabel *>(u"StatisticsPageTitle"_qs));
        QCOMPARE(view->content()->rowViews().size(), 0); // nothing delivered yet: title and empty list
        // The cpu and memory cards exist before any measurement has been delivered.
        QVERIFY(view->findChild<StatisticsCardView *>(u"StatisticsCard_cpu"_qs));
        QVERIFY(view->findChild<StatisticsCardView *>(u"StatisticsCard_memory"_qs));

        m_source->answerDetails(QList<DisplayRow>{row(u"userName"_qs, u"Ada"_qs)});
        QCOMPARE(view->content()->dividers().size(), 0); // a single row has no line
        m_source->answerLive(LiveStatsOutcome::measured({{u"cpu"_qs, u"CPU"_qs, u"4%"_qs},
                                                         {u"memory"_qs, u"Memory"_qs, u"512 MB"_qs},
                                                         {u"sent"_qs, u"Sent"_qs, u"1,200"_qs},
                                                         {u"received"_qs, u"Received"_qs, u"34,000"_qs}}));
        const QList<StatisticsCardView *> cards = view->content()->cardViews();
        QCOMPARE(cards.size(), 4);
        // The layout settles through the event loop, so the widths are waited for. After that the
        // positions can be compared directly.
        QTRY_COMPARE(cards[0]->width(), cards[3]->width()); // equal columns on one line
        QCOMPARE(cards[0]->y(), cards[3]->y());
        QCOMPARE(cards[2]->valueLabel()->text(), u"1,200"_qs);
        QCOMPARE(cards[0]->height(), 80);

        // The status change asks for the details again, and the next statement answers that load.
        controller().connectionStatusDidChange();
        m_source->answerDetails(
            QList<DisplayRow>{row(u"userName"_qs, u"Ada"_qs), row(u"mtu"_qs, u"1500"_qs, u""_qs),
                              row(u"posture"_qs, u"Non-compliant"_qs, u"Disk"_qs, true, u"As of now"_qs),
                              row(u"gateway"_qs, QString(400, u'W'))});
        QCOMPARE(view->content()->rowViews().size(), 4);
        // Dividers stand between rows, so four rows have three and the single row above had none.
        QCOMPARE(view->content()->dividers().size(), 3);
        auto *mtu = view->findChild<StatisticsRowView *>(u"StatisticsRow_mtu"_qs);
        QVERIFY(mtu->hintIcon()->isHidden()); // empty note: no icon, no tooltip
        QVERIFY(mtu->valueField()->toolTip().isEmpty());
        auto *posture = view->findChild<StatisticsRowView *>(u"StatisticsRow_posture"_qs);
        // The tooltip joins the value and the note with a blank line. The accessible name is the
        // value, a full stop and then that same tooltip, which is why the value is heard twice.
        QCOMPARE(posture->valueField()->toolTip(), u"Non-compliant\n\nDisk"_qs);
        QCOMPARE(posture->valueField()->accessibleName(), u"Non-compliant. Non-compliant\n\nDisk"_qs);
        QCOMPARE(posture->detailField()->text(), u"As of now"_qs);
        QCOMPARE(posture->labelField()->palette().color(QPalette::WindowText), NSColor::secondaryGray());
        auto *gateway = view->findChild<StatisticsRowView *>(u"StatisticsRow_gateway"_qs);
        // The 400 letters cannot fit, so the shown text must end in an ellipsis (U+2026). It is
        // cut only once the row has its width, hence the wait.
        QTRY_VERIFY(gateway->valueField()->elidedText().endsWith(QChar(0x2026))); // cut to one line
        QVERIFY(gateway->geometry().right() <= view->content()->width());
    }

    // Screen readers announce the page title and the section title as headings.
    void titlesAreHeadings()
    {
        // The labels exist as soon as the controller has its view, so no window is needed.
        auto *view = qobject_cast<StatisticsView *>(controller().view());
        for (QLabel *title : {view->pageHeader(), view->content()->sectionHeader()}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(title);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Heading);
            // The accessible name must follow the visible text, so a heading is read out as it is
            // written.
            QCOMPARE(accessible->text(QAccessible::Name), title->text());
        }
    }

    // A figure keeps its width as its digits change: card and row values use equal digit cells.
    void figuresKeepTheirWidth_data()
    {
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        // In a proportional font a 1 is often narrower than an 8, so this pair shows a difference
        // wherever digits are not given equal cells.
        QTest::newRow("ones and eights") << u"111"_qs << u"888"_qs;
        QTest::newRow("megabytes") << u"1.1 MB"_qs << u"8.8 MB"_qs;
    }
    // Changes the figure inside one widget and compares the size hints, since the hint is what
    // would make the layout move as the numbers change. Both texts of a pair have the same number
    // of characters.
    void figuresKeepTheirWidth()
    {
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        StatisticsCardView card({u"sent"_qs, u"Sent"_qs, narrow});
        const int cardNarrow = card.valueLabel()->sizeHint().width();
        card.setCard({u"sent"_qs, u"Sent"_qs, wide});
        QCOMPARE(card.valueLabel()->sizeHint().width(), cardNarrow);

        StatisticsRowView rowView(row(u"mtu"_qs, narrow));
        const int rowNarrow = rowView.valueField()->sizeHint().width();
        rowView.setRow(row(u"mtu"_qs, wide));
        QCOMPARE(rowView.valueField()->sizeHint().width(), rowNarrow);
    }
};

// The tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestStatisticsPage)
#include "test_statistics_page.moc"
