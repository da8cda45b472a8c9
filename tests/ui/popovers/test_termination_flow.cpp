// The termination road without windows: which prompt a kind gets, and what each verdict does.

#include "FakeTerminationLink.h"
#include "services/termination/ServiceTerminationController.h"

#include <QSignalSpy>
#include <QtTest>

using S = ModalViewControllerSubType;
using T = ModalViewControllerType;

// Drives a ServiceTerminationController against a fake link that holds each question, validation
// and uninstallation until the test settles it, so a whole prompt runs synchronously without a
// daemon or a window. A run goes one way: configure() asks for the flow, the link's answer picks
// the sub-kind, confirm() sends a validation, and the verdict then ends the session, asks again,
// reports an error or dismisses the prompt. Tests look at three places for the outcome: the calls
// logged by the link, the signals of the controller, and the quit and sign-out callbacks. The
// data-driven tests pair a _data slot with a slot of the same name, which runs once per row.
Q_DECLARE_METATYPE(ModalViewControllerSubType)
Q_DECLARE_METATYPE(ModalViewControllerType)

namespace {

// One prompt with its fake daemon and a record of what it did. The callbacks capture this, so a
// Road has to stay at the address where it was built; tests create it as a local and never copy or
// move it.
struct Road
{
    // Declared before the controller, which is constructed with a reference to it. Members are
    // destroyed in reverse order, so the controller goes first and the link outlives it.
    FakeTerminationLink link;
    // Stays empty for an accepted uninstallation, which goes through the link and not through
    // these two callbacks.
    QStringList done; // quit / signOut as the road called them
    ServiceTerminationController controller{
        link, {[this] { done << QStringLiteral("quit"); }, [this] { done << QStringLiteral("signOut"); }}};
    // Counts how often the controller reported the prompt as ready to show; one opening should add
    // exactly one.
    int readyCount = 0;

    // Opens the prompt for the kind under the daemon's flow.
    void open(T kind, int flow, std::optional<QString> detail = std::nullopt)
    {
        // configure() only puts the question. The prompt is ready once the link answers, so the
        // two calls must come in this order, and tests that need silence or a late answer call
        // configure() themselves.
        controller.configure(kind, [this] { ++readyCount; });
        link.answer(flow, std::move(detail));
    }
};

} // namespace

// Holds no state between slots: each test that needs a controller builds its own Road, so tests
// can run alone or in a new order.
class TestTerminationFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindAndFlowGiveSubKind_data()
    {
        // Column names and types must match the QFETCH lines exactly, since Qt Test looks columns
        // up by name at run time. Enum columns also rely on the metatype declarations at the top.
        QTest::addColumn<T>("kind");
        QTest::addColumn<int>("flow");
        QTest::addColumn<S>("subType");
        QTest::newRow("quit warning") << T::quit << 0 << S::warningQuit;
        QTest::newRow("quit code") << T::quit << 1 << S::codeConfirmationQuit;
        QTest::newRow("quit admin") << T::quit << 2 << S::adminCodeQuit;
        QTest::newRow("sign-out warning") << T::signOut << 0 << S::warningSignOut;
        QTest::newRow("sign-out code") << T::signOut << 1 << S::codeConfirmationSignOut;
        QTest::newRow("sign-out admin") << T::signOut << 2 << S::adminCodeSignOut;
        QTest::newRow("uninstall warning") << T::uninstall << 0 << S::warningUninstall;
        QTest::newRow("uninstall code") << T::uninstall << 1 << S::codeConfirmationUninstall;
        QTest::newRow("uninstall admin") << T::uninstall << 2 << S::adminCodeUninstall;
        // These last three kinds have a single sub-kind whatever the flow, so the flows 2, 0 and 1
        // are there only to show that the number does not matter.
        QTest::newRow("trusted network") << T::trustedNetworkPopup << 2 << S::trustedNetworkPopup;
        QTest::newRow("troubleshooting") << T::runTroubleshooting << 0 << S::runTroubleshooting;
        QTest::newRow("app info") << T::appInfoView << 1 << S::appInfoView;
    }
    void kindAndFlowGiveSubKind()
    {
        QFETCH(T, kind);
        QFETCH(int, flow);
        QFETCH(S, subType);
        // Checks the pure mapping first, without a controller. For example T::quit with flow 1
        // must give codeConfirmationQuit.
        QCOMPARE(ModalSubTypes::forKind(kind, ServiceTerminationFlow(flow)), std::optional<S>(subType));
        // Only termination sub-kinds go through the controller; for the other three the mapping
        // above is the whole test.
        if (ModalSubTypes::isTermination(subType)) {
            Road road;
            road.open(kind, flow, QStringLiteral("123456"));
            QCOMPARE(road.controller.subType(), subType);
            QCOMPARE(road.readyCount, 1);
            // The mapping must also work backwards: the flow read from the sub-kind is the one
            // that produced it.
            QCOMPARE(ModalSubTypes::flowOf(subType),
                     std::optional<ServiceTerminationFlow>(ServiceTerminationFlow(flow)));
        }
    }

    // Pins the numeric values, not just the names: sign-out is 0 and quit is 1, unlike the
    // quit-first order of the tables here. Reordering the actions fails this test. Kinds that end
    // nothing must give no action.
    void terminationActionPositions()
    {
        QCOMPARE(int(*terminationAction(T::signOut)), 0);
        QCOMPARE(int(*terminationAction(T::quit)), 1);
        QCOMPARE(int(*terminationAction(T::uninstall)), 2);
        QVERIFY(!terminationAction(T::trustedNetworkPopup));
        QVERIFY(!terminationAction(T::runTroubleshooting));
        QVERIFY(!terminationAction(T::appInfoView));
    }

    void groupings()
    {
        int warning = 0, code = 0, admin = 0, quit = 0, signOut = 0, uninstall = 0;
        // Walks the sub-kinds by value, which needs them numbered 0 to 11 without gaps. A
        // thirteenth one would not be visited until this bound is raised.
        for (int i = 0; i < 12; ++i) {
            const S s = S(i);
            warning += ModalSubTypes::isWarning(s);
            code += ModalSubTypes::isCodeConfirmation(s);
            admin += ModalSubTypes::isAdminCode(s);
            quit += ModalSubTypes::isQuit(s);
            signOut += ModalSubTypes::isSignOut(s);
            uninstall += ModalSubTypes::isUninstall(s);
            // Wider than isWarning(): it also holds for the code and admin prompts and for the
            // trusted network popup, leaving out just the two named here.
            QCOMPARE(ModalSubTypes::isModalWarning(s), s != S::runTroubleshooting && s != S::appInfoView);
            // Each prompt is of exactly one operation and one flow.
            if (ModalSubTypes::isTermination(s)) {
                QCOMPARE(int(ModalSubTypes::isQuit(s)) + ModalSubTypes::isSignOut(s) +
                             ModalSubTypes::isUninstall(s),
                         1);
                QCOMPARE(int(ModalSubTypes::isWarning(s)) + ModalSubTypes::isCodeConfirmation(s) +
                             ModalSubTypes::isAdminCode(s),
                         1);
            }
        }
        // Three operations times three flows make nine prompts, so each of the six groups must
        // hold three. The totals catch a sub-kind that a group has lost or wrongly gained, which
        // the per-prompt sums alone could miss.
        QCOMPARE(QList<int>({warning, code, admin, quit, signOut, uninstall}),
                 QList<int>({3, 3, 3, 3, 3, 3}));
    }

    // The answer carries one detail string, and the flow decides its meaning: a confirmation code
    // for flow 1, a waiting time for flow 2.
    void setUpKeepsCodeOrWaitingTime()
    {
        Road code;
        code.open(T::quit, 1, QStringLiteral("482913"));
        QCOMPARE(code.controller.confirmationCode(), QStringLiteral("482913"));
        Road noCode;
        noCode.open(T::quit, 1);
        // Qt treats a null and an empty QString as equal, so this accepts either for a missing
        // code.
        QCOMPARE(noCode.controller.confirmationCode(), QString());
        Road admin;
        admin.open(T::signOut, 2, QStringLiteral("30"));
        QCOMPARE(admin.controller.remainingTimeBeforeNextAttempt(),
                 std::optional<QString>(QStringLiteral("30")));
    }

    // Without the daemon's answer the prompt opens to say so; nothing can be confirmed.
    void noAnswerOffersNoConfirmation_data()
    {
        QTest::addColumn<T>("kind");
        QTest::addColumn<S>("subType");
        QTest::newRow("quit") << T::quit << S::warningQuit;
        QTest::newRow("sign-out") << T::signOut << S::warningSignOut;
        QTest::newRow("uninstall") << T::uninstall << S::warningUninstall;
    }
    void noAnswerOffersNoConfirmation()
    {
        QFETCH(T, kind);
        QFETCH(S, subType);
        Road road;
        // Calls configure() directly because Road::open() would answer the question at once.
        road.controller.configure(kind, [&road] { ++road.readyCount; });
        road.link.noAnswer();
        QCOMPARE(road.readyCount, 1);
        QVERIFY(road.controller.isUnanswered());
        QVERIFY(road.controller.isBlocked());
        // With no flow to go by, the prompt falls back to the plain warning of its kind, so there
        // is still something to show.
        QCOMPARE(road.controller.subType(), subType);
        road.controller.confirm(QString(), QString());
        // confirm() on a blocked prompt must stop before the link; a validation sent here would
        // mean that the block is only cosmetic.
        QVERIFY(road.link.validations.isEmpty());
        QVERIFY(road.done.isEmpty());
        // The next opening asks the daemon afresh.
        road.open(kind, 0);
        // Both flags belong to one opening. If configure() or the new answer left them set, a
        // single silent daemon would block the prompt for good.
        QVERIFY(!road.controller.isUnanswered());
        QVERIFY(!road.controller.isBlocked());
    }

    // A validation without an answer ends nothing; the prompt stays for a retry or Close.
    void validationWithoutAnswerEndsNothing()
    {
        Road road;
        road.open(T::quit, 2, QStringLiteral("0"));
        QSignalSpy unanswered(&road.controller, &ServiceTerminationController::unanswered);
        QSignalSpy refused(&road.controller, &ServiceTerminationController::codeRefused);
        road.controller.confirm(QStringLiteral("12345678"), QString());
        road.link.noVerdict();
        QCOMPARE(unanswered.count(), 1);
        QCOMPARE(refused.count(), 0); // not an "incorrect code"
        // Busy has to be released here, or the retry below would be swallowed as a second confirm.
        QVERIFY(!road.controller.isBusy());
        QVERIFY(road.done.isEmpty());
        road.controller.confirm(QStringLiteral("12345678"), QString());
        // The link drops a validation once it is settled, so the one left is the retry and not the
        // first attempt.
        QCOMPARE(road.link.validations.size(), 1);
    }

    void unknownFlowBlocksThePrompt()
    {
        Road road;
        // Flows 0 to 2 are the known ones. An answer with 7 did arrive, yet it must end like no
        // answer at all: the prompt opens on the plain warning, blocked.
        road.open(T::signOut, 7, QStringLiteral("x"));
        QCOMPARE(road.readyCount, 1);
        QVERIFY(road.controller.isBlocked());
        QCOMPARE(road.controller.subType(), S::warningSignOut);
        road.controller.confirm(QStringLiteral("1"), QString());
        QVERIFY(road.link.validations.isEmpty());
    }

    // The verdict table: result × prompt → what the road does.
    void verdicts_data()
    {
        QTest::addColumn<T>("kind");
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("result");
        // Filled from the link's log after it has been cleared, so the opening question and the
        // validation itself do not appear in a row.
        QTest::addColumn<QStringList>("calls");   // after the validation
        QTest::addColumn<QStringList>("signals"); // what the panel hears
        QTest::addColumn<QStringList>("done");    // quit / signOut
        const QString none = QStringLiteral("<none>");
        Q_UNUSED(none);
        // The text ends in a blank because the label follows the number, and verdicts() confirms
        // with a null QString as label.
        QTest::newRow("warning quit accepted")
            << T::quit << 0 << 0 << QStringList{QStringLiteral("analytics 6 ")} << QStringList{}
            << QStringList{QStringLiteral("quit")};
        QTest::newRow("warning sign-out accepted")
            << T::signOut << 0 << 0 << QStringList{QStringLiteral("analytics 37 ")} << QStringList{}
            << QStringList{QStringLiteral("signOut")};
        QTest::newRow("code quit accepted")
            << T::quit << 1 << 0 << QStringList{QStringLiteral("analytics 6 ")} << QStringList{}
            << QStringList{QStringLiteral("quit")};
        QTest::newRow("admin sign-out accepted")
            << T::signOut << 2 << 0 << QStringList{QStringLiteral("analytics 37 ")} << QStringList{}
            << QStringList{QStringLiteral("signOut")};
        // Acceptance only starts the uninstallation: no analytics entry, no callback, and the
        // controller stays busy until the link reports back.
        QTest::newRow("uninstall accepted")
            << T::uninstall << 0 << 0 << QStringList{QStringLiteral("uninstall")} << QStringList{}
            << QStringList{};
        // A refusal makes the controller ask again, since the old code is spent. The new code must
        // be announced before the refusal; the list comparison is order-sensitive.
        QTest::newRow("code refused")
            << T::quit << 1 << 1 << QStringList{QStringLiteral("ask 1")}
            << QStringList{QStringLiteral("code 999999"), QStringLiteral("refused")} << QStringList{};
        // The same result under the admin flow reports the refusal first and then the new waiting
        // time, the reverse of the code row.
        QTest::newRow("admin refused")
            << T::quit << 2 << 1 << QStringList{QStringLiteral("ask 1")}
            << QStringList{QStringLiteral("refused"), QStringLiteral("wait 999999")} << QStringList{};
        // Result 2 differs from 1 in that no new question goes out, so no waiting time follows the
        // refusal.
        QTest::newRow("admin wrong") << T::quit << 2 << 2 << QStringList{}
                                     << QStringList{QStringLiteral("refused")} << QStringList{};
        // Result 3 only updates the waiting time. The entered code is not reported as refused.
        QTest::newRow("admin throttled") << T::quit << 2 << 3 << QStringList{QStringLiteral("ask 1")}
                                         << QStringList{QStringLiteral("wait 999999")} << QStringList{};
        // Result 4 closes the prompt whatever the flow, with no callback and no analytics; the
        // next row repeats it for the admin flow of another kind.
        QTest::newRow("dismiss warning")
            << T::quit << 0 << 4 << QStringList{} << QStringList{QStringLiteral("dismiss")} << QStringList{};
        QTest::newRow("dismiss admin") << T::uninstall << 2 << 4 << QStringList{}
                                       << QStringList{QStringLiteral("dismiss")} << QStringList{};
        // Outside the table: nothing ends and the panel stops spinning with an error line.
        QTest::newRow("result 2 with a warning")
            << T::quit << 0 << 2 << QStringList{} << QStringList{QStringLiteral("failed")} << QStringList{};
        QTest::newRow("result 2 with a code") << T::signOut << 1 << 2 << QStringList{}
                                              << QStringList{QStringLiteral("failed")} << QStringList{};
        QTest::newRow("result 3 with a code") << T::signOut << 1 << 3 << QStringList{}
                                              << QStringList{QStringLiteral("failed")} << QStringList{};
        QTest::newRow("result 1 with a warning")
            << T::quit << 0 << 1 << QStringList{} << QStringList{QStringLiteral("failed")} << QStringList{};
        QTest::newRow("unknown result 9")
            << T::quit << 2 << 9 << QStringList{} << QStringList{QStringLiteral("failed")} << QStringList{};
        // Guards against a range check that tests only the upper end, or an unchecked cast of the
        // number.
        QTest::newRow("negative result") << T::signOut << 0 << -1 << QStringList{}
                                         << QStringList{QStringLiteral("failed")} << QStringList{};
    }
    void verdicts()
    {
        QFETCH(T, kind);
        QFETCH(int, flow);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, signals);
        QFETCH(QStringList, done);
        Road road;
        // Flow 1 needs a code as detail; for the other flows the string stands for a waiting time
        // or has no use.
        road.open(kind, flow, flow == 1 ? QStringLiteral("123456") : QStringLiteral("0"));
        QStringList heard;
        auto &c = road.controller;
        // Sender and receiver share a thread, so the slots run inside each emit and heard keeps
        // the true order of the signals without an event loop. The connections end with the
        // controller, so rows do not hear each other.
        connect(&c, &ServiceTerminationController::confirmationCodeChanged, this,
                [&heard](const QString &code) { heard << QStringLiteral("code ") + code; });
        connect(&c, &ServiceTerminationController::codeRefused, this,
                [&heard] { heard << QStringLiteral("refused"); });
        connect(&c, &ServiceTerminationController::remainingTimeChanged, this,
                [&heard](const std::optional<QString> &s) {
                    heard << QStringLiteral("wait ") + s.value_or(QString());
                });
        connect(&c, &ServiceTerminationController::failed, this,
                [&heard] { heard << QStringLiteral("failed"); });
        connect(&c, &ServiceTerminationController::dismissRequested, this,
                [&heard] { heard << QStringLiteral("dismiss"); });

        c.confirm(QStringLiteral("123456"), QString());
        QVERIFY(c.isBusy());
        QCOMPARE(road.link.validations.size(), 1);
        // A plain warning still goes to the daemon, without a code; codes go unchanged.
        QCOMPARE(road.link.validations.first().code,
                 flow == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("123456")));
        QCOMPARE(int(road.link.validations.first().flow), flow);
        road.link.calls.clear();
        road.link.verdict(result);
        // A question is pending only if the verdict caused one. It is answered with the same flow
        // and a detail unlike the first, so 999999 in a signal can only come from this second
        // answer.
        if (!road.link.asks.isEmpty())
            road.link.answer(flow, QStringLiteral("999999"));
        QCOMPARE(road.link.calls, calls);
        QCOMPARE(heard, signals);
        QCOMPARE(road.done, done);
        // Accepted quit and sign-out leave the prompt busy until the application acts; so does an
        // uninstallation being carried out. Everything else is ready for another try.
        const bool staysBusy = result == 0;
        // Covers uninstallation too, because the link still holds its completion callback at this
        // point.
        QCOMPARE(c.isBusy(), staysBusy);
    }

    void refusalWithChangedFlowDismisses_data()
    {
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("result");
        QTest::newRow("code refused") << 1 << 1;
        QTest::newRow("admin refused") << 2 << 1;
        QTest::newRow("admin throttled") << 2 << 3;
    }
    // A refusal leads to a new question, and the answer may name another flow than the prompt on
    // screen. With flow 1 shown and 0 answered, the code field no longer fits, so the prompt is
    // dismissed once and nothing is ended.
    void refusalWithChangedFlowDismisses()
    {
        QFETCH(int, flow);
        QFETCH(int, result);
        Road road;
        road.open(T::quit, flow, QStringLiteral("5"));
        QSignalSpy dismissed(&road.controller, &ServiceTerminationController::dismissRequested);
        road.controller.confirm(QStringLiteral("1"), QString());
        road.link.verdict(result);
        road.link.answer(0);
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(road.done.isEmpty());
    }

    void refusedAdminCodeWithoutWaitingTimeGetsOne()
    {
        Road road;
        road.open(T::quit, 2, QStringLiteral("0"));
        QSignalSpy wait(&road.controller, &ServiceTerminationController::remainingTimeChanged);
        road.controller.confirm(QStringLiteral("1"), QString());
        road.link.verdict(1);
        road.link.answer(2, std::nullopt);
        QCOMPARE(wait.count(), 1);
        // An answer without a detail still yields a wait of "1" after a refused admin code, so the
        // panel never receives an empty value here.
        QCOMPARE(wait.first().first().value<std::optional<QString>>(),
                 std::optional<QString>(QStringLiteral("1")));
    }

    void analyticsBeforeActingCarriesTheLabel()
    {
        Road road;
        road.open(T::quit, 0);
        QStringList order;
        road.controller.confirm(QString(), QString()); // the confirm button's title is cleared when busy
        road.link.calls.clear();
        road.link.verdict(0);
        QCOMPARE(road.link.calls, QStringList{QStringLiteral("analytics 6 ")});
        QCOMPARE(road.done, QStringList{QStringLiteral("quit")});
        Road noButton;
        noButton.open(T::signOut, 0);
        noButton.controller.confirm(QString(), std::nullopt);
        noButton.link.calls.clear();
        noButton.link.verdict(0);
        QCOMPARE(noButton.link.calls, QStringList{QStringLiteral("analytics 37 <none>")});
    }

    void secondConfirmWhileBusySendsNothing()
    {
        Road road;
        road.open(T::quit, 1, QStringLiteral("111111"));
        road.controller.confirm(QStringLiteral("111111"), QString());
        road.controller.confirm(QStringLiteral("111111"), QString());
        // The first validation is still unsettled, so a count of 2 would mean that the busy check
        // in confirm() had failed.
        QCOMPARE(road.link.validations.size(), 1);
    }

    // Cancel during a pending validation: the verdict is dropped, whatever it says.
    void cancelDropsThePendingVerdict_data()
    {
        QTest::addColumn<T>("kind");
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("result");
        QTest::newRow("quit accepted") << T::quit << 0 << 0;
        QTest::newRow("sign-out accepted") << T::signOut << 1 << 0;
        QTest::newRow("uninstall accepted") << T::uninstall << 2 << 0;
        QTest::newRow("code refused") << T::quit << 1 << 1;
        QTest::newRow("dismiss") << T::quit << 2 << 4;
    }
    // cancel() cannot recall a validation already sent, so the link still delivers its verdict
    // afterwards. The controller has to recognise it as belonging to a closed prompt; otherwise
    // the first row would quit the application after the user cancelled.
    void cancelDropsThePendingVerdict()
    {
        QFETCH(T, kind);
        QFETCH(int, flow);
        QFETCH(int, result);
        Road road;
        road.open(kind, flow, QStringLiteral("246810"));
        QSignalSpy failed(&road.controller, &ServiceTerminationController::failed);
        QSignalSpy dismissed(&road.controller, &ServiceTerminationController::dismissRequested);
        QSignalSpy refused(&road.controller, &ServiceTerminationController::codeRefused);
        road.controller.confirm(QStringLiteral("246810"), QString());
        road.controller.cancel();
        QCOMPARE(road.controller.confirmationCode(), QString()); // forgotten
        // Empties the log of the opening and the validation, so anything found below was caused by
        // the late verdict.
        road.link.calls.clear();
        road.link.verdict(result);
        QVERIFY(road.done.isEmpty());
        QVERIFY(road.link.calls.isEmpty()); // no analytics, no uninstall, no new question
        // Counts cannot be negative, so a sum of 0 means that each of the three signals stayed
        // silent.
        QCOMPARE(failed.count() + dismissed.count() + refused.count(), 0);
    }

    void reopeningDropsTheEarlierAnswer()
    {
        Road road;
        road.controller.configure(T::quit, [&road] { ++road.readyCount; });
        // Leaves two questions waiting in the link, which answers the oldest first. The first
        // answer below therefore reaches the replaced quit opening and must not make the sign-out
        // prompt ready.
        road.controller.configure(T::signOut, [&road] { ++road.readyCount; });
        road.link.answer(1, QStringLiteral("111111")); // the quit question's late answer
        QCOMPARE(road.readyCount, 0);
        road.link.answer(0);
        QCOMPARE(road.readyCount, 1);
        QCOMPARE(road.controller.subType(), S::warningSignOut);
    }

    void failedUninstallShowsTheErrorAndAllowsARetry()
    {
        Road road;
        road.open(T::uninstall, 0);
        QSignalSpy failed(&road.controller, &ServiceTerminationController::failed);
        road.controller.confirm(QString(), QString());
        road.link.verdict(0);
        // Takes the held completion callback out of the link and runs it with an error text, which
        // the controller must pass on unchanged in failed().
        road.link.uninstalls.takeFirst()(QStringLiteral("The daemon refused"));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().value<std::optional<QString>>(),
                 std::optional<QString>(QStringLiteral("The daemon refused")));
        QVERIFY(!road.controller.isBusy());
        road.controller.confirm(QString(), QString());
        QCOMPARE(road.link.validations.size(), 1); // the retry went out
    }

    // The refusal's follow-up question can go unanswered as well. The controller must then report
    // the silence and leave the busy state, or the panel would wait for an answer that never
    // comes.
    void refetchWithoutAnswerSaysSo()
    {
        Road road;
        road.open(T::quit, 1, QStringLiteral("123456"));
        QSignalSpy unanswered(&road.controller, &ServiceTerminationController::unanswered);
        road.controller.confirm(QStringLiteral("000000"), QString());
        road.link.verdict(1);
        road.link.noAnswer();
        QCOMPARE(unanswered.count(), 1);
        QVERIFY(!road.controller.isBusy());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTerminationFlow)
#include "test_termination_flow.moc"
