// The modal window in the tray application's real composition (this process) against the
// stand-in daemon (kestrovad-sim --control): a late quit answer never takes over the prompt that
// replaced it, and a daemon that does not answer (stopped, or a reply that never comes) is said
// in the window instead of a silent click, without ending anything.

#include "SimHarness.h"
#include "SimTray.h"

#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/termination/ModalViewControllerSubType.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "states/MainThreadQueue.h"
#include "ui/kit/banners/NotificationPopupType.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/popovers/ModalViewController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverAppInfoView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverSpinner.h"
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"
#include "ui/popovers/PopoverWarningView.h"
#include "ui/popovers/SignOutWindowController.h"
#include "ui/router/AppNavigatorUI.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <atomic>

using namespace std::chrono_literals;
using T = appnav::ModalViewControllerType;
using S = ModalViewControllerSubType;

namespace {

// The link's time-out, short for the test.
constexpr auto kLinkTimeout = 1500ms;

// How the modal window looked each time it was shown, and how often its size changed after.
class ShowRecorder : public QObject
{
public:
    struct Shown
    {
        QString title;
        QSize size;
        bool busy = false;
    };

    ShowRecorder(QWidget *window, const ModalViewController *host) : m_window(window), m_host(host)
    {
        m_window->installEventFilter(this);
    }
    ~ShowRecorder() override { m_window->removeEventFilter(this); }

    QList<Shown> shows;
    int resizesAfterShow = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            shows << Shown{m_window->windowTitle(), m_window->size(), m_host->isAwaitingAnswer()};
        else if (watched == m_window && event->type() == QEvent::Resize && !shows.isEmpty())
            ++resizesAfterShow;
        return false;
    }

private:
    QWidget *m_window;
    const ModalViewController *m_host;
};

} // namespace

class TestPopoversSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    SignOutWindowController *window() const
    {
        return dynamic_cast<SignOutWindowController *>(m_tray->navigator().qaUISignOutController());
    }
    ModalViewController *host() const { return window()->modalViewController(); }
    bool waitFor(const std::function<bool()> &condition) { return m_tray->waitFor(condition); }
    int termRequests() const
    {
        return int(m_tray->control().requests(QStringLiteral("shouldServiceTerminate")).size());
    }
    // Every reply the daemon sent before now has reached the main thread (a ping's answer comes
    // after them on the same link and the same queue).
    bool linkDrained()
    {
        auto done = std::make_shared<bool>(false);
        KestrovaXPC::pingDaemon([done](bool) { postToMainThread([done] { *done = true; }); });
        return waitFor([done] { return *done; });
    }
    // Quit from the menus, with the daemon's answer held back until released: the window shows
    // at once that the answer is awaited (busy, Cancel at hand); the user cancels.
    bool quitWithHeldAnswerCancelled()
    {
        const int before = termRequests();
        if (!m_tray->call(QStringLiteral("control.holdReply"),
                          {{QStringLiteral("method"), QStringLiteral("shouldServiceTerminate")}}))
            return false;
        m_tray->navigator().openModalWindow(T::quit);
        if (!waitFor([&] { return termRequests() == before + 1 && window()->isModalWindowVisible(); }))
            return false;
        PopoverWarningView *panel = host()->popoverWarningView();
        if (!host()->isAwaitingAnswer() || !panel->isVisible() || !panel->isLoading() ||
            !panel->spinner()->isAnimating() || panel->confirmButton()->isEnabled() ||
            !panel->cancelButton()->isEnabled())
            return false;
        panel->cancelButton()->click();
        return !window()->isModalWindowVisible();
    }
    // The daemon's termination policy for quit (action 1).
    bool setQuitPolicy(int flow, int freeAttempts = 2)
    {
        return m_tray->call(QStringLiteral("control.termination"),
                            {{QStringLiteral("action"), 1},
                             {QStringLiteral("flow"), flow},
                             {QStringLiteral("adminCode"), QStringLiteral("424242")},
                             {QStringLiteral("freeAttempts"), freeAttempts},
                             {QStringLiteral("lockoutSeconds"), 30}});
    }
    QStringList sentCodes()
    {
        QStringList codes;
        const QJsonArray requests = m_tray->control().requests(QStringLiteral("validateServiceTermination"));
        for (const QJsonValue &request : requests)
            codes << request.toObject().value(u"params"_qs).toObject().value(u"confirmation"_qs).toString();
        return codes;
    }
    bool releaseAnswer()
    {
        return m_tray->call(QStringLiteral("control.releaseReplies"),
                            {{QStringLiteral("method"), QStringLiteral("shouldServiceTerminate")}}) &&
               linkDrained();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        const QString socket = m_tray->sim().socketPath();
        daemonlink::DaemonLinkHub::shared().setOptionsFactory([socket](int) {
            daemonlink::DaemonClientOptions options;
            options.socketPath = socket;
            options.defaultTimeout = kLinkTimeout;
            return options;
        });
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        QVERIFY(window());
    }

    void cleanup()
    {
        if (window())
            window()->hideModalWindow();
        // (A stopped daemon would keep the control request waiting for its whole time-out.)
        if (m_tray->model().isDaemonReachable())
            setQuitPolicy(0);
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        daemonlink::DaemonLinkHub::shared().setOptionsFactory({});
    }

    // The daemon answers at once: the window shows once, at the panel the policy asks for, with
    // its title and size, and neither changes after.
    void promptAnswerOpensTheFinalPanel_data()
    {
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("subType");
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<int>("delayMs");
        QTest::addRow("warning") << 0 << int(S::warningQuit) << int(LocalizationKey::popoverWarningQuitTitle)
                                 << 0;
        QTest::addRow("code shown by the daemon")
            << 1 << int(S::codeConfirmationQuit) << int(LocalizationKey::popoverConfirmationQuitTitle) << 0;
        QTest::addRow("administrator's code")
            << 2 << int(S::adminCodeQuit) << int(LocalizationKey::popoverConfirmationQuitTitle) << 0;
        QTest::addRow("code shown by the daemon, answered at 0.3 s")
            << 1 << int(S::codeConfirmationQuit) << int(LocalizationKey::popoverConfirmationQuitTitle) << 300;
    }
    void promptAnswerOpensTheFinalPanel()
    {
        QFETCH(int, flow);
        QFETCH(int, subType);
        QFETCH(int, titleKey);
        QFETCH(int, delayMs);
        QVERIFY(setQuitPolicy(flow));
        if (delayMs > 0)
            QVERIFY(m_tray->call(QStringLiteral("control.delayReply"),
                                 {{QStringLiteral("method"), QStringLiteral("shouldServiceTerminate")},
                                  {QStringLiteral("delayMs"), delayMs}}));
        const ModalViewController *modal = host(); // makes the window on first use
        ShowRecorder recorder(window()->window(), modal);
        m_tray->navigator().openModalWindow(T::quit);
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible(); }));
        QVERIFY(linkDrained());
        QCOMPARE(int(host()->controllerType()), subType);
        QVERIFY(!host()->isAwaitingAnswer());
        const QString title = linguaset::Localizer::shared().text(titleKey);
        QCOMPARE(host()->promptTitle(), title);

        QCOMPARE(recorder.shows.size(), 1);
        QCOMPARE(recorder.shows.first().title, title);
        QVERIFY(!recorder.shows.first().busy);
        QCOMPARE(recorder.shows.first().size, window()->window()->size());
        QCOMPARE(recorder.resizesAfterShow, 0);
        QVERIFY(!host()->popoverWarningView()->isLoading());
    }

    // The answer held past the grace: the window shows the quit warning busy, then the panel the
    // answer asks for takes its place, at its own size, grown downward from the busy window's top
    // edge: nothing the user aimed at moves up under the pointer.
    void lateAnswerShowsTheBusyPanelFirst()
    {
        QVERIFY(setQuitPolicy(1));
        const ModalViewController *modal = host(); // makes the window on first use
        ShowRecorder recorder(window()->window(), modal);
        QVERIFY(m_tray->call(QStringLiteral("control.holdReply"),
                             {{QStringLiteral("method"), QStringLiteral("shouldServiceTerminate")}}));
        m_tray->navigator().openModalWindow(T::quit);
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible(); }));
        const linguaset::Localizer &localizer = linguaset::Localizer::shared();
        QCOMPARE(recorder.shows.size(), 1);
        QVERIFY(recorder.shows.first().busy);
        QCOMPARE(recorder.shows.first().title, localizer.text(LocalizationKey::popoverWarningQuitTitle));
        QVERIFY(host()->popoverWarningView()->isLoading());
        const QSize busySize = window()->window()->size();
        const QRect busy = window()->window()->geometry();
        const NSButtonWithHandCursor *busyCancel = host()->popoverWarningView()->cancelButton();
        const QPoint busyCancelAt = busyCancel->mapToGlobal(QPoint(0, 0));

        QVERIFY(releaseAnswer());
        QVERIFY(waitFor([&] { return !host()->isAwaitingAnswer(); }));
        QCOMPARE(host()->controllerType(), S::codeConfirmationQuit);
        QVERIFY(host()->popoverConfirmationCodeView()->isVisible());
        QCOMPARE(window()->window()->windowTitle(),
                 localizer.text(LocalizationKey::popoverConfirmationQuitTitle));
        QVERIFY(window()->window()->size() != busySize);
        QCOMPARE(recorder.shows.size(), 1);
        const QRect final = window()->window()->geometry();
        QCOMPARE(final.top(), busy.top());
        QCOMPARE(final.center().x(), busy.center().x());
        QVERIFY(final.height() > busy.height());
        // Where Cancel was, no entry field took its place; the new Cancel is lower, not higher.
        PopoverConfirmationCodeView *panel = host()->popoverConfirmationCodeView();
        const QRect field(panel->enterCodeField()->mapToGlobal(QPoint(0, 0)),
                          panel->enterCodeField()->size());
        QVERIFY(!field.intersects(QRect(busyCancelAt, busyCancel->size())));
        QVERIFY(panel->cancelButton()->mapToGlobal(QPoint(0, 0)).y() > busyCancelAt.y());
    }

    // Quit pending, the app-info panel opened: the late answer leaves the panel as it is.
    void lateQuitAnswerLeavesAppInfo()
    {
        QVERIFY(quitWithHeldAnswerCancelled());
        window()->openModalWindow(T::appInfoView); // the settings' "check for updates"
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible(); }));
        QCOMPARE(host()->controllerType(), S::appInfoView);
        const QSize size = window()->window()->size();

        QVERIFY(releaseAnswer());
        QCOMPARE(host()->controllerType(), S::appInfoView);
        QVERIFY(host()->popoverAppInfoView()->isVisible());
        QVERIFY(!host()->popoverWarningView()->isVisible());
        QCOMPARE(window()->window()->size(), size);
        host()->popoverAppInfoView()->okButton()->click();
        QVERIFY(!window()->isModalWindowVisible());
        QVERIFY(!m_tray->quitRequested());
    }

    // Quit pending, the trusted-network prompt opened: after the late answer Connect still calls
    // the prompt's handler.
    void lateQuitAnswerLeavesTrustedNetworkPrompt()
    {
        QVERIFY(quitWithHeldAnswerCancelled());
        std::optional<appnav::ModalUserResponse> answer;
        m_tray->navigator().openTrustedNetworkPopup([&answer](appnav::ModalUserResponse r) { answer = r; });
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible(); }));
        QCOMPARE(host()->controllerType(), S::trustedNetworkPopup);

        QVERIFY(releaseAnswer());
        QCOMPARE(host()->controllerType(), S::trustedNetworkPopup);
        QVERIFY(host()->popoverTrustedNetworkPopupView()->isVisible());
        host()->popoverTrustedNetworkPopupView()->connectButton()->click();
        QCOMPARE(answer, std::optional(appnav::ModalUserResponse::confirmed));
        QVERIFY(!window()->isModalWindowVisible());
        QVERIFY(!m_tray->quitRequested());
    }

    // The same kind asked again while its first answer is pending: only the latest request's
    // answer shows, once.
    void answerOfAReplacedQuitIsDropped()
    {
        QVERIFY(quitWithHeldAnswerCancelled());
        m_tray->navigator().openModalWindow(T::signOut);
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible() && !host()->isAwaitingAnswer(); }));
        QCOMPARE(host()->controllerType(), S::warningSignOut);
        QVERIFY(releaseAnswer());
        QCOMPARE(host()->controllerType(), S::warningSignOut);
    }

    // A refused code leaves an empty field: the next code is typed afresh, not appended, in the
    // shown-code and the administrator-code prompts; during the lockout nothing is sent.
    void refusedCodeIsClearedAndLockoutSendsNothing_data()
    {
        QTest::addColumn<int>("flow");
        QTest::addRow("code shown by the daemon") << 1;
        QTest::addRow("administrator's code") << 2;
    }
    void refusedCodeIsClearedAndLockoutSendsNothing()
    {
        QFETCH(int, flow);
        QVERIFY(setQuitPolicy(flow));
        const QStringList before = sentCodes();
        m_tray->navigator().openModalWindow(T::quit);
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible() && !host()->isAwaitingAnswer(); }));
        PopoverCodeView *panel = flow == 1
                                     ? static_cast<PopoverCodeView *>(host()->popoverConfirmationCodeView())
                                     : static_cast<PopoverCodeView *>(host()->popoverAdminCodeView());
        QVERIFY(panel->isVisible());
        QLineEdit *field = panel->enterCodeField();

        QTest::keyClicks(field, QStringLiteral("1111"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitFor([&] { return panel->isErrorShown() && !panel->isLoading(); }));
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, QStringLiteral("2222"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitFor([&] { return sentCodes().size() == before.size() + 2; }));
        QCOMPARE(sentCodes().mid(before.size()), (QStringList{u"1111"_qs, u"2222"_qs}));
        if (flow == 1) {
            QVERIFY(waitFor([&] { return panel->isErrorShown() && !panel->isLoading(); }));
            QCOMPARE(field->text(), QString());
            return;
        }
        // The second refusal starts the lockout: typing and Return send nothing while it runs.
        auto *admin = host()->popoverAdminCodeView();
        QVERIFY(waitFor([&] { return admin->alertButton()->isVisible(); }));
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, QStringLiteral("4242"));
        QTest::keyClick(field, Qt::Key_Return);
        admin->quitButton()->click();
        QVERIFY(linkDrained());
        QCOMPARE(sentCodes().size(), before.size() + 2);
        QCOMPARE(field->text(), QStringLiteral("4242"));
        QVERIFY(!m_tray->quitRequested());
    }

    // Quit, Sign Out, Uninstall and Connect with a daemon that does not answer (a reply that
    // never comes, or the daemon stopped): each says so within the link's time-out, nothing ends.
    // The stopped rows come last (the daemon stays stopped).
    void daemonNotAnswering_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("stopped");
        for (const bool stopped : {false, true}) {
            for (const char *control : {"quit", "signOut", "uninstall", "connect"}) {
                QTest::addRow("%s, %s", control, stopped ? "daemon stopped" : "reply hung")
                    << QString::fromLatin1(control) << stopped;
            }
        }
    }
    void daemonNotAnswering()
    {
        QFETCH(QString, control);
        QFETCH(bool, stopped);
        const bool connect = control == u"connect";
        if (stopped) {
            if (m_tray->model().isDaemonReachable())
                m_tray->sim().stop();
            QVERIFY(waitFor([&] { return !m_tray->model().isDaemonReachable(); }));
        } else {
            if (connect) {
                QVERIFY(m_tray->sendEvent(
                    QStringLiteral("vpnStatusUpdates"), QStringLiteral("onDisconnectedFromVPN"),
                    {{QStringLiteral("intentional"), true}, {QStringLiteral("triggeredByUser"), true}},
                    {{QStringLiteral("connectionState"), 0}, {QStringLiteral("isConnectedToVPN"), false}}));
                QVERIFY(waitFor(
                    [&] { return m_tray->model().connectionState() == XQVPNConnectionState::disconnected; }));
            }
            QVERIFY(m_tray->call(
                QStringLiteral("control.dropReply"),
                {{QStringLiteral("method"),
                  connect ? QStringLiteral("manualConnect") : QStringLiteral("shouldServiceTerminate")}}));
        }
        QHash<QString, qsizetype> sentBefore;
        if (!stopped) {
            for (const char *method : {"validateServiceTermination", "logout", "uninstallAgent"})
                sentBefore.insert(QString::fromLatin1(method),
                                  m_tray->control().requests(QString::fromLatin1(method)).size());
        }
        QElapsedTimer clicked;
        clicked.start();
        const auto inTime = [&] {
            // Within the link's time-out (after the router's 0.5 s for the modal window).
            return clicked.elapsed() < (kLinkTimeout + 500ms + 1500ms).count();
        };
        const linguaset::Localizer &localizer = linguaset::Localizer::shared();

        if (connect) {
            auto *home = dynamic_cast<::MainSubController *>(m_tray->navigator().mainSubController());
            QVERIFY(home);
            home->banners().hideErrorView();
            QVERIFY(!home->bannerState());
            home->connectTap(QVariant::fromValue<QObject *>(nullptr)); // as the quick-access window's Connect
            // (While the link retries, the home tab also shows its "starting" banner now and then.)
            QVERIFY(waitFor([&] {
                return home->bannerState() &&
                       home->bannerState()->type == NotificationPopupType::daemonConnectionFailed();
            }));
            QVERIFY2(inTime(), qPrintable(QString::number(clicked.elapsed())));
            QCOMPARE(home->bannerState()->description,
                     localizer.text(LocalizationKey::daemonConnectionFailedSubtitle));
            if (!stopped) {
                // The stand-in still acted on the request whose reply it dropped: back to disconnected.
                QVERIFY(m_tray->sendEvent(
                    QStringLiteral("vpnStatusUpdates"), QStringLiteral("onDisconnectedFromVPN"),
                    {{QStringLiteral("intentional"), true}, {QStringLiteral("triggeredByUser"), true}},
                    {{QStringLiteral("connectionState"), 0}, {QStringLiteral("isConnectedToVPN"), false}}));
                QVERIFY(waitFor(
                    [&] { return m_tray->model().connectionState() == XQVPNConnectionState::disconnected; }));
            }
            return;
        }

        const T kind = control == u"quit" ? T::quit : control == u"signOut" ? T::signOut : T::uninstall;
        const S shown = kind == T::quit      ? S::warningQuit
                        : kind == T::signOut ? S::warningSignOut
                                             : S::warningUninstall;
        m_tray->navigator().openModalWindow(kind);
        QVERIFY(waitFor([&] { return window()->isModalWindowVisible(); }));
        PopoverWarningView *panel = host()->popoverWarningView();
        if (!stopped) {
            // Soon (after the router's 0.5 s and the half second the answer may take unseen),
            // the prompt shows that the answer is awaited. (Without a link the request fails at
            // once, and the prompt opens saying so.)
            QVERIFY2(clicked.elapsed() < 2000, qPrintable(QString::number(clicked.elapsed())));
            QVERIFY(host()->isAwaitingAnswer());
            QVERIFY(panel->isVisible() && panel->isLoading() && panel->spinner()->isAnimating());
            QVERIFY(panel->cancelButton()->isVisible() && panel->cancelButton()->isEnabled());
        }
        QVERIFY(waitFor([&] { return !host()->isAwaitingAnswer(); }));
        QVERIFY2(inTime(), qPrintable(QString::number(clicked.elapsed())));
        QCOMPARE(host()->controllerType(), shown);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->warningTitleField()->text(),
                 localizer.text(LocalizationKey::daemonConnectionFailedTitle));
        QCOMPARE(panel->warningDescriptionField()->text(),
                 localizer.text(LocalizationKey::daemonRequestNotAnsweredSubtitle));
        QVERIFY(!panel->confirmButton()->isVisible());
        QCOMPARE(panel->cancelButton()->text(), localizer.text(LocalizationKey::closeButton));
        panel->cancelButton()->click();
        QVERIFY(!window()->isModalWindowVisible());
        QVERIFY(!m_tray->quitRequested());
        if (!stopped) {
            QVERIFY(m_tray->model().isLoggedIn());
            for (const char *method : {"validateServiceTermination", "logout", "uninstallAgent"}) {
                QVERIFY2(m_tray->control().requests(QString::fromLatin1(method)).size() ==
                             sentBefore.value(QString::fromLatin1(method)),
                         method);
            }
        }
    }

    // Every quick retry of the link failed: the home banner says the service could not be reached
    // and what to do, without the prompts' "wait a moment and try again" (the retries did).
    void homeBannerAfterTheRetriesFailed()
    {
        auto *home = dynamic_cast<::MainSubController *>(m_tray->navigator().mainSubController());
        QVERIFY(home);
        // A retry episode of its own: the daemon back, then gone again.
        if (!m_tray->model().isDaemonReachable())
            QVERIFY(m_tray->sim().start());
        QVERIFY(waitFor([&] { return m_tray->model().isDaemonReachable(); }));
        std::atomic<int> failed = 0; // posted on the link's thread
        NotificationCenter &center = NotificationCenter::defaultCenter();
        const NotificationCenter::Token token = center.addObserver(
            QString(daemonConnectionFailed), this, [&failed](const QVariantMap &) { ++failed; });
        home->banners().hideErrorView();
        m_tray->sim().stop();
        const bool shown = waitFor([&] {
            return failed > 0 && home->bannerState() &&
                   home->bannerState()->type == NotificationPopupType::daemonConnectionFailed();
        });
        center.removeObserver(token);
        QVERIFY(shown);
        QCOMPARE(home->bannerState()->title, std::optional(u"Agent service unavailable"_qs));
        QCOMPARE(home->bannerState()->description,
                 u"The agent service could not be reached. Please restart the app or your computer."_qs);
    }
};

QTEST_MAIN(TestPopoversSim)
#include "test_popovers_sim.moc"
