// The sign-in window's own banners, in the tray's real composition against the stand-in daemon, in
// each language:
// - the sign-in page cannot reach the tray (its listener could not be opened): Sign In shows what
//   the user can do, in the user's language, keeps the technical reason for the log, and asks the
//   daemon for no sign-in;
// - the browser could not be opened: the address to open by hand, in the user's language.
// Both fit the window: no line of them is cut. A browser that fails once the window is closed
// brings it back.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

namespace {

const QString kReason = QStringLiteral("the socket path /run/user/1000/x/gui-services.sock is 107 bytes "
                                       "long, longer than the 106 bytes the system takes");

QString text(int key, const QStringList &args = {})
{
    return linguaset::Localizer::shared().text(key, args);
}

// Every label of the banner shows its whole text at the banner's width.
QString cutLabel(AuthErrorView *banner)
{
    for (QLabel *label : banner->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const int needed =
            label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (needed > label->height() ||
            label->mapTo(banner, QPoint(0, label->height())).y() > banner->height())
            return label->text();
    }
    return {};
}

} // namespace

class TestSignInPageUnavailable : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    QWidget *signInWindow() const { return m_tray->navigator().authWindowController()->window(); }
    AuthErrorView *banner() const { return signInWindow()->findChild<AuthErrorView *>(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
    }

    void banners_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "de", "fr", "es", "it"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    void banners()
    {
        QFETCH(QString, language);
        linguaset::Localizer::shared().setLanguage(language);

        // The sign-in page cannot reach the tray.
        m_tray->composition().setSignInPageUnavailable(kReason);
        QWidget *window = signInWindow();
        const qsizetype before = m_tray->control().requests(QStringLiteral("login")).size();
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        auto *button = window->findChild<QAbstractButton *>(QStringLiteral("signInButton"));
        QVERIFY(button && button->isVisible());
        button->click();
        QVERIFY(banner());
        QVERIFY(m_tray->waitFor([this] { return banner()->isVisible(); }));
        QCOMPARE(banner()->title(), text(LocalizationKey::signInPageUnavailableTitle));
        QCOMPARE(banner()->description(),
                 text(LocalizationKey::signInPageUnavailableMsg, {GlobalConstants::appProductName()}));
        QVERIFY2(!banner()->description().contains(QStringLiteral("socket")),
                 qPrintable(banner()->description()));
        QTRY_COMPARE(cutLabel(banner()), QString());
        QCOMPARE(m_tray->control().requests(QStringLiteral("login")).size(), before);
        // The window as it shows each banner, where a folder for the pictures is named.
        const QString shots = qEnvironmentVariable("VIVIREDAVAR_TEST_SHOTS");
        if (!shots.isEmpty())
            window->grab().save(shots + u"/signin-page-unavailable-"_qs + language + u".png"_qs);

        // The browser could not be opened.
        const QUrl address(QStringLiteral("https://login.example.com/authorize?client=tray&state=2f9c"));
        m_tray->composition().showBrowserOpenFailed(address);
        QTRY_COMPARE(banner()->title(), text(LocalizationKey::browserOpenFailedTitle));
        QCOMPARE(banner()->description(),
                 text(LocalizationKey::browserOpenFailedMsg, {address.toString(QUrl::FullyEncoded)}));
        QVERIFY(banner()->isVisible());
        QTRY_COMPARE(cutLabel(banner()), QString());
        if (!shots.isEmpty())
            window->grab().save(shots + u"/signin-browser-failed-"_qs + language + u".png"_qs);

        m_tray->composition().setSignInPageUnavailable(QString());
        m_tray->navigator().closeAuthWindow();
        QVERIFY(m_tray->waitFor([window] { return !window->isVisible(); }));
    }

    // The browser fails after the user closed the window: it comes back with the address.
    void browserFailureBringsTheClosedWindowBack()
    {
        linguaset::Localizer::shared().setLanguage(QStringLiteral("fr"));
        QWidget *window = signInWindow();
        QVERIFY(!window->isVisible());
        const QUrl address(QStringLiteral("https://login.example.com/authorize?client=tray&state=7d1e"));
        m_tray->composition().showBrowserOpenFailed(address);
        QVERIFY(m_tray->waitFor([this, window] { return window->isVisible() && banner()->isVisible(); }));
        QCOMPARE(banner()->title(), text(LocalizationKey::browserOpenFailedTitle));
        QCOMPARE(banner()->description(),
                 text(LocalizationKey::browserOpenFailedMsg, {address.toString(QUrl::FullyEncoded)}));
        m_tray->navigator().closeAuthWindow();
        QVERIFY(m_tray->waitFor([window] { return !window->isVisible(); }));
    }
};

QTEST_MAIN(TestSignInPageUnavailable)
#include "test_signin_page_unavailable_sim.moc"
