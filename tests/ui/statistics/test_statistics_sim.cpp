// The statistics tab against the real stand-in daemon (kestrovad-sim --control), through the link.

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "services/statistics/XPCStatisticsDataSource.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"
#include "ui/statistics/StatisticsCardView.h"
#include "ui/statistics/StatisticsContentView.h"
#include "ui/statistics/StatisticsRowView.h"
#include "ui/statistics/StatisticsSubController.h"
#include "ui/statistics/StatisticsView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>
#include <QVBoxLayout>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

// Satisfies the controller's need for a sender and drops the events, which the page tests already
// check.
class NoAnalytics : public AnalyticsSenderProtocol
{
public:
    void sendAnalytics(const AnalyticsEvent &) override {}
};

// The em dash that cards and rows show in place of a missing value.
const QString dash = QStringLiteral("\u2014");

} // namespace

// Runs the controller with the real data source and the main scheduler, so polling takes real
// time. Results that cross the link are waited for with QTRY macros.
class TestStatisticsSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    NoAnalytics m_analytics;
    std::unique_ptr<SimLink> m_sim;
    std::unique_ptr<StatisticsSubController> m_controller;
    std::unique_ptr<QWidget> m_window;

    StatisticsView *view() { return qobject_cast<StatisticsView *>(m_controller->view()); }

    // Gives an empty string while the row does not exist, which differs from the dash of a row
    // without a value. A waiting check can therefore call it before the rows are built.
    QString rowValue(const QString &id)
    {
        auto *row = view()->findChild<StatisticsRowView *>(u"StatisticsRow_"_qs + id);
        return row ? row->row().value : QString();
    }

    QString cardValue(const QString &id)
    {
        auto *card = view()->findChild<StatisticsCardView *>(u"StatisticsCard_"_qs + id);
        return card ? card->card().value : QString();
    }

    // Counts what the daemon received, including requests it was told not to answer. The count
    // covers earlier requests too, so a test takes a starting value or checks a minimum.
    int requestsOf(const QString &method) { return int(m_sim->control().requests(method).size()); }

    // Changes how the daemon answers. If it refuses, the test fails with the whole reply as its
    // message.
    void control(const QString &method, const QJsonObject &params)
    {
        const QJsonObject reply = m_sim->control().call(method, params);
        QVERIFY2(reply.value(QLatin1String("ok")).toBool(), QJsonDocument(reply).toJson().constData());
    }

    // The window is shown before the tab is selected, so the page is active as soon as
    // viewWillAppear() returns and the last check needs no wait. Replies must be altered before
    // this call, because the first requests leave here.
    void showPage()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->view());
        m_window->resize(760, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_controller->viewWillAppear();
        m_controller->viewDidAppear();
        QVERIFY(m_controller->viewModel().isActive());
    }

private Q_SLOTS:
    void init()
    {
        m_sim = std::make_unique<SimLink>(simsteps::signedIn());
        // The link must be up before the controller is built on a source that talks through it.
        QVERIFY(m_sim->started());
        QVERIFY(m_sim->connect());
        // The fixed en_US locale keeps number and date texts the same on every machine.
        m_controller = std::make_unique<StatisticsSubController>(
            std::make_shared<XPCStatisticsDataSource>(m_localizer, QLocale(u"en_US"_qs)), m_analytics,
            Scheduler::main(), m_localizer);
    }

    void cleanup()
    {
        // The daemon goes last, so the controller and its source never outlive the link they use.
        m_controller.reset();
        m_window.reset();
        m_sim.reset();
    }

    void showsTheDaemonsStatistics()
    {
        showPage();
        QTRY_COMPARE(view()->content()->rowViews().size(), 19);
        QCOMPARE(rowValue(u"dataResidency"_qs), u"EU"_qs);
        QVERIFY(!rowValue(u"userName"_qs).isEmpty() && rowValue(u"userName"_qs) != dash);
        QCOMPARE(view()->findChild<StatisticsRowView *>(u"StatisticsRow_mtu"_qs)->row().label,
                 u"Connection MTU"_qs);
        // Latency is measured by a request of its own after the details, so it needs its own wait.
        QTRY_VERIFY(rowValue(u"publicLatency"_qs).endsWith(u" ms"_qs));
        QVERIFY(view()
                    ->findChild<StatisticsRowView *>(u"StatisticsRow_publicLatency"_qs)
                    ->row()
                    .detail.value_or(QString())
                    .startsWith(u"As of "_qs));
        QTRY_VERIFY(cardValue(u"memory"_qs).endsWith(u" MB"_qs));
        // Both cards are filled from the same live answer, so once memory is there, cpu can be
        // checked without waiting.
        QVERIFY(cardValue(u"cpu"_qs).endsWith(u"%"_qs));
        // The daemon's keywords read as words.
        for (const QString &id : {u"posture"_qs, u"swgCert"_qs, u"iaStatus"_qs})
            QVERIFY2(rowValue(id) != dash, qPrintable(id));

        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            const QImage image = view()->grab().toImage();
            image.save(QDir(dir).filePath(u"statistics-sim@"_qs +
                                          QString::number(qRound(image.devicePixelRatio())) + u"x.png"_qs));
        }

        // Leaving the tab stops the requests.
        m_controller->viewWillDisappear();
        QVERIFY(!m_controller->viewModel().isPolling());
    }

    void hungAndDroppedAnswers()
    {
        // The first latency and device measurements are never answered.
        control(u"control.dropReply"_qs, {{u"method"_qs, u"statisticsLiveMeasurement"_qs}, {u"count"_qs, 2}});
        QElapsedTimer clock;
        clock.start();
        showPage();
        // The hung device measurement is skipped at two ticks and abandoned at the third.
        QTRY_VERIFY_WITH_TIMEOUT(cardValue(u"cpu"_qs) != dash, 20000);
        // An early value would mean that the card was filled without the hung request being given
        // up. The lower bound rules that out.
        QVERIFY2(clock.elapsed() >= 8000, qPrintable(QString::number(clock.elapsed())));
        // Two unanswered requests and at least one that was answered.
        QVERIFY(requestsOf(u"statisticsLiveMeasurement"_qs) >= 3);

        // Details that come late, after the tab was left and picked again: that answer is dropped
        // and a fresh load follows it.
        QTRY_COMPARE(view()->content()->rowViews().size(), 19);
        const int loads = requestsOf(u"statisticsConnectionDetails"_qs);
        // Only the next details reply is held back, for 800 ms, so it is still outstanding while
        // the tab is left and picked again below.
        control(u"control.delayReply"_qs,
                {{u"method"_qs, u"statisticsConnectionDetails"_qs}, {u"delayMs"_qs, 800}, {u"count"_qs, 1}});
        m_controller->viewWillDisappear();
        m_controller->viewWillAppear();
        m_controller->viewWillDisappear();
        m_controller->viewWillAppear();
        // The first return sends the delayed load. The second finds it outstanding and waits, and
        // its own load follows once the late answer is in, which makes two more.
        QTRY_COMPARE(requestsOf(u"statisticsConnectionDetails"_qs), loads + 2);
        // The rows shown before stay in place while the loads run.
        QCOMPARE(view()->content()->rowViews().size(), 19);
    }

    void unavailableMeasuringStopsPolling()
    {
        // Set before the page is shown, so that even the first measurement is answered with status
        // 2, which the source reads as unavailable.
        control(u"control.overrideReply"_qs,
                {{u"method"_qs, u"statisticsLiveMeasurement"_qs},
                 {u"result"_qs, QJsonObject{{u"reply"_qs, QJsonObject{{u"measurementStatus"_qs, 2}}}}},
                 {u"count"_qs, 0}});
        showPage();
        QTRY_VERIFY(m_controller->viewModel().isMeasurementUnavailable());
        // The page is still selected and visible, so it is the unavailable answer alone that ends
        // the polling.
        QVERIFY(!m_controller->viewModel().isPolling());
        QTRY_COMPARE(view()->content()->rowViews().size(), 19); // the details still show
        QCOMPARE(cardValue(u"cpu"_qs), dash);
    }
};

QTEST_MAIN(TestStatisticsSim)
#include "test_statistics_sim.moc"
