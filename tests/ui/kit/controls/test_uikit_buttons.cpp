/*
 * Sends synthetic pointer events to the kit's buttons and checks the highlight, cursor, colours,
 * images, clicks and tooltips that follow. Looks are checked by rendering a widget or image and
 * reading one pixel. Tooltip tests give the button a FakeScheduler before the pointer enters and
 * move its time by hand, so delays are exact and nothing really waits. A ModalFixture alive in a
 * test is the main content controller for that scope only, and it blocks hovering once its modal
 * is open.
 */
#include "FakeModal.h"
#include "PointerEvents.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/buttons/ImageHoverableButton.h"
#include "ui/kit/buttons/ImageSelectableButton.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/buttons/TooltipHoverBgButton.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/buttons/TooltipPopover.h"
#include "ui/kit/style/NSColor.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// One flat colour, so a single pixel tells which image is shown or which tint was laid over it.
NSImage solidImage(const QColor &color, int side = 10)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return NSImage(image);
}

// Reads the middle pixel, (5, 5) for a 10 by 10 image, away from edges that scaling or smoothing
// could blend.
QColor centreColour(const NSImage &image)
{
    const QImage rendered = image.toImage();
    return rendered.pixelColor(rendered.width() / 2, rendered.height() / 2);
}

// The image starts transparent and the window background is left out, so the alpha read back comes
// from what the widget and its children paint.
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A shown window holding one button, its tooltips on a fake scheduler.
template <typename Button> struct ButtonFixture
{
    // The window owns the button and deletes it. A test that takes the button out of the window
    // must delete it itself.
    ButtonFixture()
    {
        window.resize(200, 100);
        button = new Button(&window);
        button->setGeometry(10, 10, 40, 30);
        window.show();
    }
    QWidget window;
    Button *button = nullptr;
};

} // namespace

class TestUikitButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The localizer is shared, so the language is set again before each test.
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    // The highlight is decided at the moment of entry. A disabled button refuses it, and enabling
    // the button later doesn't make up for the missed entry: the pointer has to enter again.
    void hoverNeedsAnEnabledButtonAndAnEntry()
    {
        HoverableButton button;
        QSignalSpy changes(&button, &HoverableButton::highlightChanged);
        button.setEnabled(false);
        pointer::enter(&button);
        QVERIFY(!button.highlight());
        button.setEnabled(true);
        QVERIFY(!button.highlight());
        pointer::enter(&button);
        QVERIFY(button.highlight());
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        // Disabled while highlighted: stays highlighted until the pointer leaves.
        button.setEnabled(false);
        QVERIFY(button.highlight());
        pointer::leave(&button);
        QVERIFY(!button.highlight());
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
        // One change for the accepted entry and one for the exit; the refused entry and the
        // switches of the enabled state add none.
        QCOMPARE(changes.count(), 2);
    }

    // The button is highlighted before the modal opens. If the modal blocked the exit as well, the
    // button would stay lit behind it.
    void modalStopsEntryButNotExit()
    {
        ModalFixture modal;
        HoverableButton button;
        pointer::enter(&button);
        modal.open();
        pointer::leave(&button);
        QVERIFY(!button.highlight());
        pointer::enter(&button);
        QVERIFY(!button.highlight());
    }

    // No background view exists until the pointer first enters; then both are made together from
    // the colours and corner radius set so far, and from there on entry and exit only swap which
    // one is hidden.
    void bgButtonMakesItsBackgroundsAtFirstHover()
    {
        HoverableBgButton button;
        button.resize(40, 20);
        button.setHoverColor(Qt::blue);
        button.setDefaultColor(Qt::red);
        button.setCornerRadius(4);
        QVERIFY(button.findChildren<NSViewLayerBacked *>().isEmpty());
        pointer::enter(&button);
        QCOMPARE(button.findChildren<NSViewLayerBacked *>().size(), 2);
        QVERIFY(!button.hoverView()->isHidden());
        QVERIFY(button.bgView()->isHidden());
        // The centre of the 40 by 20 button, well inside its rounded corners.
        QCOMPARE(rendered(&button).pixelColor(20, 10), QColor(Qt::blue));
        pointer::leave(&button);
        QVERIFY(button.hoverView()->isHidden());
        QVERIFY(!button.bgView()->isHidden());
        QCOMPARE(rendered(&button).pixelColor(20, 10), QColor(Qt::red));
        QCOMPARE(button.hoverView()->cornerRadius(), 4.0);

        // Colours are taken once.
        button.setHoverColor(Qt::green);
        pointer::enter(&button);
        QCOMPARE(rendered(&button).pixelColor(20, 10), QColor(Qt::blue));
    }

    // The hover look can be forced without a pointer event: the button counts as highlighted, and
    // the title given in black turns white.
    void bgButtonForcedHoverAppearance()
    {
        HoverableBgButton button;
        button.setTitle(QStringLiteral("Sign in"), Qt::black);
        button.applyHoverAppearance();
        QVERIFY(button.highlight());
        QCOMPARE(button.titleColor(), QColor(Qt::white));
        QCOMPARE(button.titleAlignment(), Qt::Alignment(Qt::AlignHCenter));
    }

    void selectableButtonImages_data()
    {
        QTest::addColumn<QColor>("selectedTint");
        QTest::addColumn<QColor>("defaultTint");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("expected"); // invalid: image unchanged
        QTest::newRow("no tints, selected") << QColor() << QColor() << true << QColor();
        QTest::newRow("no tints, unselected") << QColor() << QColor() << false << QColor();
        QTest::newRow("selected tint") << QColor(Qt::green) << QColor(Qt::blue) << true << QColor(Qt::green);
        QTest::newRow("default tint when unselected")
            << QColor(Qt::green) << QColor(Qt::blue) << false << QColor(Qt::blue);
        // Without a selected tint, a selected button falls back to the default one.
        QTest::newRow("only default tint, selected")
            << QColor() << QColor(Qt::blue) << true << QColor(Qt::blue);
    }
    void selectableButtonImages()
    {
        QFETCH(QColor, selectedTint);
        QFETCH(QColor, defaultTint);
        QFETCH(bool, selected);
        QFETCH(QColor, expected);
        ImageSelectableButton button;
        // Both images are already there on a new button, before a setter is called.
        QVERIFY(!button.selectedImage().isNull());
        QVERIFY(!button.defaultImage().isNull());
        // Red, white and black tell the three images apart. With no tint at all the button must
        // keep the red one, whatever its selection, and isSameObject shows it is the very image
        // that was set.
        const NSImage original = solidImage(Qt::red);
        button.setImage(original);
        button.setSelectedImage(solidImage(Qt::white));
        button.setDefaultImage(solidImage(Qt::black));
        button.setSelectedImageTintColor(selectedTint);
        button.setDefaultImageTintColor(defaultTint);
        button.setSelected(selected);
        QCOMPARE(button.isSelected(), selected);
        if (!expected.isValid())
            QVERIFY(button.image().isSameObject(original));
        else
            QCOMPARE(centreColour(button.image()), expected);
    }

    void imageHoverButtonSwapsImageAndTitle()
    {
        ImageHoverableButton button;
        QCOMPARE(button.borderColor(), NSColor::secondaryGray());
        button.setHoverColor(Qt::white);
        button.setDefaultColor(Qt::gray);
        button.setDefaultImage(solidImage(Qt::red));
        pointer::enter(&button);
        // No hover image has been set yet, so hovering leaves the button without an image instead
        // of keeping the default one.
        QVERIFY(button.image().isNull());
        QCOMPARE(button.titleColor(), QColor(Qt::white));
        pointer::leave(&button);
        QCOMPARE(centreColour(button.image()), QColor(Qt::red));
        QCOMPARE(button.titleColor(), QColor(Qt::gray));

        button.setHoverImage(solidImage(Qt::blue));
        pointer::enter(&button);
        QCOMPARE(centreColour(button.image()), QColor(Qt::blue));
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        pointer::click(&button);
        QCOMPARE(clicked.count(), 1);
        // The click itself ends the highlight; no leave event was sent.
        QVERIFY(!button.highlight());
    }

    // A tint is a single act on the image held at that moment, not a lasting setting. Green, set
    // while there is no image, leaves nothing behind: the red image set afterwards stays untouched
    // until the next tint call turns it blue.
    void tintAppliesToTheImageHeldNow()
    {
        TintedImageButton button;
        button.setImageTintColor(Qt::green);
        QVERIFY(button.image().isNull());
        const NSImage later = solidImage(Qt::red);
        button.setImage(later);
        QVERIFY(button.image().isSameObject(later));
        button.setImageTintColor(Qt::blue);
        QCOMPARE(centreColour(button.image()), QColor(Qt::blue));
    }

    // Only the order is checked: full opacity, then fainter when pressed, then fainter still when
    // disabled. The image is as large as the button, so the pixel read lies inside it.
    void pressedAndDisabledChangeTheLook()
    {
        TintedImageButton button;
        button.resize(20, 20);
        button.setImage(solidImage(Qt::red, 20));
        const QColor normal = rendered(&button).pixelColor(10, 10);
        button.setDown(true);
        const QColor pressed = rendered(&button).pixelColor(10, 10);
        button.setDown(false);
        button.setEnabled(false);
        const QColor disabled = rendered(&button).pixelColor(10, 10);
        QCOMPARE(normal.alpha(), 255);
        QVERIFY(pressed.alpha() < normal.alpha());
        QVERIFY(disabled.alpha() < pressed.alpha());
    }

    // Dropping the cursor uncovers the parent's. The host has an I-beam so that an inherited
    // cursor can't be mistaken for the default arrow.
    void handCursorButtonCanDropItsCursor()
    {
        QWidget host;
        host.setCursor(Qt::IBeamCursor);
        auto *button = new NSButtonWithHandCursor(&host);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        button->setButtonCursor(std::nullopt);
        QCOMPARE(button->cursor().shape(), Qt::IBeamCursor);
    }

    void tooltipFollowsTheDelays()
    {
        ButtonFixture<TooltipHoverButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(QStringLiteral("Info"));

        // In and out within 0.15 s: nothing opens.
        pointer::enter(f.button);
        scheduler.advance(100ms);
        pointer::leave(f.button);
        // Far past the delay, which shows that leaving cancelled the pending show and didn't just
        // postpone it.
        scheduler.advance(500ms);
        QVERIFY(!f.button->hasPopover());

        pointer::enter(f.button);
        // One millisecond short of the delay, then the last one: the popover opens at exactly 150
        // ms.
        scheduler.advance(149ms);
        QVERIFY(!f.button->hasPopover());
        scheduler.advance(1ms);
        QVERIFY(f.button->popover()->isVisible());
        QCOMPARE(f.button->popover()->shownText(), QStringLiteral("Info"));
        QCOMPARE(f.button->popover()->alignment(), Qt::Alignment(Qt::AlignLeft));

        // Leaving and coming back within 0.15 s keeps it open.
        pointer::leave(f.button);
        scheduler.advance(100ms);
        pointer::enter(f.button);
        // Long enough for the close begun by the exit to have run, had the new entry not cancelled
        // it.
        scheduler.advance(500ms);
        QVERIFY(f.button->popover()->isVisible());

        pointer::leave(f.button);
        scheduler.advance(150ms);
        QVERIFY(!f.button->popover()->isVisible());
    }

    // Three ways to keep a tooltip from showing: nothing to say, a disabled button, and a button
    // taken out of its window after the entry but before the show is due.
    void tooltipNeverShows_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("removed");
        QTest::newRow("empty message") << QString() << true << false;
        QTest::newRow("disabled") << QStringLiteral("Info") << false << false;
        QTest::newRow("removed before the show") << QStringLiteral("Info") << true << true;
    }
    void tooltipNeverShows()
    {
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        QFETCH(bool, removed);
        ButtonFixture<TooltipHoverButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(message);
        f.button->setEnabled(enabled);
        pointer::enter(f.button);
        if (removed)
            f.button->setParent(nullptr);
        scheduler.advance(1s);
        // Either outcome will do: no popover was made, or one was made but is not visible.
        QVERIFY(!f.button->hasPopover() || !f.button->popover()->isVisible());
        // The window gave up the button in setParent, so nothing else deletes it.
        if (removed)
            delete f.button;
    }

    // A state brings its own text and width. The message set before it, and that message's width
    // of 300, are both ignored: the popover comes out 160 wide.
    void tooltipStateOverridesTheMessage()
    {
        ButtonFixture<TooltipHoverButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(QStringLiteral("own text"), 300);
        f.button->setPopoverState(PopoverState::splitTunneling);
        pointer::enter(f.button);
        scheduler.advance(150ms);
        TooltipPopover *popover = f.button->popover();
        QCOMPARE(popover->shownText(),
                 linguaset::Localizer::shared().text(LocalizationKey::popoverSplitTunneling));
        QCOMPARE(popover->contentWidth(), std::optional<qreal>(160));
        QCOMPARE(popover->width(), 160);
        QCOMPARE(popover->alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    // The press is swallowed as well as the click, so the button never goes down, and its hover
    // cursor stays an arrow to show there is nothing to click.
    void infoButtonIgnoresClicks()
    {
        ButtonFixture<TooltipHoverButton> f;
        QSignalSpy clicked(f.button, &QAbstractButton::clicked);
        QSignalSpy pressed(f.button, &QAbstractButton::pressed);
        pointer::click(f.button);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(pressed.count(), 0);
        QVERIFY(!f.button->isDown());
        QCOMPARE(f.button->hoverCursor().shape(), Qt::ArrowCursor);
    }

    void tabButtonShowsNewTextAtNewWidth()
    {
        ButtonFixture<ImageSelectableTooltipButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(QStringLiteral("Home"));
        // The width used when the message is given without one.
        QCOMPARE(f.button->popoverWidth(), 250.0);
        pointer::enter(f.button);
        scheduler.advance(150ms);
        QCOMPARE(f.button->popover()->width(), 250);
        QCOMPARE(f.button->popover()->alignment(), Qt::Alignment(Qt::AlignHCenter));
        pointer::leave(f.button);
        scheduler.advance(150ms);

        // Changed while the popover is closed. The second show must take up the new text and width
        // rather than reuse those of the first.
        f.button->setPopoverMessage(QStringLiteral("Locations"), 120);
        pointer::enter(f.button);
        scheduler.advance(150ms);
        QCOMPARE(f.button->popover()->shownText(), QStringLiteral("Locations"));
        QCOMPARE(f.button->popover()->width(), 120);
    }

    // The time isn't advanced after the click, so the popover has to close within the click
    // itself, without the 150 ms that an exit takes.
    void tabButtonClickSendsActionAndClosesAtOnce()
    {
        ButtonFixture<ImageSelectableTooltipButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(QStringLiteral("Home"));
        pointer::enter(f.button);
        scheduler.advance(150ms);
        QVERIFY(f.button->popover()->isVisible());
        QSignalSpy clicked(f.button, &QAbstractButton::clicked);
        pointer::click(f.button, QPointF(5, 5));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!f.button->popover()->isVisible());
        QCOMPARE(f.button->cursor().shape(), Qt::PointingHandCursor);
    }

    // The modal is open before the pointer enters, so even a full second later no popover has been
    // made, let alone shown.
    void bgTooltipButtonUsesHandCursorAndModalStopsIt()
    {
        ButtonFixture<TooltipHoverBgButton> f;
        FakeScheduler scheduler;
        f.button->setTooltipScheduler(&scheduler);
        f.button->setPopoverMessage(QStringLiteral("Hint"));
        QCOMPARE(f.button->hoverCursor().shape(), Qt::PointingHandCursor);
        ModalFixture modal;
        modal.open();
        pointer::enter(f.button);
        scheduler.advance(1s);
        QVERIFY(!f.button->hasPopover());
    }

    // A tab button's tooltip: 80 points without text, else 40 + 8 per character, at most 300.
    void tabTooltipWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::newRow("empty") << QString() << 80.0;
        // 40 + 8 * 4 = 72, which is less than the 80 of an empty text.
        QTest::newRow("Quit") << QStringLiteral("Quit") << 72.0;
        // 40 + 8 * 40 = 360, cut down to 300. The limit starts to bite at 33 characters (304); 32
        // still give 296.
        QTest::newRow("long") << QString(40, u'x') << 300.0;
    }
    void tabTooltipWidth()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        ImageSelectableTooltipButton button;
        button.setTabTooltip(text);
        QCOMPARE(button.popoverMsg(), text);
        QCOMPARE(button.popoverWidth(), width);
    }

private:
    TestEnvironment m_environment;
};

QTEST_MAIN(TestUikitButtons)
#include "test_uikit_buttons.moc"
