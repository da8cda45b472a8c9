// The update window over a fake update service and router: the view of each state, the
// progress, the taps and the approval while the window is open.

#include "support/FakeScheduler.h"

#include "platform/localization/Localizer.h"
#include "services/updateservice/UpdateServiceDelegate.h"
#include "shared/LocalizationKey.h"
#include "ui/update/AutoUpdateViewController.h"
#include "ui/update/UpdateConfirmView.h"
#include "ui/update/UpdateProgressIndicator.h"
#include "ui/update/UpdateProgressView.h"
#include "ui/update/UpdateTitledView.h"
#include "ui/update/UpdateWindowActions.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <thread>

using Page = UpdateStatePresentation::Page;
using S = AutoUpdateState;

namespace {

// One localizer serves the whole process, so a language set in one test would carry into the next;
// cleanup() puts it back to English.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

// Stands in for the update service and the router behind the window. Commands are recorded in
// order as short words, so one list comparison checks which calls were made, in what order and
// that no others came between. The plain getters and setUpdaterDelegate leave no trace in the
// list.
struct FakeUpdate : UpdateWindowActions
{
    AutoUpdateState state = AutoUpdateState::confirmUpdate;
    // Held weakly, so the fake does not keep the delegate alive. Tests that call lock() and use
    // the result at once rely on their window still existing.
    std::weak_ptr<UpdateServiceDelegate> delegate;
    QString version = QStringLiteral("4.3.0");
    bool router = true;
    QStringList calls;

    AutoUpdateState autoUpdateState() const override { return state; }
    void setUpdaterDelegate(const std::shared_ptr<UpdateServiceDelegate> &d) override { delegate = d; }
    QString latestAppVersion() const override { return version; }
    void resetNotifiedOnUpdate() override { calls << QStringLiteral("resetNotified"); }
    bool hasRouter() const override { return router; }
    void requestUpdateApproval() override { calls << QStringLiteral("request"); }
    void grantUpdateApproval() override { calls << QStringLiteral("grant"); }
    void startImmediatelyUpdate() override { calls << QStringLiteral("start"); }
    void stopUpdate(bool deleteDownload) override
    {
        // The flag is folded into the recorded word, so a comparison of the list also checks
        // whether the download was to be deleted.
        calls << (deleteDownload ? QStringLiteral("stop+delete") : QStringLiteral("stop"));
    }
    void resetUpdateFromErrorStateIfNeeded() override { calls << QStringLiteral("reset"); }

    // Plays the service changing state. The state is stored before the delegate is told, so a
    // delegate that reads autoUpdateState() back gets the new value. With no living delegate only
    // the stored state changes.
    void report(AutoUpdateState next)
    {
        state = next;
        if (auto d = delegate.lock())
            d->didChangeUpdateState(next);
    }
};

// A window over its own fakes. Members are destroyed in reverse order, so the window goes first,
// while the scheduler and the update fake it was built over still exist. Keep the window declared
// last.
struct Window
{
    FakeScheduler scheduler;
    FakeUpdate update;
    std::unique_ptr<AutoUpdateViewController> window;
    explicit Window(AutoUpdateState state = AutoUpdateState::confirmUpdate)
    {
        // Set before the window is built, so the window already finds the requested state when it
        // first asks.
        update.state = state;
        window = std::make_unique<AutoUpdateViewController>(update, text(), scheduler);
        // Runs what building the window has queued, so tests start from a settled window.
        scheduler.runDue();
    }
};

} // namespace

// QFETCH and addColumn carry these enums through QVariant, which needs them declared as metatypes
// at global scope, ahead of the test class that uses them.
Q_DECLARE_METATYPE(AutoUpdateState)
Q_DECLARE_METATYPE(Page)

class TestUpdateWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row as well as after each plain test.
    void cleanup() { text().setLanguage(QStringLiteral("en")); }

    void viewOfEachState_data()
    {
        QTest::addColumn<AutoUpdateState>("state");
        QTest::addColumn<Page>("page");
        QTest::addColumn<bool>("confirmShown");
        // Expected left edge of the Cancel button: 116 when the confirm button is shown beside it,
        // 26 when Cancel stands alone. Rows for the other pages carry 0, which is not checked.
        QTest::addColumn<int>("cancelLeft");
        // The localization key as an int. Rows with -1 belong to pages without this title; the
        // test returns for them before it looks the key up.
        QTest::addColumn<int>("titleKey");
        QTest::newRow("confirmUpdate") << S::confirmUpdate << Page::question << false << 0 << -1;
        QTest::newRow("immediatelyUpdate") << S::immediatelyUpdate << Page::progress << false << 0 << -1;
        QTest::newRow("silentUpdate") << S::silentUpdate << Page::progress << false << 0 << -1;
        QTest::newRow("downloadUpdate") << S::downloadUpdate << Page::progress << false << 0 << -1;
        QTest::newRow("readyToInstallUpdate") << S::readyToInstallUpdate << Page::confirm << true << 116
                                              << int(LocalizationKey::autoUpdateReadyToInstallTitle);
        QTest::newRow("updateStarted") << S::updateStarted << Page::confirm << true << 116
                                       << int(LocalizationKey::autoUpdateReadyToInstallTitle);
        QTest::newRow("updateInstalled") << S::updateInstalled << Page::confirm << true << 116
                                         << int(LocalizationKey::autoUpdateReadyToInstallTitle);
        QTest::newRow("failedToDownloadUpdate") << S::failedToDownloadUpdate << Page::confirm << false << 26
                                                << int(LocalizationKey::autoUpdateDownloadFailedTitle);
        QTest::newRow("failedToVerifyUpdate") << S::failedToVerifyUpdate << Page::confirm << false << 26
                                              << int(LocalizationKey::autoUpdateVerificationFailedTitle);
    }
    // The window opens on confirmUpdate and is then moved by a report, so each row checks the
    // change of view rather than the view picked at construction. The state's page is checked on
    // its own first, then the window against that page.
    void viewOfEachState()
    {
        QFETCH(AutoUpdateState, state);
        QFETCH(Page, page);
        QFETCH(bool, confirmShown);
        QFETCH(int, cancelLeft);
        QFETCH(int, titleKey);
        QCOMPARE(UpdateStatePresentation::forState(state).page, page);

        Window w;
        w.update.report(state);
        w.scheduler.runDue();
        QCOMPARE(w.window->currentState(), state);
        // The three views have different classes, so each branch is cast to QWidget * to give the
        // conditional one type.
        QWidget *expected = page == Page::question   ? static_cast<QWidget *>(w.window->updateView())
                            : page == Page::progress ? static_cast<QWidget *>(w.window->updateProgressView())
                                                     : static_cast<QWidget *>(w.window->updateConfirmView());
        QCOMPARE(w.window->visibleView(), expected);
        if (page != Page::confirm)
            return;
        UpdateConfirmView *confirm = w.window->updateConfirmView();
        // This window is never shown, so isVisible() would be false for each child. isVisibleTo()
        // asks whether the button would appear if the confirm view did.
        QCOMPARE(confirm->confirmButton()->isVisibleTo(confirm), confirmShown);
        QVERIFY(confirm->cancelButton()->isVisibleTo(confirm));
        QCOMPARE(confirm->cancelLeftConstraint(), cancelLeft);
        // The button stands where the form places it.
        confirm->layout()->setGeometry(QRect(0, 0, 400, 200));
        // cancelLeftConstraint() only reports a number. Laying the view out by hand at 400 by 200
        // shows that the layout really applies it: x is 116 for readyToInstallUpdate and 26 for
        // failedToDownloadUpdate.
        QCOMPARE(confirm->cancelButton()->x(), cancelLeft);
        QCOMPARE(confirm->viewTitleField()->text(), text().text(titleKey));
        // Updates started or installed still ask for a restart.
        if (confirmShown) {
            // Drops the calls recorded while the window was built and moved, so the list holds
            // only what the click causes: approval is granted first, then the update starts.
            w.update.calls.clear();
            confirm->confirmButton()->click();
            QCOMPARE(w.update.calls, (QStringList{QStringLiteral("grant"), QStringLiteral("start")}));
        }
    }

    // The version in the question comes from latestAppVersion() of the fake. Install on this page
    // records only a start, without the grant that the confirm button sends before it.
    void questionNamesTheOffer()
    {
        Window w;
        QCOMPARE(w.window->updateView()->updateMessageField()->text(),
                 text().text(LocalizationKey::autoUpdateWishToUpdatePopupText,
                             {QStringLiteral("Orvel Quade Vyse"), QStringLiteral("4.3.0")}));
        QCOMPARE(w.window->updateView()->installButton()->text(),
                 text().text(LocalizationKey::installButtonTitle));
        w.update.calls.clear();
        w.window->updateView()->installButton()->click();
        QCOMPARE(w.update.calls, QStringList{QStringLiteral("start")});
    }

    // Fractions become percentages held within 0 to 100: 0.425 shows as 42.5, -0.3 as 0 and 7.0 as
    // 100.
    void progress_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("shown");
        QTest::newRow("0.425") << 0.425 << 42.5;
        QTest::newRow("done") << 1.0 << 100.0;
        QTest::newRow("below zero") << -0.3 << 0.0;
        QTest::newRow("above one") << 7.0 << 100.0;
        // NaN compares false with every number, so a clamp made of plain less-than and
        // greater-than tests could let it through. It has to show as 0.
        QTest::newRow("not a number") << std::nan("") << 0.0;
    }
    void progress()
    {
        QFETCH(double, fraction);
        QFETCH(double, shown);
        Window w(S::downloadUpdate);
        w.update.delegate.lock()->didChangeDownloadProgress(fraction);
        w.scheduler.runDue();
        QCOMPARE(w.window->updateProgressView()->progressIndicator()->value(), shown);
    }

    void reportsFromAnotherThreadArriveOnTheWindowsThread()
    {
        Window w;
        // The strong reference is taken on the test's thread and copied into the worker, so the
        // delegate lives at least until both reports are made.
        auto delegate = w.update.delegate.lock();
        std::thread worker([delegate] {
            delegate->didChangeUpdateState(S::downloadUpdate);
            delegate->didChangeDownloadProgress(0.5);
        });
        // Both reports are finished before the first check, so what remains to wait for is their
        // delivery, which happens while the QTRY macros process events.
        worker.join();
        // The worker calls the delegate directly and the fake's own state stays confirmUpdate, so
        // this value can only come from the report.
        QTRY_COMPARE(w.window->currentState(), S::downloadUpdate);
        // The whole lambda call is evaluated again on each try, so work queued by a report that
        // arrives late is still run. A fraction of 0.5 ends as 50.0.
        QTRY_VERIFY([&] {
            w.scheduler.runDue();
            return w.window->updateProgressView()->progressIndicator()->value() == 50.0;
        }());
    }

    void approvalWhileOpen()
    {
        FakeScheduler scheduler;
        FakeUpdate update;
        auto window = std::make_unique<AutoUpdateViewController>(update, text(), scheduler);
        // Approval is requested by construction alone, before the window is shown.
        QCOMPARE(update.calls, QStringList{QStringLiteral("request")});
        window->show();
        QCOMPARE(update.calls.last(), QStringLiteral("reset"));
        update.calls.clear();
        // Cancel from the progress view: stop without deleting, close, approval back.
        update.report(S::downloadUpdate);
        scheduler.runDue();
        window->updateProgressView()->cancelButton()->click();
        // The list was cleared after show(), so the leading request is a second one, made once the
        // download state was reported. Cancel then adds the stop, the grant and the notification
        // reset in that order.
        QCOMPARE(update.calls, (QStringList{QStringLiteral("request"), QStringLiteral("stop"),
                                            QStringLiteral("grant"), QStringLiteral("resetNotified")}));
        QVERIFY(!window->isVisible());
    }

    void tryAgainAfterFailureDeletesFirst()
    {
        Window w(S::failedToDownloadUpdate);
        w.update.calls.clear();
        // Leaves progress behind on purpose: 0.8 would show as 80, so the 0.0 checked at the end
        // proves that trying again clears it.
        w.update.delegate.lock()->didChangeDownloadProgress(0.8);
        w.window->onTryAgainTap();
        w.scheduler.runDue();
        // The old download is deleted before the new start, so a retry does not begin over a
        // failed package.
        QCOMPARE(w.update.calls, (QStringList{QStringLiteral("stop+delete"), QStringLiteral("grant"),
                                              QStringLiteral("start")}));
        QCOMPARE(w.window->updateProgressView()->progressIndicator()->value(), 0.0);
    }

    void withoutRouterOnlyTheViewsFollow()
    {
        FakeScheduler scheduler;
        FakeUpdate update;
        // Has to be set before the window is built, because construction already requests
        // approval. The Window helper builds at once, so the parts are put together by hand here.
        update.router = false;
        AutoUpdateViewController window(update, text(), scheduler);
        window.show();
        update.report(S::readyToInstallUpdate);
        scheduler.runDue();
        window.updateConfirmView()->confirmButton()->click();
        // The list is never cleared in this test, so it covers construction, showing, the state
        // change and the click: without a router none of them sends a command. The delegate is
        // still registered, which is why the view follows the report.
        QVERIFY(update.calls.isEmpty());
        QCOMPARE(window.visibleView(), window.updateConfirmView());
    }

    void languageChange()
    {
        Window w(S::failedToVerifyUpdate);
        // Read in English, before the switch, for the comparison at the end. The expected button
        // and title texts below are looked up after it, so they are in the new language.
        const QString failureTitle = w.window->updateConfirmView()->viewTitleField()->text();
        text().setLanguage(QStringLiteral("de"));
        w.scheduler.runDue();
        UpdateProgressView *progress = w.window->updateProgressView();
        QCOMPARE(progress->cancelButton()->text(), text().text(LocalizationKey::cancelButtonTitle));
        QCOMPARE(progress->downloadingUpdateTitle()->text(),
                 text().text(LocalizationKey::downloadingUpdateTitle));
        QCOMPARE(w.window->updateConfirmView()->cancelButton()->text(),
                 text().text(LocalizationKey::cancelButtonTitle));
        // The failure texts keep the language they were first read in.
        QCOMPARE(w.window->updateConfirmView()->viewTitleField()->text(), failureTitle);
    }

    // Each form of the window; saved as PNGs when VIVIREDAVAR_GRAB_DIR names a folder.
    void looks()
    {
        // Empty when the variable is not set. The windows are still drawn and measured then; only
        // the saving is skipped.
        const QString folder = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
        const QList<std::pair<QString, AutoUpdateState>> forms{
            {QStringLiteral("question"), S::confirmUpdate},
            {QStringLiteral("progress"), S::downloadUpdate},
            {QStringLiteral("ready"), S::readyToInstallUpdate},
            {QStringLiteral("download-failed"), S::failedToDownloadUpdate},
            {QStringLiteral("verification-failed"), S::failedToVerifyUpdate},
        };
        for (const auto &[name, state] : forms) {
            Window w(state);
            w.update.delegate.lock()->didChangeDownloadProgress(0.425);
            w.scheduler.runDue();
            const QImage image = w.window->grab().toImage();
            // The grabbed image is measured in device pixels and the window in logical ones: at a
            // ratio of 2, a window of 400 by 200 gives an image of 800 by 400.
            QCOMPARE(image.size(), w.window->size() * image.devicePixelRatio());
            // QImage::save does not create folders, so the named folder must already exist or the
            // test fails here.
            if (!folder.isEmpty())
                QVERIFY(image.save(
                    QDir(folder).filePath(QStringLiteral("update-window-") + name + QStringLiteral(".png"))));
        }
    }

    void lateFillAfterTheViewIsGone()
    {
        FakeScheduler scheduler;
        // Created without a parent, so the test alone decides when it dies: after its work is
        // queued and before the scheduler runs it.
        auto *view = new UpdateConfirmView(text(), scheduler);
        view->configureView(S::readyToInstallUpdate);
        // The state is readable at once, without waiting for the scheduler.
        QCOMPARE(view->state(), S::readyToInstallUpdate);
        delete view;
        scheduler.runDue(); // logs and does nothing
    }
};

QTEST_MAIN(TestUpdateWindow)
#include "test_update_window.moc"
