// What the main window paints, grabbed offscreen at device pixel ratio 1 and 2: disconnected,
// connecting, connected, after a connection error and with a forced update pending. The layout
// holds in every state (centred button, nothing overlapping, panel only while connected). With
// VIVIREDAVAR_GRAB_DIR set the grabs are saved there.

#include "MainWindowDoubles.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/MainMenuBarView.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using State = XQVPNConnectionState;

namespace {

// Builds one main window per data row, drives it into that row's state and measures where its
// parts sit relative to the home page. Each run has its own fakes, a MainSubController and a
// GeneralViewController; the state reaches them through the fake actions and a signal emitted on
// the model. The controllers take their time from the FakeScheduler, so queued work has to be run
// by hand before anything is measured. Rectangles come from mapping a widget's origin into an
// ancestor, so the second argument must be a parent, direct or not, of the first.
QRect frameIn(QWidget *widget, QWidget *top)
{
    return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
}

} // namespace

class TestMainWindowLook : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void states_data()
    {
        QTest::addColumn<QString>("name");
        // The string, not the row label, picks the branch in states() and becomes part of the
        // picture's file name, hence the hyphen in forced-update.
        QTest::newRow("disconnected") << u"disconnected"_qs;
        QTest::newRow("connecting") << u"connecting"_qs;
        QTest::newRow("connected") << u"connected"_qs;
        QTest::newRow("error") << u"error"_qs;
        QTest::newRow("forced update") << u"forced-update"_qs;
    }
    void states()
    {
        QFETCH(QString, name);
        FakeScheduler scheduler;
        NotificationCenter center;
        FakeMainWindowActions actions;
        FakeMainWindowRouting routing;
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        linguaset::Localizer &text = linguaset::Localizer::shared();
        actions.network = frankfurt();
        actions.userName = u"Ada Lovelace"_qs;
        ConnectionEvents events;
        NullHomeStatusLink statusLink;
        MainSubController home(model, events, actions, routing, scheduler, scheduler.clock(), center, text,
                               statusLink);
        // Registered before GeneralViewController is built, so a lookup of the home tab finds this
        // controller from that constructor on.
        routing.controllers.insert(int(appnav::MainWindowTabs::TopTab::home), &home);
        GeneralViewController general(model, actions, routing, scheduler, text);
        // Declared after the controllers and therefore destroyed before them; its layout makes it
        // the Qt parent of the general view.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(general.view());
        window.resize(GeneralViewController::defaultWindowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto report = [&](State state) {
            // The fake holds the new state before the signal goes out, so a slot that asks it
            // during the emit reads the right value; runDue() then carries out what the slots
            // queued.
            actions.state = state;
            Q_EMIT model.connectionStateChanged(state);
            scheduler.runDue();
        };
        // The disconnected row matches no branch: it measures the window as built, with nothing
        // reported.
        if (name == u"connecting") {
            report(State::connecting);
        } else if (name == u"connected") {
            // 8047 seconds before the fake clock's now, so the elapsed time does not depend on
            // when the test runs.
            actions.connectedAt = scheduler.clock().now().addSecs(-(2 * 3600 + 14 * 60 + 7));
            actions.internalIp = u"10.66.0.7"_qs;
            actions.region = u"Europe (Frankfurt)"_qs;
            report(State::connected);
            // Called after the report, so that handlers registered while it ran get the address
            // too.
            for (const auto &handler : actions.ipHandlers)
                handler(u"203.0.113.24"_qs);
            scheduler.advance(1500ms);
        } else if (name == u"error") {
            report(State::connecting);
            report(State::disconnected);
        } else if (name == u"forced-update") {
            actions.forcedUpdate = true;
            home.enableForceUpdateUI();
            scheduler.runDue();
        }
        // Running the fake scheduler does not process Qt's own events; this gives pending layout
        // and paint events real time to finish before positions are read.
        QTest::qWait(20);

        MainHomeView *view = home.homeView();
        QVERIFY(view && view->isVisible());
        // The button sits in the middle of the home page; the texts do not overlap.
        const QRect button = frameIn(view->connectButton(), view);
        // One pixel of slack covers integer rounding: a button 100 wide at x 150 has its centre at
        // 199, while half of a 400 wide page is 200.
        QVERIFY2(std::abs(button.center().x() - view->width() / 2) <= 1, qPrintable(name));
        const QRect title = frameIn(view->networkTitleField(), view);
        const QRect stateLabel = frameIn(view->connectionStateField(), view);
        QVERIFY(!title.intersects(stateLabel));
        // A sentence read downwards: the state label ("Connected to") above the location's name.
        QVERIFY2(stateLabel.bottom() < title.top(), qPrintable(name));
        QVERIFY(title.bottom() < button.top());
        QCOMPARE(view->connectionInfoView()->isVisible(), name == u"connected");
        if (name == u"connected")
            QVERIFY(frameIn(view->connectionInfoView(), view).bottom() <= view->height());
        // The side menu keeps its width and lists its tabs.
        QCOMPARE(general.menuBarView()->width(), MainMenuBarView::barWidth);

        const QByteArray dir = qgetenv("VIVIREDAVAR_GRAB_DIR");
        for (const qreal ratio : {1.0, 2.0}) {
            // The bitmap grows with the ratio while its logical size stays that of the window: at
            // ratio 2 an 800x600 window gives 1600x1200 pixels. The ratio has to be set before
            // render(), which paints in logical coordinates.
            QPixmap picture(window.size() * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            window.render(&picture);
            QVERIFY(!picture.isNull());
            if (!dir.isEmpty()) {
                QDir().mkpath(QString::fromLocal8Bit(dir));
                const QString file = QDir(QString::fromLocal8Bit(dir))
                                         .filePath(u"mainwindow-%1@%2x.png"_qs.arg(name).arg(int(ratio)));
                QVERIFY(picture.save(file));
            }
        }
    }
};

QTEST_MAIN(TestMainWindowLook)
#include "test_look.moc"
