// The web gateway's daemon events in the tray's real composition against the stand-in daemon:
// a failed check of its components opens the build's installation guide through the router (or
// logs that the build names none), and a change of its status reaches the main home tab before
// the tenant-awareness one. Built twice: beside an install manifest that names a guide, and
// without one (WEB_GATEWAY_GUIDE unset).

#include "sim/SimTray.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "app/TrayComposition.h"
#include "services/authserviceui/AuthServiceUI.h"
#include "shared/GlobalConstants.h"

#include <QDesktopServices>
#include <QtTest>

class TestWebGatewaySim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<SimTray> m_tray;
    QList<QUrl> m_opened;

public Q_SLOTS:
    // The desktop's URL opener.
    void openUrl(const QUrl &url) { m_opened << url; }

private Q_SLOTS:
    void initTestCase()
    {
        m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs);
        QDesktopServices::setUrlHandler(u"http"_qs, this, "openUrl");
        QDesktopServices::setUrlHandler(u"https"_qs, this, "openUrl");
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        QDesktopServices::unsetUrlHandler(u"http"_qs);
        QDesktopServices::unsetUrlHandler(u"https"_qs);
    }

    // A second later the error screen, then the guide of the build's install manifest.
    void failedCheckOpensTheGuide()
    {
#ifdef WEB_GATEWAY_GUIDE
        const QUrl guide(QStringLiteral(WEB_GATEWAY_GUIDE));
        QCOMPARE(GlobalConstants::installGuideAddress(), guide.toString());
#else
        QCOMPARE(GlobalConstants::installGuideAddress(), QString());
#endif
        m_log->mark();
        m_opened.clear();
        QVERIFY(m_tray->sendEvent(u"login"_qs, u"onSwgConfigVerificationFailed"_qs));
        QVERIFY(m_tray->waitFor([this] {
            return m_tray->composition().authService()->authentificationEntityState().kind() ==
                   AuthentificationEntityState::Case::swgCheckFailed;
        }));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QVERIFY(m_log->contains(u"AuthServiceUI: SWG components verification failed"_qs));
#ifdef WEB_GATEWAY_GUIDE
        QCOMPARE(m_opened, QList<QUrl>{guide});
        QVERIFY(!m_log->contains(u"AuthServiceUI: How to install SWG URL is missed"_qs));
#else
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_log->contains(u"AuthServiceUI: How to install SWG URL is missed"_qs));
#endif
    }

    // The menus, then the main home tab, then the tenant-awareness one.
    void statusChangeReachesBothHomeTabsInOrder()
    {
        m_log->mark();
        QVERIFY(m_tray->sendEvent(u"login"_qs, u"onSWGStatusChanged"_qs));
        QVERIFY(m_tray->waitFor([this] {
            return m_log->contains(u"TenantAwarenessHomeSubController: SWG Status Updated"_qs) &&
                   m_tray->settled();
        }));
        const QList<int> at = m_log->positions({u"AuthServiceUI: SWG status updated"_qs,
                                                u"MainSubController: SWG State Updated"_qs,
                                                u"TenantAwarenessHomeSubController: SWG Status Updated"_qs});
        QVERIFY2(at.at(0) >= 0 && at.at(0) < at.at(1) && at.at(1) < at.at(2),
                 qPrintable(m_log->lines().join(u'\n')));
    }
};

QTEST_MAIN(TestWebGatewaySim)
#include "test_web_gateway_sim.moc"
