// The longest banner texts in the tray application's real composition (this process) against the
// stand-in daemon: the daemon ends a signed-in session with the reason whose message is the
// longest (4, the device removed), with the panel open, in one of the five languages a run; the
// panel's banner and the sign-in window's banner each grow with their text, so no line of it is
// cut.

#include "SimHarness.h"
#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"
#include "ui/signin/SignInWindowContent.h"
#include "ui/tray/MenuService.h"

#include <QLabel>
#include <QScrollArea>
#include <QtTest>

namespace {

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The first shown text of the banner that is cut: shorter than its lines need at its width, or
// reaching out of the banner, or out of what the window shows of it.
QString cutText(QWidget *banner, QWidget *shownArea)
{
    for (QLabel *label : banner->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(banner) || label->text().isEmpty())
            continue;
        const QRect inBanner(label->mapTo(banner, QPoint(0, 0)), label->size());
        const QRect inShown(label->mapTo(shownArea, QPoint(0, 0)), label->size());
        const QString where = label->objectName() + QStringLiteral(" at ") + rectText(inBanner) +
                              QStringLiteral(" in a banner of ") + rectText(banner->rect()) +
                              QStringLiteral(": ") + label->text();
        if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            return QStringLiteral("its lines need %1 points: ").arg(label->heightForWidth(label->width())) +
                   where;
        if (!banner->rect().contains(inBanner))
            return QStringLiteral("out of the banner: ") + where;
        if (!shownArea->rect().contains(inShown))
            return QStringLiteral("out of the window's shown area ") + rectText(shownArea->rect()) +
                   QStringLiteral(": ") + where;
    }
    return {};
}

} // namespace

class TestLongBannersWithSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    AuthWelcomeController *signInContent() const
    {
        auto *content = dynamic_cast<appnav::SignInWindowContent *>(
            m_tray->navigator().authWindowController()->contentViewController());
        return content ? content->screen() : nullptr;
    }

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

    void sessionEndBannerGrows_data()
    {
        // One language a run (CTest runs each): the first session the application sees ends.
        QTest::addColumn<QString>("language");
        const QString language = qEnvironmentVariable("VIVIREDAVAR_TEST_LANGUAGE", QStringLiteral("de"));
        QTest::newRow(qPrintable(language)) << language;
    }

    void sessionEndBannerGrows()
    {
        QFETCH(QString, language);
        SimTray &tray = *m_tray;
        linguaset::Localizer::shared().setLanguage(language);
        QVERIFY(tray.signIn());
        tray.composition().tray()->openStatusBarWindow();
        QVERIFY(tray.waitFor([] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));

        QVERIFY(tray.call(QStringLiteral("control.endSession"), {{QStringLiteral("reason"), 4}}));
        const QString title = linguaset::Localizer::shared().text(
            int(LocalizationKey::sdpSessionTimeoutNetworkDeviceDeletedErrorTitle));
        QAUIErrorView *banners = panel()->loggedOutController()->errorView();
        const auto reasonBanner = [&]() -> QAUINotificationView * {
            for (QAUINotificationView *banner : banners->notificationViews()) {
                if (banner->titleLabel()->text() == title)
                    return banner;
            }
            return nullptr;
        };
        QVERIFY(tray.waitFor([&] { return reasonBanner() && panel()->window()->isVisible(); }));
        QVERIFY(tray.waitFor([&] { return tray.settled(); }));
        QVERIFY(QTest::qWaitForWindowExposed(panel()->window()));
        QAUINotificationView *banner = reasonBanner();
        QVERIFY(!banner->descriptionLabel()->isHidden());
        QWidget *shown = panel()->panelWindow()->scrollArea()->viewport();
        QTRY_COMPARE(cutText(banner, shown), QString());

        // The sign-in window shows the same reason.
        tray.navigator().openAuthWindow(false);
        appnav::FullUIBaseWindowController *signIn = tray.navigator().authWindowController();
        QVERIFY(tray.waitFor([&] { return signIn->isVisible() && signInContent(); }));
        QVERIFY(QTest::qWaitForWindowExposed(signIn->window()));
        AuthErrorView *windowBanner = signInContent()->errorView();
        QVERIFY(tray.waitFor([&] { return windowBanner->isVisible() && windowBanner->title() == title; }));
        QTRY_COMPARE(cutText(windowBanner, signIn->window()), QString());
        signIn->close();
        panel()->close();
    }
};

QTEST_MAIN(TestLongBannersWithSim)
#include "test_long_banners_sim.moc"
