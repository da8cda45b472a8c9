/*
 * Checks the kit's switch, page dots, wrapped label, focus ring, cell geometry and reset button
 * against fixed numbers or, for the label, against a plain QLabel. Animations are not waited for:
 * a test fetches the running one from the control and moves its time to the middle or the end.
 * Small recorders take the place of the switch delegate and the reset actions and keep what they
 * were told, in order. Colours are read from the layer style where only the setting matters, and
 * from rendered pixels where the painting does.
 */
#include "PointerEvents.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/ButtonWithTextAndImageOffsetCell.h"
#include "ui/kit/controls/CustomPopUpButtonCell.h"
#include "ui/kit/controls/NSCenteredTextFieldCell.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/controls/NSSwitchThumbView.h"
#include "ui/kit/controls/SwitchControl.h"
#include "ui/kit/controls/WrappedTextLabel.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ResetButtonView.h"

#include <QAccessible>
#include <QDir>
#include <QHBoxLayout>
#include <QMutex>
#include <QThreadPool>
#include <QtTest>

namespace {

// Tests add their own action entries to the same list, so one comparison covers both what was sent
// and in which order. The entry is written from the control's value at the time of the call, which
// shows whether the value had already changed.
class SwitchRecorder : public QObject, public NSSwitchDelegate
{
    Q_OBJECT
public:
    void switchDidChange(NSSwitchCustom *control) override
    {
        events.append(control->on() ? QStringLiteral("delegate:on") : QStringLiteral("delegate:off"));
    }
    QStringList events;
};

// resetAgent can be called on a pool thread, hence the lock around resets. Tests read the lists
// only after waiting for the pool to finish.
class RecordingResetActions : public ResetAgentActions
{
public:
    void resetAgent(bool resetDaemon) override
    {
        QMutexLocker lock(&mutex);
        resets.append(resetDaemon);
    }
    void sendResetClickAnalytics(ClickOrigin origin) override { origins.append(origin); }

    QMutex mutex;
    QList<bool> resets;
    QList<ClickOrigin> origins;
};

// Taken from the layer style, so it gives the colour last applied even if the control has never
// been drawn.
QColor shownBackground(NSSwitchCustom &control)
{
    return control.backgroundView()->layerStyle().background;
}

// Ends a running animation at once.
void finish(QAbstractAnimation *animation)
{
    // On a null pointer this records the failure and returns from this helper only; the calling
    // test carries on.
    QVERIFY(animation);
    // Reaching the total duration also stops the animation, so it doesn't just jump to its last
    // value.
    animation->setCurrentTime(animation->totalDuration());
}

// Transparent where nothing was painted, which lets a test tell an unpainted spot from a painted
// one. The point is rounded to the nearest pixel.
QColor pixel(QWidget *widget, QPointF at)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(at.toPoint());
}

} // namespace

class TestUikitControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    // The wrapped label remembers its heights per width: after each kind of change it answers as
    // a plain QLabel set up the same way, never with a height of the text before.
    void wrappedLabelHeightsFollowEveryChange_data()
    {
        using Change = std::function<void(QLabel &)>;
        // The data is the change itself, a function that the test runs on both labels. It takes a
        // QLabel, whose setters are not virtual, so the wrapped label has to notice changes made
        // through its base class.
        QTest::addColumn<Change>("change");
        const QString longer = QStringLiteral("A much longer text that needs more lines than before at "
                                              "this width, with <b>markup</b> in it, and more words.");
        QTest::newRow("nothing") << Change([](QLabel &) {});
        QTest::newRow("text") << Change([longer](QLabel &label) { label.setText(longer); });
        QTest::newRow("font") << Change([](QLabel &label) {
            QFont font = label.font();
            font.setPixelSize(30);
            label.setFont(font);
        });
        QTest::newRow("margin") << Change([](QLabel &label) { label.setMargin(25); });
        QTest::newRow("indent") << Change([](QLabel &label) { label.setIndent(60); });
        QTest::newRow("contents margins")
            << Change([](QLabel &label) { label.setContentsMargins(0, 30, 0, 30); });
        QTest::newRow("text format") << Change([](QLabel &label) { label.setTextFormat(Qt::PlainText); });
        QTest::newRow("word wrap off") << Change([](QLabel &label) { label.setWordWrap(false); });
    }

    void wrappedLabelHeightsFollowEveryChange()
    {
        QFETCH(std::function<void(QLabel &)>, change);
        WrappedTextLabel wrapped;
        QLabel plain;
        plain.setWordWrap(true);
        // The cast gives both list entries the same type, without which the braced list could not
        // be looped over.
        for (QLabel *label : {static_cast<QLabel *>(&wrapped), &plain}) {
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("Sign in to <b>your</b> workspace to start"));
        }
        // Fills the remembered heights before the change. Asking for 120 again after 240 shows
        // that the heights of two widths are not mixed up.
        for (const int width : {120, 240, 120})
            QCOMPARE(wrapped.heightForWidth(width), plain.heightForWidth(width));
        change(wrapped);
        change(plain);
        // 120 and 240 have been asked before, so a height left over from before the change would
        // show here; 400 is a width without any remembered height.
        for (const int width : {120, 240, 400})
            QCOMPARE(wrapped.heightForWidth(width), plain.heightForWidth(width));
    }

    // The thumb is a square as high as the control less the spacing above and below: 20 - 2 * 2 =
    // 16. When on, it sits the spacing away from the right end: 40 - 2 - 16 = 22. Without spacing
    // it is 20 wide and moves from 0 to 20.
    void switchGeometry_data()
    {
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<QRect>("offThumb");
        QTest::addColumn<QRect>("onThumb");
        QTest::newRow("default spacing") << 2.0 << QRect(2, 2, 16, 16) << QRect(22, 2, 16, 16);
        QTest::newRow("no spacing") << 0.0 << QRect(0, 0, 20, 20) << QRect(20, 0, 20, 20);
    }
    void switchGeometry()
    {
        QFETCH(qreal, spacing);
        QFETCH(QRect, offThumb);
        QFETCH(QRect, onThumb);
        SwitchControl control;
        control.resize(40, 20);
        control.setDeltaSpacing(spacing);
        control.setOn(false, false);
        QCOMPARE(control.thumbView()->geometry(), offThumb);
        control.setOn(true, false);
        QCOMPARE(control.thumbView()->geometry(), onThumb);
        // Half the control's height, whatever the spacing of the thumb.
        QCOMPARE(control.backgroundView()->layerStyle().cornerRadius, 10.0);
    }

    // The extra room comes from a layout in two rows and from a plain resize in the other two, in
    // width, in height or in both, because the shape must hold however the size was given.
    void switchKeepsItsShapeWithMoreRoom_data()
    {
        QTest::addColumn<bool>("inLayout");
        QTest::addColumn<QSize>("room");
        QTest::newRow("wide row of a layout") << true << QSize(300, 20);
        QTest::newRow("tall cell of a layout") << true << QSize(60, 90);
        QTest::newRow("resized wide") << false << QSize(200, 20);
        QTest::newRow("resized large") << false << QSize(120, 80);
    }
    void switchKeepsItsShapeWithMoreRoom()
    {
        QFETCH(bool, inLayout);
        QFETCH(QSize, room);
        QWidget container;
        auto *control = new SwitchControl(&container);
        if (inLayout) {
            auto *layout = new QHBoxLayout(&container);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(control);
            container.resize(room);
        } else {
            // Without a layout the container only has to be larger than the control, so that
            // nothing is cut off.
            container.resize(room + QSize(20, 20));
            control->resize(room);
        }
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        control->setOn(true, false);
        // With this variable set, each row also saves a picture named after it, such as
        // switch-resized-wide.png. The checks are the same with or without it.
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            container.grab().save(QDir(dir).filePath(
                u"switch-"_qs + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') + u".png"_qs));
        }
        const QRect pill = control->backgroundView()->geometry();
        // A pill twice as wide as high, round at both ends, inside the control.
        QCOMPARE(pill.width(), 2 * pill.height());
        QCOMPARE(control->backgroundView()->layerStyle().cornerRadius, pill.height() / 2.0);
        QVERIFY(control->rect().contains(pill));
        const QRect thumb = control->thumbView()->geometry();
        QCOMPARE(thumb.width(), thumb.height());
        // The default spacing of 2 above and below: a pill 20 high holds a thumb of 16.
        QCOMPARE(thumb.height(), pill.height() - 4);
        // QRect::right is the last column inside, x + width - 1. In a pill 40 wide the thumb
        // starts at 22 and ends at 22 + 16 - 1 = 37, which is 40 - 3. The thumb's position counts
        // from the pill's left edge.
        QCOMPARE(thumb.right(), pill.width() - 3);
        // Nothing is painted outside the pill; a click on it still flips it.
        QCOMPARE(pixel(control, QPointF(0, 0)).alpha(), 0);
        pointer::click(control, QPointF(pill.center()));
        QVERIFY(!control->on());
    }

    // Order of a click: the value changes, the delegate hears of it, then the clicked signal goes
    // out, so both receivers already read the new value. The background takes its new colour at
    // once, while the thumb is still to travel.
    void clickOnEnabledSwitchAnimatesThenSendsAction()
    {
        NSSwitchCustom control;
        control.resize(40, 20);
        SwitchRecorder recorder;
        control.setDelegate(&recorder);
        connect(&control, &NSSwitchCustom::clicked, &recorder, [&] {
            recorder.events.append(control.on() ? QStringLiteral("action:on") : QStringLiteral("action:off"));
        });
        pointer::click(&control, QPointF(10, 10));
        QCOMPARE(recorder.events, (QStringList{QStringLiteral("delegate:on"), QStringLiteral("action:on")}));
        QCOMPARE(shownBackground(control), control.onColor());

        QPropertyAnimation *animation = control.thumbAnimation();
        QVERIFY(animation);
        QCOMPARE(animation->duration(), 200);
        QCOMPARE(animation->easingCurve().type(), QEasingCurve::BezierSpline);
        QVERIFY(animation->easingCurve().valueForProgress(0.5) < 0.5); // ease-in starts slowly
        // No time has passed for the animation yet, so the thumb is still at its off position.
        QCOMPARE(control.thumbView()->pos(), QPoint(2, 2));
        finish(animation);
        QCOMPARE(control.thumbView()->pos(), QPoint(22, 2));
        // A finished animation is no longer handed out, so a null result means that the thumb is
        // at rest.
        QVERIFY(!control.thumbAnimation());
        // With the thumb at 22, this pixel shows the background; in the off position the thumb
        // would cover it.
        QCOMPARE(pixel(&control, QPointF(5, 10)), control.onColor());
    }

    // A disabled switch ignores the click completely: no new value, no signal and no animation
    // that would have to be undone.
    void clickOnDisabledSwitchChangesNothing()
    {
        SwitchControl control;
        control.resize(40, 20);
        control.setOn(false, false);
        control.setEnabled(false);
        QSignalSpy clicked(&control, &NSSwitchCustom::clicked);
        pointer::click(&control, QPointF(10, 10));
        QVERIFY(!control.on());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!control.thumbAnimation());
    }

    // There is no shortcut for an unchanged value. The first setOn comes before the delegate is
    // set, so the single entry can only stem from the second call, which repeats the same value.
    void settingTheSameValueStillTellsTheDelegate()
    {
        NSSwitchCustom control;
        SwitchRecorder recorder;
        control.setOn(true, false);
        control.setDelegate(&recorder);
        control.setOn(true, false);
        QCOMPARE(recorder.events, QStringList{QStringLiteral("delegate:on")});
    }

    // What a screen reader sees of a switch: a check box with its state, and a toggle action that
    // flips it as a click does (none while disabled).
    void switchIsACheckBoxForScreenReaders_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("off") << false << true;
        QTest::newRow("on") << true << true;
        QTest::newRow("on, disabled") << true << false;
        QTest::newRow("off, disabled") << false << false;
    }

    void switchIsACheckBoxForScreenReaders()
    {
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        QWidget window;
        auto *control = new SwitchControl(&window);
        control->setAccessibleName(QStringLiteral("Connect on launch"));
        control->setOn(on, false);
        control->setEnabled(enabled);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(control);
        QVERIFY(reader);
        QCOMPARE(reader->role(), QAccessible::CheckBox);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Connect on launch"));
        QVERIFY(reader->state().checkable);
        QCOMPARE(bool(reader->state().checked), on);
        QCOMPARE(bool(reader->state().disabled), !enabled);
        // Expected in the disabled rows too.
        QVERIFY(reader->state().focusable);

        QAccessibleActionInterface *actions = reader->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()), enabled);
        QSignalSpy clicked(control, &NSSwitchCustom::clicked);
        // Called even when the action isn't offered: on a disabled switch it must change nothing
        // and send no click.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(control->on(), enabled ? !on : on);
        QCOMPARE(clicked.count(), enabled ? 1 : 0);
        // Asked again from the same interface object, so its state has to be read from the control
        // each time and not kept from the first query.
        QCOMPARE(bool(reader->state().checked), control->on());
        // Set from code, the state follows too.
        control->setOn(!control->on(), false);
        QCOMPARE(bool(reader->state().checked), control->on());
    }

    // Space and Return flip a focused switch as a click does; other keys do nothing.
    void switchKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("flips");
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("letter") << int(Qt::Key_A) << false;
    }

    void switchKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, flips);
        SwitchControl control;
        control.setOn(false, false);
        // Strong focus lets the switch be reached by tab as well as by click; the keys would be of
        // little use without it.
        QCOMPARE(control.focusPolicy(), Qt::StrongFocus);
        QSignalSpy clicked(&control, &NSSwitchCustom::clicked);
        QTest::keyClick(&control, Qt::Key(key));
        QCOMPARE(control.on(), flips);
        // A key that flips the switch sends exactly one click, like the pointer does; an ignored
        // key sends none.
        QCOMPARE(clicked.count(), flips ? 1 : 0);
    }

    // The kit's focus ring: shown around a control that the keyboard or the program gave the
    // focus, not after a click or as a window's first focus until a key is pressed; gone with the
    // focus.
    void focusRing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shown");
        // Every reason is tried on both kinds of control, so button and switch can't drift apart.
        for (const QString &kind : {QStringLiteral("button"), QStringLiteral("switch")}) {
            QTest::addRow("%s, tab", qPrintable(kind)) << kind << int(Qt::TabFocusReason) << true;
            QTest::addRow("%s, backtab", qPrintable(kind)) << kind << int(Qt::BacktabFocusReason) << true;
            QTest::addRow("%s, set by the program", qPrintable(kind))
                << kind << int(Qt::OtherFocusReason) << true;
            QTest::addRow("%s, window opened", qPrintable(kind))
                << kind << int(Qt::ActiveWindowFocusReason) << false;
            QTest::addRow("%s, click", qPrintable(kind)) << kind << int(Qt::MouseFocusReason) << false;
        }
    }

    void focusRing()
    {
        QFETCH(QString, kind);
        QFETCH(int, reason);
        QFETCH(bool, shown);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        // Leaves space around the controls for the ring, which reaches beyond the control it
        // surrounds.
        layout->setContentsMargins(20, 20, 20, 20);
        QWidget *control = nullptr;
        if (kind == QLatin1String("button")) {
            auto *button = new NSButtonWithHandCursor(&window);
            button->setTitle(QStringLiteral("Next"));
            button->setFocusPolicy(Qt::StrongFocus);
            control = button;
        } else {
            control = new SwitchControl(&window);
        }
        auto *other = new NSButtonWithHandCursor(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(control);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The window's activation may already have given the control the focus, and setFocus on a
        // widget that has it does nothing. Moving the focus away first makes the next call a real
        // change that carries the reason under test.
        other->setFocus(Qt::TabFocusReason);
        control->setFocus(Qt::FocusReason(reason));
        FocusRing *ring = FocusRing::of(control);
        QVERIFY(ring);
        QCOMPARE(ring->isShown(), shown);
        if (!shown) {
            // The keyboard takes over.
            QTest::keyClick(control, Qt::Key_Shift);
            QVERIFY(ring->isShown());
        }
        const QRect around = ring->ringWidget()->geometry();
        QVERIFY(around.contains(control->geometry()));
        QVERIFY(around.width() > control->width() && around.height() > control->height());
        // The ring is a sibling of the control, not its child, which would be clipped to the
        // control's own area. That is also why the two geometries can be compared directly.
        QCOMPARE(ring->ringWidget()->parentWidget(), control->parentWidget());

        // It follows the control, and leaves with the focus.
        layout->setContentsMargins(40, 30, 20, 20);
        // Applies the new margins now instead of at the next event, so the control has moved
        // before the ring is checked.
        layout->activate();
        QVERIFY(ring->ringWidget()->geometry().contains(control->geometry()));
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!ring->isShown());
        QVERIFY(FocusRing::of(other)->isShown());
        // Qt takes the focus from a widget that gets disabled, and the ring has to go with it.
        other->setEnabled(false);
        QVERIFY(!FocusRing::of(other)->isShown());
    }

    void switchColours_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        // The words on and off stand for the control's own colours, which can't be named here
        // because no control exists yet; other values are read as hex colours.
        QTest::addColumn<QString>("expected");
        QTest::newRow("on, enabled") << true << true << QStringLiteral("on");
        QTest::newRow("off, enabled") << false << true << QStringLiteral("off");
        QTest::newRow("on, disabled") << true << false << QStringLiteral("#2B7BFA80");
        QTest::newRow("off, disabled") << false << false << QStringLiteral("#0E367680");
    }
    void switchColours()
    {
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        QFETCH(QString, expected);
        SwitchControl control;
        control.setOn(on, false);
        // The value is set before the state, so in the disabled rows setEnabled alone has to bring
        // in the dimmed colour.
        control.setEnabled(enabled);
        const QColor colour = expected == QLatin1String("on")    ? control.onColor()
                              : expected == QLatin1String("off") ? control.offColor()
                                                                 : NSColor::fromHex(expected);
        QCOMPARE(shownBackground(control), colour);
        // Enabling again brings the enabled colour back.
        control.setEnabled(true);
        QCOMPARE(shownBackground(control), on ? control.onColor() : control.offColor());
    }

    // The two setters differ. An off colour goes to the background at once, even while the switch
    // is on. An on colour is only stored and shows at the next setOn, which need not change the
    // value.
    void offColourRepaintsAtOnceAndOnColourWaits()
    {
        NSSwitchCustom control;
        control.setOn(true, false);
        control.setOffColor(Qt::darkRed);
        QCOMPARE(shownBackground(control), QColor(Qt::darkRed));
        control.setOnColor(Qt::green);
        QCOMPARE(shownBackground(control), QColor(Qt::darkRed));
        control.setOn(true, false);
        QCOMPARE(shownBackground(control), QColor(Qt::green));
        control.setThumbColor(Qt::yellow);
        QCOMPARE(control.thumbView()->layerStyle().background, QColor(Qt::yellow));
    }

    // The page is held between 0 and the last index: of 4 pages, -3 becomes 0 and 9 becomes 3.
    // With no pages there is no valid index, and the result is -1.
    void currentPageIsClamped_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("stored");
        QTest::newRow("negative") << 4 << -3 << 0;
        QTest::newRow("past the end") << 4 << 9 << 3;
        QTest::newRow("inside") << 4 << 2 << 2;
        QTest::newRow("no pages") << 0 << 2 << -1;
    }
    void currentPageIsClamped()
    {
        QFETCH(int, pages);
        QFETCH(int, requested);
        QFETCH(int, stored);
        NSPageControl dots;
        dots.resize(100, 20);
        dots.setNumberOfPages(pages);
        // Draws the dots once, since before a first drawing no page change is animated; only then
        // does the missing animation of the empty control below mean something.
        dots.grab();
        dots.setCurrentPage(requested);
        QCOMPARE(dots.currentPage(), stored);
        if (pages == 0) {
            QVERIFY(!dots.changeAnimation());
            dots.grab();
            QVERIFY(dots.dotRects().isEmpty());
        }
    }

    // Four dots of 8 with gaps of 12 make a row of 4 * 8 + 3 * 12 = 68. Centred in 100 it starts
    // at (100 - 68) / 2 = 16, and each dot follows 20 after the one before. In height it is the
    // top of the dots, not their middle, that lies at 20 / 2 = 10.
    void dotsAreLaidOutInARow()
    {
        NSPageControl dots;
        dots.resize(100, 20);
        dots.setNumberOfPages(4);
        dots.grab();
        const QList<QRectF> rects = dots.dotRects();
        QCOMPARE(rects.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rects[i], QRectF(16 + 20 * i, 10, 8, 8));
    }

    // The row isn't shrunk or shortened to fit. With the usual 68 for four dots, centring in 30
    // gives a start of (30 - 68) / 2 = -19, so the outer dots lie beyond the edges.
    void tooSmallViewStillDrawsAllDots()
    {
        NSPageControl dots;
        dots.resize(30, 6);
        dots.setNumberOfPages(4);
        dots.grab();
        QCOMPARE(dots.dotRects().size(), 4);
        QVERIFY(dots.dotRects().first().left() < 0);
    }

    // Before the first drawing there are no dots to blend, so the new page is simply stored and
    // the first drawing shows it finished.
    void pageChangeBeforeFirstDrawingAnimatesNothing()
    {
        NSPageControl dots;
        dots.resize(100, 20);
        dots.setNumberOfPages(4);
        dots.setCurrentPage(2);
        QVERIFY(!dots.changeAnimation());
        dots.grab();
        QCOMPARE(pixel(&dots, dots.dotRects()[2].center()), QColor(Qt::white));
        QCOMPARE(pixel(&dots, dots.dotRects()[0].center()), QColor(Qt::darkGray));
        // The dots are drawn by now, but the page is the same, so there is still nothing to
        // animate.
        dots.setCurrentPage(2);
        QVERIFY(!dots.changeAnimation());
    }

    void pageChangeBlendsTheTwoDots()
    {
        NSPageControl dots;
        dots.resize(100, 20);
        dots.setNumberOfPages(4);
        dots.grab();
        dots.setCurrentPage(1);
        QVariantAnimation *animation = dots.changeAnimation();
        QVERIFY(animation);
        QCOMPARE(animation->duration(), 40);
        // Half of the 40 ms. The test asks only that the colour lies apart from both ends, not for
        // an exact blend, so the easing can change without breaking it.
        animation->setCurrentTime(20);
        const QColor halfway = dots.dotLook(0).fill;
        QVERIFY(halfway != QColor(Qt::white) && halfway != QColor(Qt::darkGray));
        finish(animation);
        // The looks are checked first and the painted pixels after them, so a failure tells
        // whether the stored state or the drawing is off.
        QCOMPARE(dots.dotLook(0).fill, QColor(Qt::darkGray));
        QCOMPARE(dots.dotLook(1).fill, QColor(Qt::white));
        QCOMPARE(pixel(&dots, dots.dotRects()[1].center()), QColor(Qt::white));
        QCOMPARE(pixel(&dots, dots.dotRects()[0].center()), QColor(Qt::darkGray));
    }

    void buttonCellGeometry()
    {
        ButtonWithTextAndImageOffsetCell cell;
        const QRectF bounds(0, 0, 100, 30);
        QCOMPARE(cell.drawingRectForBounds(bounds), bounds);
        QCOMPARE(cell.titleFrame(bounds), bounds);
        cell.horizontalInset = 10;
        cell.verticalInset = 5;
        // The insets are taken off both sides: 100 - 2 * 10 = 80 wide and 30 - 2 * 5 = 20 high.
        QCOMPARE(cell.drawingRectForBounds(bounds), QRectF(10, 5, 80, 20));
        cell.buttonXLabelOffset = 4;
        // Offsets are subtracted: a label offset of 4 moves the title to the left, and the image
        // offset of -2 below moves the image to y = 2. The horizontal inset of 10, still set, has
        // no part in the title's position.
        QCOMPARE(cell.titleFrame(bounds).x(), -4.0);
        cell.buttonImageOffsetY = -2;
        QCOMPARE(cell.imageFrame(bounds).y(), 2.0);
        // Both rectangles give up 12 of the width, the title on its left side and the border on
        // its right.
        QCOMPARE(CustomPopUpButtonCell::titleRect(QRect(0, 0, 100, 20)), QRect(12, 0, 88, 20));
        QCOMPARE(CustomPopUpButtonCell::borderRect(QRect(0, 0, 100, 20)), QRect(0, 0, 88, 20));
    }

    // The text starts one point above half the free space, rounded down. For 30 and 16 that is 14
    // / 2 - 1 = 6; for 31 the half is 7.5, taken as 7, so again 6. Text taller than its field
    // gives a negative start: -6 / 2 - 1 = -4.
    void centredTextField_data()
    {
        QTest::addColumn<qreal>("fieldHeight");
        QTest::addColumn<qreal>("textHeight");
        QTest::addColumn<qreal>("y");
        QTest::newRow("fits") << 30.0 << 16.0 << 6.0;
        QTest::newRow("odd space") << 31.0 << 16.0 << 6.0;
        QTest::newRow("taller text") << 10.0 << 16.0 << -4.0;
    }
    void centredTextField()
    {
        QFETCH(qreal, fieldHeight);
        QFETCH(qreal, textHeight);
        QFETCH(qreal, y);
        const QRectF rect =
            NSCenteredTextFieldCell::titleRectForBounds(QRectF(2, 0, 80, fieldHeight), textHeight);
        // The left edge and width come from the field unchanged; only the vertical position and
        // the height are worked out.
        QCOMPARE(rect, QRectF(2, y, 80, textHeight));
    }

    void resetButtonTitleFollowsTheLanguage()
    {
        // A localizer of its own, so that changing to French leaves the shared one alone. The view
        // is given no actions, which is enough as long as the button isn't clicked.
        linguaset::Localizer localizer;
        ResetButtonView view(nullptr, localizer);
        NSButtonWithHandCursor *button = view.resetButton();
        QCOMPARE(button->objectName(), QStringLiteral("resetButton"));
        QCOMPARE(button->text(), localizer.text(LocalizationKey::resetAgentButtonTitle));
        QCOMPARE(button->titleColor(), NSColor::secondaryGray());
        // The title must change on the button already built, and setting it anew must not lose its
        // colour or alignment.
        localizer.setLanguage(QStringLiteral("fr"));
        QCOMPARE(button->text(), localizer.text(LocalizationKey::resetAgentButtonTitle));
        QCOMPARE(button->titleColor(), NSColor::secondaryGray());
        QCOMPARE(button->titleAlignment(), Qt::Alignment(Qt::AlignHCenter));
    }

    void resetButtonResetsAndSendsItsEvent_data()
    {
        QTest::addColumn<bool>("placedInSettings");
        QTest::addColumn<int>("origin");
        QTest::newRow("support tab") << true << int(ResetAgentActions::ClickOrigin::SupportTab);
        QTest::newRow("quick-access view") << false << int(ResetAgentActions::ClickOrigin::MainTab);
    }
    void resetButtonResetsAndSendsItsEvent()
    {
        QFETCH(bool, placedInSettings);
        QFETCH(int, origin);
        auto actions = std::make_shared<RecordingResetActions>();
        ResetButtonView view(actions, linguaset::Localizer::shared());
        view.setPlacedInSettings(placedInSettings);
        QTest::mouseClick(view.resetButton(), Qt::LeftButton);
        // A second click shows that the button stays usable after the first: each click brings its
        // own reset and its own event.
        QTest::mouseClick(view.resetButton(), Qt::LeftButton);
        // The resets run on the thread pool, so their list is complete only when the pool is done.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(actions->resets, (QList<bool>{true, true}));
        QCOMPARE(actions->origins.size(), 2);
        QCOMPARE(int(actions->origins.first()), origin);
    }

private:
    TestEnvironment m_environment;
};

QTEST_MAIN(TestUikitControls)
#include "test_uikit_controls.moc"
