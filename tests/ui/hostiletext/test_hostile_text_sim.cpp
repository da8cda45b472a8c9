// Texts the daemon supplies (a location's name, the gateway's region, the user name, a
// connection error) reach every window literally, never as markup, and bounded: a huge one
// neither widens the main window nor stalls the GUI thread. The tray's real composition against
// the stand-in daemon.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "states/DaemonModel.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {

using Nav = appnav::AppNavigatorUI;

::MainSubController *homeTab(SimTray &tray)
{
    return dynamic_cast<::MainSubController *>(tray.navigator().mainSubController());
}

QWidget *mainWindow(SimTray &tray)
{
    appnav::FullUIBaseWindowController *controller = tray.navigator().generalWindowController();
    return controller ? controller->window() : nullptr;
}

void openMain(SimTray &tray)
{
    Nav &nav = tray.navigator();
    nav.openMainWindow();
    nav.changeAppMode(AppMode::fullApplication);
    nav.generalWindowContentController()->selectTab(
        appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::home));
}

QLabel *label(SimTray &tray, const char *name)
{
    QWidget *window = mainWindow(tray);
    return window ? window->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
}

// The label shows the text as plain text: whole, or its beginning cut with an ellipsis and the
// whole text in the tooltip.
bool showsLiterally(const QLabel *field, const QString &text)
{
    if (!field || field->textFormat() != Qt::PlainText)
        return false;
    const QString shown = field->text();
    if (shown == text)
        return true;
    return shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1)) &&
           field->toolTip() == daemontext::toolTip(text);
}

QJsonObject location(const QString &name)
{
    return {{u"id"_qs, u"hostile"_qs},
            {u"name"_qs, name},
            {u"displayName"_qs, name},
            {u"iconSource"_qs, u":/flags/de.svg"_qs},
            {u"isPrivate"_qs, false},
            {u"isAutomatic"_qs, false},
            {u"vpnConfig"_qs, QJsonObject{{u"identifier"_qs, u"hostile"_qs},
                                          {u"gatewayLocation"_qs, name},
                                          {u"publicIP"_qs, u"198.51.100.99"_qs},
                                          {u"hostname"_qs, u"hostile.gw.example"_qs},
                                          {u"vpnProtocol"_qs, 1}}}};
}

} // namespace

class TestHostileTextWithSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    // The daemon reports a connection to a location named `text`, in the region `text`, for a
    // user named `text`; the main window is opened again so that it reads the user name.
    bool connectTo(const QString &text)
    {
        SimTray &tray = *m_tray;
        tray.navigator().closeMainWindow();
        if (!tray.setState({{u"recentUserName"_qs, text}, {u"latestRegionName"_qs, text}}))
            return false;
        if (!tray.sendEvent(u"vpnStatusUpdates"_qs, u"onConnectedToVPN"_qs, {},
                            {{u"connectionState"_qs, 2},
                             {u"isConnectedToVPN"_qs, true},
                             {u"currentNetwork"_qs, location(text)}}))
            return false;
        if (!tray.waitFor([&] {
                return tray.model().connectionState() == XQVPNConnectionState::connected &&
                       tray.model().currentLocation() && tray.model().currentLocation()->title() == text;
            }))
            return false;
        // Opened once: the panel a sign-in opens a moment later has opened before signIn() returned.
        openMain(tray);
        return tray.waitFor([&] {
            QWidget *window = mainWindow(tray);
            return window && window->isVisible() && window->windowHandle() &&
                   window->windowHandle()->isExposed() && label(tray, "networkTitleField");
        });
    }

    bool failWith(const QString &message)
    {
        return m_tray->sendEvent(u"vpnStatusUpdates"_qs, u"onErrorConnectingToVPN"_qs,
                                 {{u"error"_qs, QJsonObject{{u"message"_qs, message}, {u"code"_qs, 4}}}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
    }

    void cleanupTestCase()
    {
        if (m_tray && m_tray->started())
            m_tray->navigator().closeMainWindow();
        m_tray.reset();
    }

    void hostileTextShowsLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold") << u"<b>x</b>"_qs;
        QTest::newRow("image") << uR"(<img src="file:///etc/passwd">)"_qs;
        QTest::newRow("link") << uR"(<a href="https://evil.example/">Open</a>)"_qs;
        QTest::newRow("entity and ampersand") << u"R&D &amp; <i>lab</i>"_qs;
    }

    // Every window that shows the text shows it as it came.
    void hostileTextShowsLiterally()
    {
        QFETCH(QString, text);
        SimTray &tray = *m_tray;
        QVERIFY(connectTo(text));

        // Main window: the location's title, the gateway's region, the user name in the side menu.
        QVERIFY(tray.waitFor([&] { return showsLiterally(label(tray, "networkTitleField"), text); }));
        QVERIFY(tray.waitFor([&] { return showsLiterally(label(tray, "gatewayLocationField"), text); }));
        QLabel *version = label(tray, "appVersionField");
        QVERIFY(version);
        QCOMPARE(version->textFormat(), Qt::PlainText);
        const QString shownName = version->text().left(version->text().lastIndexOf(u" - "_qs));
        QVERIFY2(shownName == text ||
                     (shownName.endsWith(QChar(0x2026)) && text.startsWith(shownName.chopped(1)) &&
                      version->toolTip() == daemontext::toolTip(text)),
                 qPrintable(version->text()));

        // The tray's Dock menu: the location's name with its ampersands kept as text.
        auto *dock = dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
        QVERIFY(dock);
        QVERIFY(tray.waitFor([&] {
            return dock->item(u"connectedItem"_qs)->text().endsWith(u' ' + daemontext::menuText(text));
        }));
        QVERIFY(!daemontext::menuText(text).remove(u"&&"_qs).contains(u'&'));

        // A connection error: the home banner's description, and its tooltip that Qt would
        // otherwise take as markup.
        QVERIFY(failWith(text));
        ::MainSubController *home = homeTab(tray);
        QVERIFY(home);
        QVERIFY(tray.waitFor([&] {
            return home->errorView() && !home->errorView()->isHidden() &&
                   home->errorView()->descriptionField()->text() == text;
        }));
        QLabel *description = home->errorView()->descriptionField();
        QCOMPARE(description->textFormat(), Qt::PlainText);
        QCOMPARE(description->toolTip(), daemontext::toolTip(text));
        QVERIFY(Qt::mightBeRichText(description->toolTip()));
        QVERIFY(!description->toolTip().contains(text));
        home->hideErrorView();
    }

    // A 100,000-character user name and location name leave the main window its width.
    void longNamesKeepTheWindowWidth()
    {
        SimTray &tray = *m_tray;
        const QString name(100000, u'W');
        QVERIFY(connectTo(name));
        QWidget *window = mainWindow(tray);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const int screenWidth = window->screen()->availableGeometry().width();
        QVERIFY2(window->width() <= screenWidth, qPrintable(QString::number(window->width())));
        QVERIFY2(window->minimumSizeHint().width() <= screenWidth,
                 qPrintable(QString::number(window->minimumSizeHint().width())));
        QLabel *version = label(tray, "appVersionField");
        QVERIFY(version->text().size() < 200);
        QCOMPARE(version->toolTip(), daemontext::toolTip(name));
        QLabel *title = label(tray, "networkTitleField");
        QVERIFY(title->text().size() <= daemontext::kMaxShownLength);
        QVERIFY(showsLiterally(title, name));
    }

    // A megabyte of connection error reaches the banner cut to a bounded text and tooltip (how long
    // it takes is bench work; a megabyte through the sanitizers on a loaded machine takes a while).
    void hugeErrorIsBounded()
    {
        SimTray &tray = *m_tray;
        QString message;
        for (int i = 0; message.size() < 1024 * 1024; ++i)
            message += u"word%1 "_qs.arg(i);
        ::MainSubController *home = homeTab(tray);
        QVERIFY(home);
        QVERIFY(failWith(message));
        QVERIFY(tray.waitFor(
            [&] {
                return home->errorView() && !home->errorView()->isHidden() &&
                       message.startsWith(home->errorView()->descriptionField()->text().chopped(1));
            },
            120000));
        QLabel *description = home->errorView()->descriptionField();
        QVERIFY(description->text().size() <= daemontext::kMaxShownLength);
        QVERIFY(description->toolTip().size() < 2 * daemontext::kMaxToolTipLength);
        home->hideErrorView();
    }
};

QTEST_MAIN(TestHostileTextWithSim)
#include "test_hostile_text_sim.moc"
