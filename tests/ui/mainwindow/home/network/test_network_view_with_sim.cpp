// The connection graphic following the stand-in daemon (kestrovad-sim --control): the daemon's
// connection state reaches the graphic through the state model, as on the home tab.

#include "sim/SimLink.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/network/MainNetworkView.h"

#include <QEnterEvent>
#include <QJsonArray>
#include <QtTest>

using namespace daemonlink;

namespace {

// What the home tab shows for each report of the daemon.
FlagAnimationType graphicState(XQVPNConnectionState state)
{
    switch (state) {
    case XQVPNConnectionState::connected:
        return FlagAnimationType::connected;
    case XQVPNConnectionState::connecting:
    case XQVPNConnectionState::reconnecting:
        return FlagAnimationType::connecting;
    case XQVPNConnectionState::disconnected:
        break;
    }
    return FlagAnimationType::disconnected;
}

} // namespace

class TestNetworkViewWithSim : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    NotificationCenter m_center;

    DaemonLinkHub &hub() { return DaemonLinkHub::shared(); }

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<XQVPNConnectionState>(); }

    void followsTheDaemon()
    {
        SimLink sim({}, [this](DaemonClientOptions &options) { options.notificationCenter = &m_center; });
        QVERIFY(sim.started());
        DaemonModel model(hub());
        QVERIFY(sim.connect());
        QTRY_VERIFY(model.hasSnapshot());

        MainNetworkView::Environment environment;
        environment.connectionState = [&model] { return model.connectionState(); };
        MainNetworkView view(environment);
        connect(&model, &DaemonModel::connectionStateChanged, &view,
                [&view](XQVPNConnectionState state) { view.changeConnectionState(graphicState(state)); });
        view.setupAppearance();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refreshStateAppearance();

        // A location of the scenario (it lists them once signed in).
        ZQNetworkItem frankfurt;
        frankfurt.id = u"fra"_qs;
        frankfurt.name = u"Frankfurt"_qs;
        frankfurt.iconSource = u":/flags/de.svg"_qs;
        // Loaded here first, so that the loader's thread finds it in the named-image cache.
        const NSImage germany = NSImage::imageNamed(u"Flag-de"_qs);
        view.updateNetworkIcon(frankfurt);
        QTRY_VERIFY(view.scene().networkImage().isSameObject(germany));

        RawClient &control = sim.control();
        const auto setState = [&](int state) {
            const QJsonObject reply = control.call(
                u"control.state"_qs, {{u"changes"_qs, QJsonObject{{u"connectionState"_qs, state}}}});
            QVERIFY2(!reply.contains(u"error"_qs), qPrintable(QString::number(state)));
        };

        setState(1);
        QTRY_COMPARE(view.currentState(), FlagAnimationType::connecting);
        QTRY_COMPARE(view.scene().tickingAnimationCount(), 31);
        QCOMPARE(view.scene().statusIcon().isSameObject(NSImage::imageNamed(u"networkViewConnectingIcon"_qs)),
                 true);

        setState(2);
        QTRY_COMPARE(view.currentState(), FlagAnimationType::connected);
        QCOMPARE(view.scene().tickingAnimationCount(), 3);
        // The glow, now that the daemon reports connected.
        QEnterEvent enter(QPointF(48, 48), QPointF(48, 48), QPointF(48, 48));
        QApplication::sendEvent(view.networkIconBgView(), &enter);
        QVERIFY(view.scene().networkIconBg().shadow() == networkGraphicHoverGlow());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.networkIconBgView(), &leave);

        setState(3);
        QTRY_COMPARE(view.currentState(), FlagAnimationType::connecting);
        setState(0);
        QTRY_COMPARE(view.currentState(), FlagAnimationType::disconnected);
        // Once the hover's 0.1 s shrinking has ended nothing ticks.
        QTRY_COMPARE(view.scene().tickingAnimationCount(), 0);

        // Hidden: nothing ticks while the daemon connects.
        view.hide();
        setState(1);
        QTRY_COMPARE(view.currentState(), FlagAnimationType::connecting);
        QCOMPARE(view.scene().tickingAnimationCount(), 0);
        view.show();
        QTRY_COMPARE(view.scene().tickingAnimationCount(), 31);
    }
};

QTEST_MAIN(TestNetworkViewWithSim)
#include "test_network_view_with_sim.moc"
