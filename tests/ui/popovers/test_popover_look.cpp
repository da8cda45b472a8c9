// What the popovers paint, grabbed offscreen (run at scale 1 and at QT_SCALE_FACTOR=2): every
// text fits its control, nothing overlaps, the corners are round. With VIVIREDAVAR_GRAB_DIR set
// the grabs are saved there as popover-<state>@<scale>x.png.

#include "FakeTerminationLink.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "services/termination/ServiceTerminationController.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/buttons/PopoverState.h"
#include "ui/kit/buttons/TooltipPopover.h"
#include "ui/popovers/ModalViewController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"
#include "ui/popovers/PopoverWarningView.h"
#include "ui/popovers/SignOutWindowController.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using T = ModalViewControllerType;

namespace {

// Each value is one finished picture, reached by a case in Stage::draw and listed as a row in
// look_data. A new value needs both: without the row it is never tested, and without the case draw
// falls through to the window with nothing opened in it.
enum class Look {
    warningQuit,
    warningSignOut,
    warningUninstall,
    warningBusy,
    warningError,
    codeEmpty,
    codeFilled,
    codeWrong,
    adminCountdown,
    adminReady,
    adminBusy,
    blocked,
    trustedNetwork,
    textPopover,
};

// One complete set of fakes, controller and window, built afresh for each row so no panel state
// leaks into the next. Member order matters: flow is built on link, and window on flow, localizer
// and scheduler, so these must be constructed before it and destroyed after it.
struct Stage
{
    FakeTerminationLink link;
    FakeScheduler scheduler;
    linguaset::Localizer localizer;
    ServiceTerminationController flow{link, {}};
    SignOutWindowController window{flow, localizer, scheduler};
    std::unique_ptr<TooltipPopover> tooltip;
    QWidget anchor;

    ModalViewController *host() { return window.modalViewController(); }
    // Opens the window first and only then lets the link reply, so the answer arrives at a window
    // already open for that kind. In the calls below f picks the panel: 0 the warning, 1 the
    // confirmation code, 2 the administrator code, and 9 the blocked look. The detail carries the
    // code to show for 1 and the seconds to wait for 2, as text.
    void open(T kind, int f, std::optional<QString> detail = std::nullopt)
    {
        window.openModalWindow(kind);
        link.answer(f, std::move(detail));
    }

    // The widget that shows the look.
    QWidget *draw(Look look)
    {
        switch (look) {
        case Look::warningQuit:
            open(T::quit, 0);
            break;
        case Look::warningSignOut:
            open(T::signOut, 0);
            break;
        case Look::warningUninstall:
            open(T::uninstall, 0);
            break;
        // Confirming without a verdict from the link leaves the panel waiting, which is the state
        // to grab.
        case Look::warningBusy:
            open(T::signOut, 0);
            host()->popoverWarningView()->confirmTap();
            break;
        // The failure comes after a verdict of 0: only then is the uninstall started and its
        // callback queued on the link. The message is long so that the error line has to prove it
        // fits.
        case Look::warningError:
            open(T::uninstall, 0);
            host()->popoverWarningView()->confirmTap();
            link.verdict(0);
            // takeFirst needs a non-empty list, so the verdict above must already have queued the
            // callback. Calling it with a text reports a failed uninstall.
            link.uninstalls.takeFirst()(
                QStringLiteral("The agent could not be removed: a system component refused."));
            break;
        case Look::codeEmpty:
            open(T::quit, 1, QStringLiteral("482913"));
            break;
        case Look::codeFilled:
            open(T::quit, 1, QStringLiteral("482913"));
            QTest::keyClicks(host()->popoverConfirmationCodeView()->enterCodeField(),
                             QStringLiteral("482913"));
            break;
        // The typed code differs from the shown one in its last digit. The rejection itself is
        // scripted by verdict(1), and the second answer then brings a new code, 730165, so the
        // grab shows the error together with the replaced code.
        case Look::codeWrong:
            open(T::signOut, 1, QStringLiteral("482913"));
            QTest::keyClicks(host()->popoverConfirmationCodeView()->enterCodeField(),
                             QStringLiteral("482910"));
            host()->popoverConfirmationCodeView()->quitTap();
            link.verdict(1);
            link.answer(1, QStringLiteral("730165"));
            break;
        // The first answer has a wait of 0, so the panel accepts a code at all; a wait there would
        // make quitTap do nothing. After the rejection the second answer starts a count from 30.
        // The fake clock is not advanced, so the picture does not depend on the test's speed.
        case Look::adminCountdown:
            open(T::uninstall, 2, QStringLiteral("0"));
            QTest::keyClicks(host()->popoverAdminCodeView()->enterCodeField(), QStringLiteral("1111"));
            host()->popoverAdminCodeView()->quitTap();
            link.verdict(1);
            link.answer(2, QStringLiteral("30"));
            break;
        case Look::adminReady:
            open(T::quit, 2, QStringLiteral("0"));
            QTest::keyClicks(host()->popoverAdminCodeView()->enterCodeField(), QStringLiteral("73914608"));
            break;
        case Look::adminBusy:
            open(T::signOut, 2, QStringLiteral("0"));
            QTest::keyClicks(host()->popoverAdminCodeView()->enterCodeField(), QStringLiteral("73914608"));
            host()->popoverAdminCodeView()->quitTap();
            break;
        case Look::blocked:
            open(T::quit, 9);
            break;
        case Look::trustedNetwork:
            window.openTrustedNetworkPopup({});
            break;
        // This popover is a window of its own and not part of the modal window, hence the early
        // return. Stage owns it, which keeps the returned pointer valid while the test inspects
        // it.
        case Look::textPopover:
            tooltip = std::make_unique<TooltipPopover>();
            tooltip->setText(PopoverStates::text(PopoverState::alwaysOn), Qt::AlignLeft);
            tooltip->setContentWidth(PopoverStates::size(PopoverState::alwaysOn).width());
            tooltip->showBelow(&anchor);
            return tooltip.get();
        }
        return window.window();
    }
};

} // namespace

// Makes Look usable as a test table column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Look)

class TestPopoverLook : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // The row names also become the file names of the saved grabs, so they must stay unique and
    // fit for a file name.
    void look_data()
    {
        QTest::addColumn<Look>("look");
        QTest::newRow("warning-quit") << Look::warningQuit;
        QTest::newRow("warning-signout") << Look::warningSignOut;
        QTest::newRow("warning-uninstall") << Look::warningUninstall;
        QTest::newRow("warning-busy") << Look::warningBusy;
        QTest::newRow("warning-error") << Look::warningError;
        QTest::newRow("code-empty") << Look::codeEmpty;
        QTest::newRow("code-filled") << Look::codeFilled;
        QTest::newRow("code-wrong") << Look::codeWrong;
        QTest::newRow("admin-countdown") << Look::adminCountdown;
        QTest::newRow("admin-ready") << Look::adminReady;
        QTest::newRow("admin-busy") << Look::adminBusy;
        QTest::newRow("unknown-flow") << Look::blocked;
        QTest::newRow("trusted-network") << Look::trustedNetwork;
        QTest::newRow("text-popover") << Look::textPopover;
    }
    void look()
    {
        QFETCH(Look, look);
        Stage stage;
        QWidget *shown = stage.draw(look);
        QVERIFY(shown->isVisible());
        const QPixmap pixmap = shown->grab();
        const QImage image = pixmap.toImage();
        // Saving comes before the pixel and layout checks, so a look that fails them still leaves
        // its picture behind. An unset or empty variable writes nothing.
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            const QString name = QStringLiteral("popover-%1@%2x.png")
                                     .arg(QString::fromUtf8(QTest::currentDataTag()))
                                     .arg(qRound(image.devicePixelRatio()));
            image.save(QDir(dir).filePath(name));
        }
        // Round corners: the outermost corner pixel is see-through.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);

        // Every visible text fits its control; buttons keep their titles on one line.
        const QList<QWidget *> widgets = shown->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Visibility is judged relative to the grabbed widget, so children of a hidden panel
            // are skipped as well.
            if (!widget->isVisibleTo(shown))
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                if (label->text().isEmpty())
                    continue;
                // A wrapped label can only run out of height, a single-line one only out of width.
                // One pixel of rounding is allowed: a text 33 high passes in a label of 32, one of
                // 34 does not.
                if (label->wordWrap())
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height() + 1,
                             qPrintable(label->objectName()));
                else
                    QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                             qPrintable(label->objectName()));
            }
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                // The title needs 16 pixels to spare, so one 40 wide needs a button of at least
                // 56. A busy button has an empty title and passes with 16.
                const int advance = button->fontMetrics().horizontalAdvance(button->text());
                QVERIFY2(advance + 16 <= button->width(),
                         qPrintable(button->objectName() + QLatin1Char(' ') + button->text()));
                // A button without a title, such as a busy one or an icon, must still have a name
                // for screen readers.
                QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(),
                         qPrintable(button->objectName()));
            }
        }
        // Visible controls of one row never overlap.
        QList<QWidget *> controls;
        for (QWidget *widget : widgets) {
            if (widget->isVisibleTo(shown) &&
                (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)))
                controls << widget;
        }
        // Compares each pair once. Positions are mapped to the grabbed widget because the controls
        // may have different parents. Touching edges are fine: a control covering x 0 to 9 does
        // not intersect one that starts at 10.
        for (int i = 0; i < controls.size(); ++i) {
            for (int j = i + 1; j < controls.size(); ++j) {
                const QRect a(controls[i]->mapTo(shown, QPoint()), controls[i]->size());
                const QRect b(controls[j]->mapTo(shown, QPoint()), controls[j]->size());
                QVERIFY2(!a.intersects(b),
                         qPrintable(controls[i]->objectName() + u" / "_qs + controls[j]->objectName()));
            }
        }
    }
};

QTEST_MAIN(TestPopoverLook)
#include "test_popover_look.moc"
