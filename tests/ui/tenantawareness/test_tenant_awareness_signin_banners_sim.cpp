// A sign-in from the tenant-awareness window that cannot go on, in the tray's real composition
// against the stand-in daemon, with the application's own page opener on the daemon's side, in
// each language: the daemon asks for tenant awareness, the user opens the window from the tray and
// presses its Sign in;
// - the sign-in page cannot reach the tray (the opener could not listen): the window shows what the
//   user can do and the daemon gets no sign-in;
// - the browser could not be opened (BROWSER=false): the window shows the address to open by hand.
// Each banner is whole in the window; the hidden sign-in window shows nothing. Once the cause is
// gone, the next press starts the sign-in and the page opens. In this window and in the sign-in
// window, a press by keyboard that fails shows an alert a screen reader announces, focus staying
// on Sign in, and every button of the banner has a spoken name.

#include "SimHarness.h"
#include "SimTray.h"
#include "TenantAwarenessWindows.h"

#include "app/routing/GuiServicesProviderFactory.h"
#include "app/TrayComposition.h"
#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

constexpr int kLimitMs = 30000;

QString text(int key, const QStringList &args = {})
{
    return linguaset::Localizer::shared().text(key, args);
}

// What of the banner is cut: its title shortened, a line of its description beyond its label or
// the banner beyond the window; empty when it is whole.
QString cutPart(MainErrorView *banner, const QString &title)
{
    if (banner->titleField()->text() != title)
        return u"title "_qs + banner->titleField()->text();
    QLabel *description = banner->descriptionField();
    if (description->heightForWidth(description->width()) > description->height() ||
        description->geometry().bottom() >= banner->height())
        return u"description "_qs + description->text();
    const QRect inWindow(banner->mapTo(banner->window(), QPoint()), banner->size());
    if (!banner->window()->rect().contains(inWindow))
        return u"banner beyond the window"_qs;
    return {};
}

// What assistive technology was told: the objects alerts were announced for.
QList<QPointer<QObject>> g_alerts;

void recordAlert(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Alert)
        g_alerts << event->object();
}

} // namespace

// The switch the platform keeps for assistive technology, on when a screen reader listens; the
// offscreen platform has no bus to listen on, so the test turns it on itself.
class QPlatformAccessibility
{
public:
    void setActive(bool active);
};
class QPlatformIntegration
{
public:
    QPlatformAccessibility *accessibility() const;
};
class QGuiApplicationPrivate
{
public:
    static QPlatformIntegration *platform_integration;
};

class TestTenantAwarenessSignInBanners : public QObject
{
    Q_OBJECT

public:
    enum class Cause { pageUnavailable, browserFails };
    Q_ENUM(Cause)
    enum class Window { tenantAwareness, signIn };
    Q_ENUM(Window)

private:
    std::unique_ptr<SimTray> m_tray;
    QTemporaryDir m_dir;
    // The application's page opener, as the tray program makes it; one that could not listen.
    std::unique_ptr<GUIServicesProvider> m_pages;
    QString m_cannotListen;
    QList<QUrl> m_failedAddresses;
    QString m_browser;
    QString m_opened;

    appnav::FullUIBaseWindowController *windowController() const
    {
        return tenantawarenesswindows::windowController(*m_tray);
    }
    ::FullUITenantAwarenessViewController *window() const { return tenantawarenesswindows::window(*m_tray); }
    ::TenantAwarenessHomeSubController *home() const { return tenantawarenesswindows::home(*m_tray); }
    qsizetype logins() const { return m_tray->control().requests(QStringLiteral("login")).size(); }
    qsizetype openedPages() const
    {
        QFile file(m_opened);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().count('\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The desktop opener takes BROWSER, as on a desktop it does not know.
        for (const char *name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
              "MATE_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"})
            qunsetenv(name);
        // A browser that records the page it is asked for.
        m_opened = m_dir.filePath(QStringLiteral("opened.txt"));
        m_browser = m_dir.filePath(QStringLiteral("browser.sh"));
        QFile script(m_browser);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$OPENED_PAGES\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("OPENED_PAGES", m_opened.toUtf8());
        qputenv("BROWSER", m_browser.toUtf8());

        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());

        // The opener takes the daemon's pages and tells the composition of a browser that failed.
        m_pages = makeGuiServicesProvider([this](const QUrl &url) {
            m_failedAddresses << url;
            m_tray->composition().showBrowserOpenFailed(url);
        });
        QVERIFY2(!m_pages->endpoint().isEmpty(), qPrintable(m_pages->failure()));
        // Every page of the test is let through (it opens more than two a second).
        m_pages->setClock([n = std::chrono::milliseconds(0)]() mutable { return n += 1h; });
        KestrovaXPC::setupGuiServicesProviderEndpoint(m_pages->endpoint());
        // One under a folder too long for a socket: what the tray is told when it could not listen.
        const QString longFolder = m_dir.filePath(QString(120, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(longFolder));
        GUIServicesProvider cannotListen(std::make_shared<ZQCodeSignValidator>(), desktopUrlOpener(),
                                         longFolder);
        QVERIFY(cannotListen.endpoint().isEmpty());
        m_cannotListen = cannotListen.failure();
        QVERIFY(!m_cannotListen.isEmpty());

        // The daemon asks for tenant awareness; the user opens the window from the tray.
        QVERIFY(m_tray->sendEvent(QStringLiteral("remoteUI"),
                                  QStringLiteral("onTenantAwarenessStatusChanged"),
                                  {{QStringLiteral("enabled"), true}},
                                  {{QStringLiteral("shouldStartTenantAwarenessOnLaunch"), true}}));
        QVERIFY(m_tray->waitFor(
            [this] {
                return m_tray->navigator().authWindowAppearance() ==
                       appnav::AuthWindowAppearance::tenantAwareness;
            },
            kLimitMs));
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor(
            [this] {
                return windowController()->isVisible() && home() && home()->signInButton() &&
                       home()->signInButton()->isVisible();
            },
            kLimitMs));
    }

    void cleanupTestCase()
    {
        if (m_tray && windowController())
            windowController()->close();
        m_tray.reset();
        m_pages.reset();
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
    }

    // Neither cause stays for the next row, whatever this one did.
    void cleanup()
    {
        m_tray->composition().setSignInPageUnavailable(QString());
        qputenv("BROWSER", m_browser.toUtf8());
        if (MainErrorView *banner = window()->errorView(); banner && banner->isVisible())
            banner->closeButton()->click();
    }

    void bannerInTheWindowSignInWasPressedOn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Cause>("cause");
        // The user closes the window right after pressing Sign in.
        QTest::addColumn<bool>("closed");
        for (const char *language : {"en", "es", "fr", "it", "de"}) {
            QTest::addRow("page unavailable, %s", language)
                << QString::fromLatin1(language) << Cause::pageUnavailable << false;
            QTest::addRow("browser fails, %s", language)
                << QString::fromLatin1(language) << Cause::browserFails << false;
        }
        QTest::addRow("browser fails, window closed meanwhile, es")
            << QStringLiteral("es") << Cause::browserFails << true;
    }

    void bannerInTheWindowSignInWasPressedOn()
    {
        QFETCH(QString, language);
        QFETCH(Cause, cause);
        QFETCH(bool, closed);
        linguaset::Localizer::shared().setLanguage(language);
        if (cause == Cause::pageUnavailable)
            m_tray->composition().setSignInPageUnavailable(m_cannotListen);
        else
            qputenv("BROWSER", "false");
        m_failedAddresses.clear();
        const qsizetype loginsBefore = logins();
        const qsizetype pagesBefore = openedPages();
        MainErrorView *banner = window()->errorView();
        QVERIFY(banner);
        QVERIFY(!banner->isVisible());

        // Where the user put the window: the press leaves it there.
        QVERIFY(m_tray->waitFor([this] { return !windowController()->isPlacing(); }, kLimitMs));
        QWidget *shown = windowController()->window();
        shown->move(shown->pos() + QPoint(24, 16));
        const QPoint place = shown->pos();
        home()->signInButton()->click();
        if (closed)
            windowController()->close();
        QString title;
        QString description;
        if (cause == Cause::pageUnavailable) {
            title = text(LocalizationKey::signInPageUnavailableTitle);
            description =
                text(LocalizationKey::signInPageUnavailableMsg, {GlobalConstants::appProductName()});
        } else {
            QVERIFY(m_tray->waitFor([this] { return !m_failedAddresses.isEmpty(); }, kLimitMs));
            const QUrl address = m_failedAddresses.constFirst();
            QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
            title = text(LocalizationKey::browserOpenFailedTitle);
            description = text(LocalizationKey::browserOpenFailedMsg, {address.toString(QUrl::FullyEncoded)});
        }
        QVERIFY(m_tray->waitFor([banner] { return banner->isVisible(); }, kLimitMs));
        // The window as it shows the banner, where a folder for the pictures is named.
        const QString shots = qEnvironmentVariable("VIVIREDAVAR_TEST_SHOTS");
        if (!shots.isEmpty())
            windowController()->window()->grab().save(
                shots +
                (cause == Cause::pageUnavailable ? u"/ta-page-unavailable-"_qs : u"/ta-browser-failed-"_qs) +
                language + u".png"_qs);
        QVERIFY(windowController()->isVisible());
        if (!closed)
            QCOMPARE(shown->pos(), place);
        QCOMPARE(banner->notificationType(), NotificationPopupType::error());
        QCOMPARE(banner->descriptionField()->text(), description);
        QCOMPARE(banner->descriptionField()->textFormat(), Qt::PlainText);
        QTRY_COMPARE_WITH_TIMEOUT(cutPart(banner, title), QString(), kLimitMs);
        QVERIFY2(!description.contains(QStringLiteral("socket")), qPrintable(description));
        // Not in the sign-in window, which stays hidden.
        QVERIFY(!m_tray->navigator().authWindowController()->isVisible());
        // The sign-in reached the daemon only where the page could come back.
        QCOMPARE(logins(), loginsBefore + (cause == Cause::pageUnavailable ? 0 : 1));
        QCOMPARE(openedPages(), pagesBefore);

        // The cause gone, the next press starts the sign-in, whose page opens.
        m_tray->composition().setSignInPageUnavailable(QString());
        qputenv("BROWSER", m_browser.toUtf8());
        const qsizetype loginsAfter = logins();
        home()->signInButton()->click();
        QVERIFY(!banner->isVisible());
        QVERIFY(m_tray->waitFor([&] { return logins() == loginsAfter + 1; }, kLimitMs));
        QVERIFY(m_tray->waitFor([&] { return openedPages() == pagesBefore + 1; }, kLimitMs));
        QVERIFY(!banner->isVisible());
        QVERIFY(windowController()->isVisible());
    }

    void failureBannerIsAnAnnouncedAlert_data()
    {
        QTest::addColumn<Window>("where");
        QTest::addColumn<Cause>("cause");
        // The sign-in window's rows last: the tenant-awareness window is not asked for again.
        for (Window where : {Window::tenantAwareness, Window::signIn}) {
            for (Cause cause : {Cause::pageUnavailable, Cause::browserFails}) {
                QTest::addRow("%s, %s", QMetaEnum::fromType<Window>().valueToKey(int(where)),
                              QMetaEnum::fromType<Cause>().valueToKey(int(cause)))
                    << where << cause;
            }
        }
    }

    void failureBannerIsAnAnnouncedAlert()
    {
        QFETCH(Window, where);
        QFETCH(Cause, cause);
        linguaset::Localizer::shared().setLanguage(QStringLiteral("fr"));
        QAccessible::installUpdateHandler(recordAlert);
        QGuiApplicationPrivate::platform_integration->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
        const auto off = qScopeGuard([] {
            QGuiApplicationPrivate::platform_integration->accessibility()->setActive(false);
            QAccessible::installUpdateHandler(nullptr);
            g_alerts.clear();
        });

        QWidget *shown = nullptr;
        QAbstractButton *signIn = nullptr;
        QWidget *banner = nullptr;
        if (where == Window::tenantAwareness) {
            QVERIFY(m_tray->waitFor([this] { return windowController()->isVisible(); }, kLimitMs));
            shown = windowController()->window();
            signIn = home()->signInButton();
            banner = window()->errorView();
        } else {
            if (m_tray->navigator().authWindowAppearance() != appnav::AuthWindowAppearance::signIn) {
                windowController()->close();
                QVERIFY(m_tray->sendEvent(QStringLiteral("remoteUI"),
                                          QStringLiteral("onTenantAwarenessStatusChanged"),
                                          {{QStringLiteral("enabled"), false}},
                                          {{QStringLiteral("shouldStartTenantAwarenessOnLaunch"), false}}));
                QVERIFY2(m_tray->waitFor(
                             [this] {
                                 return m_tray->navigator().authWindowAppearance() ==
                                        appnav::AuthWindowAppearance::signIn;
                             },
                             kLimitMs),
                         "the sign-in window was not asked for");
            }
            shown = m_tray->navigator().authWindowController()->window();
            m_tray->composition().tray()->signInTapped(nullptr);
            QVERIFY2(m_tray->waitFor([shown] { return shown->isVisible(); }, kLimitMs),
                     "the sign-in window did not show");
            signIn = shown->findChild<QAbstractButton *>(QStringLiteral("signInButton"));
            banner = shown->findChild<AuthErrorView *>();
        }
        QVERIFY(signIn && banner);
        QVERIFY2(m_tray->waitFor([signIn] { return signIn->isVisible(); }, kLimitMs), "no Sign in");
        if (banner->isVisible())
            banner->findChild<QAbstractButton *>(QStringLiteral("errorCloseButton"))->click();
        QVERIFY(!banner->isVisible());

        // By keyboard: Tab up to Sign in, Space on it.
        shown->activateWindow();
        QVERIFY2(QTest::qWaitForWindowActive(shown), "the window did not become active");
        for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != signIn; ++tabs)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Tab);
        QVERIFY2(QApplication::focusWidget() == signIn, "Tab does not reach Sign in");
        if (cause == Cause::pageUnavailable)
            m_tray->composition().setSignInPageUnavailable(m_cannotListen);
        else
            qputenv("BROWSER", "false");
        g_alerts.clear();
        QTest::keyClick(signIn, Qt::Key_Space);
        QVERIFY2(m_tray->waitFor([banner] { return banner->isVisible(); }, kLimitMs), "no banner");

        const QString title = cause == Cause::pageUnavailable
                                  ? text(LocalizationKey::signInPageUnavailableTitle)
                                  : text(LocalizationKey::browserOpenFailedTitle);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(banner);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::AlertMessage);
        QCOMPARE(reader->text(QAccessible::Name), title);
        QVERIFY(!reader->text(QAccessible::Description).isEmpty());
        QVERIFY2(g_alerts.contains(banner), "no alert was announced for the banner");
        QCOMPARE(QApplication::focusWidget(), signIn);
        const QList<QAbstractButton *> buttons = banner->findChildren<QAbstractButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QAbstractButton *button : buttons) {
            if (!button->isVisibleTo(banner))
                continue;
            const QString name = QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
            QVERIFY2(std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetter(); }),
                     qPrintable(button->objectName() + u" reads \""_qs + name + u"\""_qs));
        }
        if (where == Window::signIn) {
            const QString close =
                banner->findChild<QAbstractButton *>(QStringLiteral("errorCloseButton"))->accessibleName();
            QCOMPARE(close, text(LocalizationKey::closeButton));
        }
    }
};

QTEST_MAIN(TestTenantAwarenessSignInBanners)
#include "test_tenant_awareness_signin_banners_sim.moc"
