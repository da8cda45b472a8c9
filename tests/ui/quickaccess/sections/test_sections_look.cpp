// The quick-access sections as they look, stacked at the panel's width over a fake daemon: each
// state is grabbed (saved as qaui-sections-<state>@<scale>x.png when VIVIREDAVAR_GRAB_DIR is set)
// and checked for its heights and the colours that carry its state.

#include "FakeLink.h"
#include "SectionsHost.h"

#include "support/FakeScheduler.h"

#include "shared/LocalizationKey.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"

#include <QDir>
#include <QtTest>

using namespace std::chrono_literals;
using State = XQVPNConnectionState;

namespace {

// Frankfurt also serves as the current location below, so the recent list shows all four rows
// while disconnected and three once a connection starts.
const ZQNetworkItem frankfurt = sectionLocation(u"de-fra"_qs, u"Frankfurt"_qs, u"de"_qs);
const ZQNetworkItem paris = sectionLocation(u"fr-par"_qs, u"Paris"_qs, u"fr"_qs);
const ZQNetworkItem london = sectionLocation(u"gb-lon"_qs, u"London"_qs, u"gb"_qs);
const ZQNetworkItem tokyo = sectionLocation(u"jp-tyo"_qs, u"Tokyo"_qs, u"jp"_qs);

// Counts pixels close to a colour.
int countColor(const QImage &image, const QColor &color)
{
    // A channel may differ by up to 5, which lets slight rendering differences through but leaves
    // out blended edge pixels far from the colour. Alpha is not compared.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) < 6 && qAbs(pixel.green() - color.green()) < 6 &&
                qAbs(pixel.blue() - color.blue()) < 6)
                ++count;
        }
    }
    return count;
}

} // namespace

// Each data row describes one daemon state. looks() feeds it to a fake link and fake actions,
// builds the host over them, lets timers and worker-thread updates settle, then grabs the stacked
// sections once and checks that image and the widget heights.
class TestQuickAccessSectionsLook : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void initTestCase()
    {
        // Queued signals copy their arguments through the metatype system, so the enums are
        // registered before a link can send them between threads.
        qRegisterMetaType<XQVPNConnectionState>();
        qRegisterMetaType<DPCComplianceStatus>();
    }

    void looks_data()
    {
        // State and posture are plain ints because they go straight into the daemon's JSON. By the
        // row names, state 0 is disconnected, 1 connecting and 2 connected.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("posture");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("alwaysOn");
        QTest::addColumn<bool>("trustedWired");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<int>("height");
        QTest::addColumn<QColor>("mark");
        // height: 8 of panel margins + status + network + recent sections.
        QTest::newRow("disconnected") << 0 << 1 << false << false << false << false << false
                                      << 8 + 91 + 0 + 182 << NSColor::successGreen();
        // One network row gives 85, and the recent section falls from 182 to 149 because the
        // location in use leaves the list: 8 + 91 + 85 + 149 = 333.
        QTest::newRow("connecting") << 1 << 1 << false << false << false << false << false
                                    << 8 + 91 + 85 + 149 << NSColor::successGreen();
        // The expanded status section has five rows instead of two, so it grows from 91 to 163. At
        // 24 a row that is 3 x 24 = 72 more.
        QTest::newRow("connected-always-on-trusted-wired") << 2 << 1 << true << true << true << false << false
                                                           << 8 + 163 + 137 + 149 << NSColor::successGreen();
        QTest::newRow("connected-posture-at-risk") << 2 << 2 << false << false << false << false << false
                                                   << 8 + 91 + 137 + 149 << NSColor::alertRed();
        // The pointer rests on the location in use, so the blue looked for belongs to the button
        // that replaces the status text. The height is the same as without hover.
        QTest::newRow("connected-hover-disconnect") << 2 << 0 << false << false << false << false << true
                                                    << 8 + 91 + 137 + 149 << NSColor::accentBlue();
        QTest::newRow("forced-update-hover") << 1 << 1 << false << false << false << true << true
                                             << 8 + 91 + 85 + 149 << NSColor::accentBlue();
    }

    void looks()
    {
        QFETCH(int, state);
        QFETCH(int, posture);
        QFETCH(bool, expanded);
        QFETCH(bool, alwaysOn);
        QFETCH(bool, trustedWired);
        QFETCH(bool, forced);
        QFETCH(bool, hover);
        QFETCH(int, height);
        QFETCH(QColor, mark);

        // Always-On is set twice, here for the settings the daemon sends and again in the fake
        // actions the sections ask.
        ZQSettings settings;
        settings.alwaysOn.value = alwaysOn;
        ZQNetworkItem current = frankfurt;
        current.dnsFiltering = true;
        const QJsonObject start{
            {u"isLoggedIn"_qs, true},
            {u"connectionState"_qs, state},
            {u"networks"_qs, sectionLocationsJson({frankfurt, paris, london, tokyo},
                                                  {tokyo.id, london.id, paris.id, frankfurt.id})},
            {u"currentNetwork"_qs, current.toJson()},
            {u"settings"_qs, settings.toJson()},
            {u"dpcComplianceStatus"_qs, posture},
            {u"siaFeatureData"_qs, [] {
                 SIAFeatureData data;
                 data.isSWGEnabled = true;
                 data.isProtectionEnabled = true;
                 return data.toJson();
             }()}};
        FakeLink link(m_env, start);
        FakeScheduler scheduler;
        FakeSectionActions actions;
        // The fake stores whether the details are hidden, the inverse of the expanded column.
        actions.statusHidden = !expanded;
        actions.alwaysOn = alwaysOn;
        actions.trustedWired = trustedWired;
        actions.forcedUpdate = forced;
        // The link, scheduler and actions are declared before the host, so they are destroyed
        // after it and outlive the sections that were given them.
        SectionsHost host(*link.model, linguaset::Localizer::shared(), scheduler, scheduler.clock(), actions);
        host.appear();
        host.network->updateIpAddress(ZQPublicIPInfo(u"198.51.100.21"_qs));
        host.network->updateTimeConnected(u"00:12:41"_qs);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Moves the fake clock past the sections' delays, such as the debounce before a new
        // address is shown, without really waiting.
        scheduler.advance(2s);
        // Flags arrive from the worker thread.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        if (hover)
            host.network->networkOptionsTableView()->setHighlightedRow(0);
        // The rows are settled by now, so the host can shrink or grow to its final layout. The
        // exact height check below depends on this.
        host.adjustSize();

        // The image is in device pixels while host.height() is in logical ones. Heights are
        // therefore checked on the widgets, and the file name carries the scale.
        const QImage image = host.grab().toImage();
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(QDir(dir).filePath(
                u"qaui-sections-%1@%2x.png"_qs.arg(QString::fromUtf8(QTest::currentDataTag()))
                    .arg(qRound(image.devicePixelRatio()))));
        }
        QCOMPARE(host.height(), height);
        // The layout must give the section exactly the height its rows ask for, neither clipped
        // nor stretched.
        QCOMPARE(host.status->height(), host.status->contentHeight());
        QCOMPARE(host.recent->height(), host.recent->contentHeight());
        // The state's colour is there (badge, dot or button).
        QVERIFY(countColor(image, mark) > 20);
        // The panel's own background shows at the edges.
        QCOMPARE(QColor(image.pixel(1, image.height() / 2)).rgb(), NSColor::panelBackground().rgb());
    }
};

QTEST_MAIN(TestQuickAccessSectionsLook)
#include "test_sections_look.moc"
