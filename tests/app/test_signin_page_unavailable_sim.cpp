// The sign-in page cannot reach the tray (its listener could not be opened): in the tray's real
// composition against the stand-in daemon, the sign-in window's Sign In shows the reason in the
// window's banner and asks the daemon for no sign-in.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QtTest>

class TestSignInPageUnavailable : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase() { m_tray.reset(); }

    void signInShowsTheReason()
    {
        const QString reason =
            QStringLiteral("the socket path /run/user/1000/x/gui-services.sock is 107 bytes "
                           "long, longer than the 106 bytes the system takes");
        m_tray->composition().setSignInPageUnavailable(reason);
        QWidget *window = m_tray->navigator().authWindowController()->window();
        const qsizetype before = m_tray->control().requests(QStringLiteral("login")).size();
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        auto *button = window->findChild<QAbstractButton *>(QStringLiteral("signInButton"));
        QVERIFY(button && button->isVisible());
        button->click();
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        auto *banner = window->findChild<AuthErrorView *>();
        QVERIFY(banner);
        QVERIFY(m_tray->waitFor([banner] { return banner->isVisible(); }));
        QVERIFY2(banner->description().endsWith(reason), qPrintable(banner->description()));
        QCOMPARE(m_tray->control().requests(QStringLiteral("login")).size(), before);
    }
};

QTEST_MAIN(TestSignInPageUnavailable)
#include "test_signin_page_unavailable_sim.moc"
