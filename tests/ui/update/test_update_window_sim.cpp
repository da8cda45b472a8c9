// The update window against the stand-in daemon's update offer: the question, the download with
// its progress, the verified package and the install request the daemon receives.

#include "sim/SimLink.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/updateservice/UpdateService.h"
#include "shared/Scheduler.h"
#include "ui/update/AutoUpdateViewController.h"
#include "ui/update/UpdateConfirmView.h"
#include "ui/update/UpdateProgressIndicator.h"
#include "ui/update/UpdateProgressView.h"
#include "ui/update/UpdateTitledView.h"
#include "ui/update/UpdateWindowActions.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace daemonlink;

namespace {

// The window's actions straight over the update service, as the application router passes them.
class ServiceActions : public UpdateWindowActions
{
public:
    // Keeps only a reference, so the service must outlive this object.
    explicit ServiceActions(UpdateService &service) : m_service(service) {}
    // hasRouter() is not overridden here, so the base class's answer applies. The clicks below
    // have to reach the service, which the window does not do when there is no router.
    AutoUpdateState autoUpdateState() const override { return m_service.currentState(); }
    void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &delegate) override
    {
        m_service.setUpdaterDelegate(delegate);
    }
    QString latestAppVersion() const override
    {
        // The version comes from the daemon's configuration, not from the service, and is empty
        // while the configuration names none.
        return KestrovaXPC::appConfig().latestAppVersion.value_or(QString());
    }
    // No update notification is raised in this test, so there is nothing to reset.
    void resetNotifiedOnUpdate() override {}
    void requestUpdateApproval() override { m_service.requestUpdateApproval(); }
    void grantUpdateApproval() override { m_service.grantUpdateApproval(); }
    void startImmediatelyUpdate() override { m_service.startImmediatelyUpdate(); }
    void stopUpdate(bool deleteDownload) override { m_service.stopUpdate(deleteDownload); }
    void resetUpdateFromErrorStateIfNeeded() override { m_service.resetFromErrorStateIfNeeded(); }

private:
    UpdateService &m_service;
};

} // namespace

class TestUpdateWindowSim : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // The client gets a pointer to this notification center. As a member it outlives the SimLink
    // made inside the test.
    NotificationCenter m_center;

private Q_SLOTS:
    void offerDownloadVerifyInstall()
    {
        // Where the package goes, as the daemon's configuration names it.
        const QString destination = m_environment.path(QStringLiteral("update/OrvelQuadeVyse.zip"));
        SimLink sim(
            [&destination](QJsonObject &scenario) {
                // The configuration can stand in the state before sign-in and in the one after it,
                // so both get the same destination.
                for (const QString &section : {QStringLiteral("state"), QStringLiteral("signedInState")}) {
                    QJsonObject state = scenario.value(section).toObject();
                    // Without this check toObject() would give an empty object for a missing
                    // configuration, and the section would gain one holding nothing but the
                    // destination.
                    if (!state.contains(QLatin1String("appConfig")))
                        continue;
                    QJsonObject config = state.value(QLatin1String("appConfig")).toObject();
                    config.insert(QStringLiteral("updateDestination"), destination);
                    // QJsonObject values are copies, so the changed configuration goes back into
                    // its section and the section back into the scenario; otherwise the edit would
                    // be lost.
                    state.insert(QStringLiteral("appConfig"), config);
                    scenario.insert(section, state);
                }
            },
            [this](DaemonClientOptions &options) { options.notificationCenter = &m_center; });
        QVERIFY(sim.connect());
        // The configuration may arrive after connect() has returned. The version is dereferenced
        // further down, so it must be there first.
        QTRY_VERIFY(KestrovaXPC::appConfig().latestAppVersion.has_value());

        // The stand-in daemon serves its package over plain http on the loopback interface.
        UpdateServiceEnvironment environment;
        environment.downloaderOptions.linkPolicy.allowHttpOnLoopback = true;
        UpdateService service(environment);
        ServiceActions actions(service);
        // Declared after the service and the actions, so it is destroyed before them.
        AutoUpdateViewController window(actions, linguaset::Localizer::shared(), Scheduler::main());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.visibleView(), window.updateView());
        QVERIFY(window.updateView()->updateMessageField()->text().contains(
            *KestrovaXPC::appConfig().latestAppVersion));

        // Install: the package is downloaded with progress and checked.
        window.updateView()->installButton()->click();
        // Looked for ahead of the long wait, because the confirm view takes this one's place once
        // the package is ready.
        QTRY_COMPARE(window.visibleView(), window.updateProgressView());
        // Download and check together may need longer than the five seconds QTRY macros wait by
        // default.
        QTRY_VERIFY_WITH_TIMEOUT(window.currentState() == AutoUpdateState::readyToInstallUpdate, 20000);
        QTRY_COMPARE(window.visibleView(), window.updateConfirmView());
        QTRY_COMPARE(window.updateProgressView()->progressIndicator()->value(), 100.0);
        QTRY_VERIFY(window.updateConfirmView()->confirmButton()->isVisibleTo(window.updateConfirmView()));
        // The file at this path also shows that the destination written into the scenario reached
        // the updater.
        QVERIFY(QFileInfo(destination).isFile());

        // Restart: the daemon is asked to install it.
        RawClient &control = sim.control();
        window.updateConfirmView()->confirmButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!control.requests(QStringLiteral("prepareToInstallAppAutoUpdate")).isEmpty(),
                                 10000);
        // The state may already have moved from started to installed by the time it is polled, so
        // either one passes; both keep the confirm view.
        QTRY_VERIFY(window.currentState() == AutoUpdateState::updateStarted ||
                    window.currentState() == AutoUpdateState::updateInstalled);
        QCOMPARE(window.visibleView(), window.updateConfirmView());

        window.hide();
    }
};

QTEST_MAIN(TestUpdateWindowSim)
#include "test_update_window_sim.moc"
