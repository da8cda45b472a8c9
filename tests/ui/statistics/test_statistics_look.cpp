// What the statistics page paints, grabbed offscreen in its states. With VIVIREDAVAR_GRAB_DIR set
// the grabs are saved there as statistics-<state>@<scale>x.png (run once more with QT_SCALE_FACTOR=2).

#include "FakeStatisticsDataSource.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/Localizer.h"
#include "support/FakeScheduler.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/ElidingLabel.h"
#include "ui/statistics/StatisticsCardView.h"
#include "ui/statistics/StatisticsSubController.h"

#include <QDir>
#include <QtTest>
#include <QVBoxLayout>

namespace {

// Drops the events, so the controller can be built without a real sender.
class NoAnalytics : public AnalyticsSenderProtocol
{
public:
    void sendAnalytics(const AnalyticsEvent &) override {}
};

enum class State { measuring, measured, unavailable, postureAlert, empty };

DisplayRow row(const char16_t *id, const QString &label, const QString &value,
               std::optional<QString> detail = std::nullopt, std::optional<QString> note = std::nullopt,
               bool alert = false)
{
    // The id must end in a null character, since fromUtf16() gets no length and reads up to it.
    return {QString::fromUtf16(id), label, value, std::move(detail), std::move(note), alert};
}

// Returns the same 19 rows in the same order for either flag; only values, details and the posture
// row change. The alert flag is set on that row alone, and only when postureFailing is true, which
// is what the colour check in page() relies on.
QList<DisplayRow> connectionRows(bool connected, bool postureFailing)
{
    const QString dash = QStringLiteral("\u2014");
    const QString asOf = QStringLiteral("As of Mar 14, 2026 3:09 PM");
    return {
        row(u"userName", u"User name"_qs, u"Ada Lovelace"_qs),
        row(u"workspaceID", u"Workspace ID"_qs, u"Acme Corporation"_qs),
        row(u"sessionExpiry", u"Session expiry"_qs, u"Mar 15, 2026 3:09 AM"_qs),
        row(u"softwareVer", u"Software version"_qs, u"4.2.1"_qs),
        row(u"dataResidency", u"Data residency"_qs, u"EU"_qs),
        row(u"gateway", u"Connected gateway"_qs, connected ? u"Frankfurt, Germany"_qs : dash),
        row(u"privateNet", u"Private network"_qs, dash),
        row(u"trustedNet", u"Trusted network"_qs, dash),
        row(u"publicNet", u"Public network"_qs, connected ? u"Germany – Frankfurt"_qs : dash),
        row(u"tunnelIP", u"Tunnel IP"_qs, connected ? u"100.64.12.7"_qs : dash),
        row(u"publicIP", u"Public IP"_qs, u"203.0.113.24"_qs),
        row(u"tunnelProto", u"Tunnel protocol"_qs, connected ? u"WireGuard"_qs : dash),
        row(u"tunnelMode", u"Tunnel mode"_qs, connected ? u"Full tunnel"_qs : dash),
        row(u"mtu", u"Connection MTU"_qs, connected ? u"1420"_qs : dash),
        row(u"connLatency", u"Connection latency"_qs, connected ? u"23 ms"_qs : dash,
            connected ? std::optional<QString>(asOf) : std::nullopt),
        row(u"publicLatency", u"Public latency"_qs, u"41 ms"_qs, asOf),
        postureFailing ? row(u"posture", u"Posture status"_qs, u"Disk encryption required"_qs, std::nullopt,
                             u"Turn on full-disk encryption to reach your organisation's resources."_qs, true)
                       : row(u"posture", u"Posture status"_qs, u"Compliant"_qs),
        row(u"swgCert", u"SWG certificate"_qs, u"Valid"_qs),
        row(u"iaStatus", u"Internet access"_qs, u"On"_qs),
    };
}

} // namespace

// Lets QTest carry State in a data column. The macro has to stand at global scope, so it comes
// after the anonymous namespace and not beside the enum.
Q_DECLARE_METATYPE(State)

class TestStatisticsLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data()
    {
        QTest::addColumn<State>("state");
        QTest::newRow("measuring") << State::measuring;
        QTest::newRow("measured") << State::measured;
        QTest::newRow("unavailable") << State::unavailable;
        QTest::newRow("posture-alert") << State::postureAlert;
        QTest::newRow("empty") << State::empty;
    }

    // Brings the page into one state by choosing which pending requests get an answer, then grabs
    // the view and checks its pixels.
    void page()
    {
        QFETCH(State, state);
        // Declared before the controller that is given them, so they outlive it: locals are
        // destroyed in reverse order.
        linguaset::Localizer localizer;
        auto source = std::make_shared<FakeStatisticsDataSource>();
        FakeScheduler scheduler;
        NoAnalytics analytics;
        StatisticsSubController controller(source, analytics, scheduler, localizer);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controller.view());
        window.resize(720, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Has to come before the switch, because the answers below take completions that must
        // already be queued.
        controller.viewWillAppear();

        switch (state) {
        case State::measuring:
            // The live and latency requests stay unanswered, which keeps the page measuring.
            source->answerDetails(connectionRows(false, false));
            break;
        case State::measured:
            source->answerDetails(connectionRows(true, false));
            source->answerLatency(LatencyOutcome::measured(
                {row(u"connLatency", {}, u"23 ms"_qs, u"As of Mar 14, 2026 3:09 PM"_qs),
                 row(u"publicLatency", {}, u"41 ms"_qs, u"As of Mar 14, 2026 3:09 PM"_qs)}));
            source->answerLive(LiveStatsOutcome::measured({{u"cpu"_qs, u"CPU"_qs, u"12.3%"_qs},
                                                           {u"memory"_qs, u"Memory"_qs, u"512 MB"_qs},
                                                           {u"sent"_qs, u"Sent"_qs, u"18,204"_qs},
                                                           {u"received"_qs, u"Received"_qs, u"96,731"_qs}}));
            break;
        case State::unavailable:
            source->answerDetails(connectionRows(false, false));
            source->answerLive(LiveStatsOutcome::unavailable());
            break;
        case State::postureAlert:
            // The one state whose rows carry an alert, so the one in which the red is expected.
            source->answerDetails(connectionRows(true, true));
            source->answerLive(LiveStatsOutcome::measured(
                {{u"cpu"_qs, u"CPU"_qs, u"4.8%"_qs}, {u"memory"_qs, u"Memory"_qs, u"431.6 MB"_qs}}));
            break;
        case State::empty:
            // Nothing is answered, not even the details, so the page is grabbed without any rows.
            break;
        }
        // Handles the events the answers have posted, such as layout requests, before the grab.
        QCoreApplication::processEvents();

        // The image is in device pixels, not points: at scale 2 a view 720 points wide gives 1440
        // columns. The loops below therefore use the image's own size.
        const QImage image = controller.view()->grab().toImage();
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            // Rounded to a whole number for the file name, so a ratio of 1.5 is saved as @2x.
            const QString scale = QString::number(qRound(image.devicePixelRatio()));
            image.save(QDir(dir).filePath(u"statistics-"_qs + QString::fromUtf8(QTest::currentDataTag()) +
                                          u'@' + scale + u"x.png"_qs));
        }

        // The page's own background, whatever the desktop theme.
        QCOMPARE(QColor(image.pixel(2, image.height() - 3)), NSColor::appBackground());
        // The alert colour appears only when posture fails.
        bool hasAlertInk = false;
        // Compared exactly, alpha included, so antialiased edge pixels that blend with the
        // background do not count. One pixel of the pure colour is enough.
        const QRgb red = NSColor::alertRed().rgb();
        // The break below leaves only the inner loop; the extra condition here ends the outer one.
        for (int y = 0; y < image.height() && !hasAlertInk; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == red) {
                    hasAlertInk = true;
                    break;
                }
            }
        }
        // Checks both directions: red missing from the posture alert fails, and so does red in any
        // other state.
        QCOMPARE(hasAlertInk, state == State::postureAlert);
    }

    // A page as narrow as the main window leaves it on a small screen at scale 2 (1366 x 768): the
    // short values give the long one (memory) room, and every value shows whole.
    void narrowPageShowsEveryCardWhole_data()
    {
        QTest::addColumn<int>("width");
        // At scale 2 the screen is 1366 / 2 = 683 points wide, so a page of 483 leaves 200 points
        // beside it.
        QTest::newRow("483 points (1366 x 768 at scale 2)") << 483;
        QTest::newRow("440 points") << 440;
    }

    // Uses the same set-up as page(), but checks the cards' geometry and text instead of pixels.
    void narrowPageShowsEveryCardWhole()
    {
        QFETCH(int, width);
        linguaset::Localizer localizer;
        auto source = std::make_shared<FakeStatisticsDataSource>();
        FakeScheduler scheduler;
        NoAnalytics analytics;
        StatisticsSubController controller(source, analytics, scheduler, localizer);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controller.view());
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        controller.viewWillAppear();
        source->answerDetails(connectionRows(true, false));
        // The lengths are uneven on purpose: "2,523.4 MB" has ten characters and "42" has two, so
        // widths that ignored the content would be hardest on the memory card.
        source->answerLive(LiveStatsOutcome::measured({{u"cpu"_qs, u"CPU"_qs, u"64.1%"_qs},
                                                       {u"memory"_qs, u"Memory"_qs, u"2,523.4 MB"_qs},
                                                       {u"sent"_qs, u"Sent"_qs, u"42"_qs},
                                                       {u"received"_qs, u"Received"_qs, u"74"_qs}}));
        QCoreApplication::processEvents();
        const QList<StatisticsCardView *> cards = controller.view()->findChildren<StatisticsCardView *>();
        // One card for each of the four live values. Without this check, the loops below would
        // pass on an empty list.
        QCOMPARE(cards.size(), 4);
        for (StatisticsCardView *card : cards) {
            // Retries while events are processed, as a card may become visible only after a later
            // layout pass.
            QTRY_VERIFY(card->isVisible());
            // A label that had to cut its text would return a shortened string here, which no
            // longer equals the card's full value.
            QCOMPARE(card->valueLabel()->elidedText(), card->card().value);
        }
        // Still within the page: no card reaches past the window's right edge.
        for (StatisticsCardView *card : cards)
            QVERIFY(card->mapTo(&window, QPoint(card->width(), 0)).x() <= window.width());
    }
};

// Supplies a main() with the QApplication that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestStatisticsLook)
#include "test_statistics_look.moc"
