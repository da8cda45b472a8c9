/*
 * Exercises the kit's basic views and view controllers through Qt Test: lazy loading, content
 * layout, localization, modal presentation, layer styling, hover, clicks and wheel handling. Small
 * subclasses and recorders at the top count the hooks and delegate calls, and each case drives a
 * widget directly with polish, show, language or synthetic pointer events before comparing those
 * counts. Appearance is checked either through the layer style values or by rendering the widget
 * into a transparent image. The shared localizer is program-wide state that one case changes, so
 * it is reset before every test.
 */
#include "FakeModal.h"
#include "PointerEvents.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ClickableView.h"
#include "ui/kit/views/DisabledScrollView.h"
#include "ui/kit/views/HoverableNSView.h"
#include "ui/kit/views/LazyHostController.h"
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"
#include "ui/kit/views/NSSearchViewLayerBacked.h"
#include "ui/kit/views/NSViewLayerBacked.h"
#include "ui/kit/views/XibView.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The load counter doubles as the loaded state: isViewLoaded() turns true only because
// viewDidLoad() has run and raised it. Removing the increment would change behaviour and not just
// the statistics.
class SampleLazyHost : public LazyHostController
{
    Q_OBJECT
public:
    explicit SampleLazyHost(Load load) : LazyHostController(QStringLiteral("sampleHost"), nullptr, load) {}
    ~SampleLazyHost() override { deleteUnownedHost(); }
    bool isViewLoaded() const override { return loads > 0; }
    int loads = 0;
    int appearances = 0;

protected:
    void viewDidLoad() override
    {
        ++loads;
        // A child of the host that the tests look up with findChild to see whether the content has
        // been built.
        new QLabel(QStringLiteral("frame"), m_host);
    }
    void viewWillAppear() override { ++appearances; }
    void viewDidDisappear() override {}
};

// Puts its label into the inner view() and not into the widget itself, so the layout test can
// check that the inner view follows the outer size.
class SampleView : public XibView
{
    Q_OBJECT
public:
    explicit SampleView(QWidget *parent = nullptr) : XibView(parent)
    {
        auto *layout = new QVBoxLayout(view());
        layout->addWidget(new QLabel(QStringLiteral("content"), view()));
    }
    void configureView() override { ++configureCount; }
    int configureCount = 0;
};

// Adds nothing but another class name, which shows that interfaceName() reports the most derived
// class.
class DerivedSampleView : public SampleView
{
    Q_OBJECT
public:
    using SampleView::SampleView;
};

// Combines a view with the observer interface. The inherited constructors let a test create it
// with a localizer or without one.
class LocalizedView : public XibView, public linguaset::UILocalizableObserver
{
    Q_OBJECT
public:
    using XibView::XibView;
    void updateLocale() override { ++updates; }
    int updates = 0;
};

// The controller counterpart of LocalizedView; it takes its localizer through a ViewContext.
class LocalizedController : public NSViewControllerBase, public linguaset::UILocalizableObserver
{
    Q_OBJECT
public:
    using NSViewControllerBase::NSViewControllerBase;
    void updateLocale() override { ++updates; }
    int updates = 0;
};

class CountingLayerView : public NSViewLayerBacked
{
    Q_OBJECT
public:
    using NSViewLayerBacked::NSViewLayerBacked;
    // Counts first, then forwards, so the view still updates its look and its pixels can be
    // checked.
    void refreshLayer() override
    {
        ++refreshes;
        NSViewLayerBacked::refreshLayer();
    }
    int refreshes = 0;
};

class RecordingHoverView : public HoverableNSView
{
    Q_OBJECT
public:
    using HoverableNSView::HoverableNSView;
    int changes = 0;

protected:
    // Forwards to the base after counting, so recording does not replace the behaviour under test.
    void highlightDidChange() override
    {
        ++changes;
        HoverableNSView::highlightDidChange();
    }
};

class HoverRecorder : public QObject, public HoverableNSViewDelegate
{
    Q_OBJECT
public:
    void onHighlightChanged(bool highlight) override { values.append(highlight); }
    QList<bool> values;
};

// Serves two delegate interfaces with separate counters, so a click reported through the wrong one
// would show up.
class ClickRecorder : public QObject, public ClickableViewDelegate, public NSImageViewClickable
{
    Q_OBJECT
public:
    void onViewClick() override { ++viewClicks; }
    void onImageClick() override { ++imageClicks; }
    int viewClicks = 0;
    int imageClicks = 0;
};

// Counts the mouse events that reach it.
class MouseSink : public QWidget
{
    Q_OBJECT
public:
    int events = 0;

protected:
    // The handlers never ignore the event, so whatever a child passes up stops here and is counted
    // once.
    void mousePressEvent(QMouseEvent *) override { ++events; }
    void mouseReleaseEvent(QMouseEvent *) override { ++events; }
    void mouseMoveEvent(QMouseEvent *) override { ++events; }
};

// What the widget itself draws over a transparent background.
QColor pixel(QWidget *widget, QPoint at)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the palette's background out, so an
    // unpainted pixel has alpha 0.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(at);
}

} // namespace

class TestUikitViews : public QObject
{
    Q_OBJECT

private:
    // Gives controllers the test's own localizer instead of the shared one.
    ViewContext context() { return ViewContext{m_localizer}; }
    linguaset::Localizer m_localizer;

private Q_SLOTS:
    // Runs before each test function and each data row, so a language set on the shared localizer
    // by one case does not carry over to the next.
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    // A host built to load when shown stays empty while hidden, whatever events run, and loads
    // once on its first show; the default loads on the polish the event loop delivers.
    void lazyHostLoadsWhenPolishedOrWhenShown_data()
    {
        QTest::addColumn<bool>("whenShown");
        QTest::addColumn<bool>("inWindow");
        QTest::newRow("when polished, alone") << false << false;
        QTest::newRow("when polished, in a window") << false << true;
        QTest::newRow("when shown, alone") << true << false;
        QTest::newRow("when shown, in a window") << true << true;
    }
    void lazyHostLoadsWhenPolishedOrWhenShown()
    {
        QFETCH(bool, whenShown);
        QFETCH(bool, inWindow);
        SampleLazyHost controller(whenShown ? LazyHostController::Load::whenShown
                                            : LazyHostController::Load::whenPolished);
        // Declared after the controller, so it is destroyed first. In the windowed cases the
        // layout makes the host its child, and the host is already gone when the controller's
        // destructor runs.
        QWidget window;
        if (inWindow)
            (new QVBoxLayout(&window))->addWidget(controller.host());
        // Delivers the pending polish request without showing anything. This is where the two
        // modes part: one load for whenPolished, none for whenShown.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(controller.loads, whenShown ? 0 : 1);
        // The left side is true when the label is missing, which must be the case exactly when
        // loading waits for the first show.
        QVERIFY(!controller.host()->findChild<QLabel *>() == whenShown);
        QWidget *shown = inWindow ? &window : controller.host();
        shown->show();
        QCOMPARE(controller.loads, 1);
        QCOMPARE(controller.appearances, 1);
        QVERIFY(controller.host()->findChild<QLabel *>());
        // A second show tells the two hooks apart: loading happened once, while the appearance
        // count rises each time, from 1 to 2.
        shown->hide();
        shown->show();
        QCOMPARE(controller.loads, 1);
        QCOMPARE(controller.appearances, 2);
    }

    void xibViewContentFillsBoundsAndFollowsResizes()
    {
        QWidget host;
        auto *sample = new DerivedSampleView(&host);
        sample->setGeometry(0, 0, 200, 100);
        host.show();
        QVERIFY(sample->view());
        QCOMPARE(sample->view()->geometry(), QRect(0, 0, 200, 100));
        sample->resize(300, 50);
        QCOMPARE(sample->view()->geometry(), QRect(0, 0, 300, 50));
        // The class name comes from the object's actual type, though the label and the inner view
        // are set up in SampleView.
        QCOMPARE(sample->interfaceName(), QStringLiteral("DerivedSampleView"));
        QVERIFY(sample->view()->findChild<QLabel *>());
    }

    void xibViewConfiguresOnAwakeAndAfterEveryPaint()
    {
        SampleView sample;
        QCOMPARE(sample.configureCount, 0);
        // Polishing stands for waking up here: construction alone configures nothing, and the
        // first polish configures once.
        sample.ensurePolished();
        QCOMPARE(sample.configureCount, 1);
        sample.resize(50, 20);
        // Grabbing renders the widget, so each call makes one paint and raises the count by one.
        sample.grab();
        QCOMPARE(sample.configureCount, 2);
        sample.grab();
        QCOMPARE(sample.configureCount, 3);
    }

    // Views and controllers follow the localizer they were given, never the program-wide one.
    void localizableSubclassesFollowTheGivenLocalizer()
    {
        linguaset::Localizer localizer;
        // The view and the controller live on the heap so that they can be deleted while the
        // localizer still exists.
        auto *view = new LocalizedView(localizer);
        auto *controller = new LocalizedController(ViewContext{localizer});
        LocalizedView withoutLocalizer;
        // Registration happens on polish, so all three objects must be polished before the
        // language changes; otherwise counts of 0 would prove nothing.
        view->ensurePolished();
        controller->ensurePolished();
        withoutLocalizer.ensurePolished();
        linguaset::Localizer::shared().setLanguage(QStringLiteral("fr"));
        QCOMPARE(view->updates, 0);
        QCOMPARE(controller->updates, 0);
        // The same language as on the shared localizer, but this one is new and was not affected
        // by that call, so it counts as a change for its two observers.
        localizer.setLanguage(QStringLiteral("fr"));
        QCOMPARE(view->updates, 1);
        QCOMPARE(controller->updates, 1);
        QCOMPARE(withoutLocalizer.updates, 0);
        QCOMPARE(&controller->localizer(), &localizer);
        delete view;
        delete controller;
        // Gone observers are no longer called.
        localizer.setLanguage(QStringLiteral("de"));
    }

    void localizableSubclassNotRegisteredBeforeItAwakes()
    {
        linguaset::Localizer localizer;
        // Never polished, so the language change below must not reach it.
        LocalizedView view(localizer);
        localizer.setLanguage(QStringLiteral("it"));
        QCOMPARE(view.updates, 0);
    }

    void isPresentingComparesIdentity()
    {
        NSViewControllerBase presenter(context());
        NSViewControllerBase presented(context(), &presenter);
        // Has the same class and the same constructor arguments as the presented controller, so a
        // comparison by type or by presenter would wrongly match it.
        NSViewControllerBase sameClass(context(), &presenter);
        QVERIFY(!presenter.isPresenting(&presented));
        presenter.presentViewController(&presented);
        QVERIFY(presenter.isPresenting(&presented));
        QVERIFY(!presenter.isPresenting(&sameClass));
        QVERIFY(!presenter.isPresenting(nullptr));
        presenter.dismissViewController(&presented);
        QVERIFY(!presenter.isPresenting(&presented));
    }

    void appRouterIsTheGivenOne()
    {
        int token = 0;
        // Only the address is compared, so any distinct non-null pointer will do. The test must
        // not call through it.
        auto *router = reinterpret_cast<AppRouterProtocol *>(&token);
        NSViewControllerBase controller(ViewContext{m_localizer, router});
        QCOMPARE(controller.appRouter(), router);
        QCOMPARE(controller.viewContext().appRouter, router);
        NSViewControllerBase other(context());
        QCOMPARE(other.appRouter(), nullptr);
    }

    void modalPresentedOnlyForModalControllerOnMainContent()
    {
        QVERIFY(!isModalViewControllerPresented());
        {
            ModalFixture modal;
            QVERIFY(!isModalViewControllerPresented());
            NSViewControllerBase other(context(), &modal.content());
            // An ordinary controller presented on the main content must not count as a modal; only
            // modal.open() may turn the answer to true.
            modal.content().presentViewController(&other);
            QVERIFY(!isModalViewControllerPresented());
            modal.open();
            QVERIFY(isModalViewControllerPresented());
            modal.close();
            QVERIFY(!isModalViewControllerPresented());
            // Still open when the scope ends, so the last check covers a fixture that is destroyed
            // without close().
            modal.open();
        }
        QVERIFY(!isModalViewControllerPresented());
    }

    void layerBackedUnsetValuesKeepTheShownLook()
    {
        CountingLayerView view;
        view.resize(40, 24);
        view.setBgColor(Qt::red);
        QCOMPARE(pixel(&view, QPoint(20, 12)), QColor(Qt::red));
        const int refreshes = view.refreshes;
        // An invalid colour means "not set" and is ignored: no refresh, and the red stays.
        // Qt::transparent further down is a valid colour with alpha 0 and does clear the
        // background.
        view.setBgColor(QColor());
        QCOMPARE(view.refreshes, refreshes);
        // Forces a refresh to show that the stored colour is still red, and not just that the old
        // look was left standing.
        view.refreshLayer();
        QCOMPARE(pixel(&view, QPoint(20, 12)), QColor(Qt::red));
        view.setBgColor(Qt::transparent);
        QCOMPARE(pixel(&view, QPoint(20, 12)).alpha(), 0);

        view.setCornerRadius(8);
        // Zero is treated as unset too, so the radius stays 8, and likewise the border width below
        // stays 2.
        view.setCornerRadius(0);
        QCOMPARE(view.layerStyle().cornerRadius, 8.0);
        view.setBorderWidth(2);
        view.setBorderWidth(0);
        QCOMPARE(view.layerStyle().borderWidth, 2.0);
    }

    void layerBackedMasksToBoundsRefreshesOnlyOnChange()
    {
        CountingLayerView view;
        const int before = view.refreshes;
        // The flag is off to begin with, so setting it to false changes nothing and must not
        // refresh; the first true costs exactly one refresh.
        view.setMasksToBounds(false);
        QCOMPARE(view.refreshes, before);
        view.setMasksToBounds(true);
        QCOMPARE(view.refreshes, before + 1);
        QVERIFY(view.layerStyle().masksToBounds);
    }

    void roundCorners_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("expected");
        // A negative radius selects the overload without an argument, which uses half the height:
        // 24 / 2 = 12.
        QTest::newRow("half the height") << 24 << -1.0 << 12.0;
        QTest::newRow("given radius") << 24 << 5.0 << 5.0;
    }
    void roundCorners()
    {
        QFETCH(int, height);
        QFETCH(qreal, radius);
        QFETCH(qreal, expected);
        NSViewLayerBacked view;
        view.resize(60, height);
        if (radius < 0)
            view.roundCorners();
        else
            view.roundCorners(radius);
        QCOMPARE(view.cornerRadius(), expected);
        QCOMPARE(view.layerStyle().cornerRadius, expected);
        // The corners stay transparent once rounded.
        view.setBgColor(Qt::blue);
        // The corner pixel lies wholly outside the arc. With radius 5 the arc is centred on (5,
        // 5), and the pixel's nearest point, (1, 1), is about 5.66 away from it.
        QCOMPARE(pixel(&view, QPoint(0, 0)).alpha(), 0);
        QCOMPARE(pixel(&view, QPoint(30, height / 2)), QColor(Qt::blue));
    }

    void hoverableViewFollowsPointerAndTellsDelegate()
    {
        RecordingHoverView view;
        HoverRecorder recorder;
        view.setDelegate(&recorder);
        pointer::enter(&view);
        QVERIFY(view.highlight());
        QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        pointer::leave(&view);
        QVERIFY(!view.highlight());
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(recorder.values, (QList<bool>{true, false}));

        const int changes = view.changes;
        // The view is already unlit. The hook still runs for the repeated value, but the delegate
        // hears nothing and stays at two entries.
        view.setHighlight(false);
        QCOMPARE(view.changes, changes + 1);
        QCOMPARE(recorder.values.size(), 2);
    }

    // An open modal blocks only the entry. A leave still clears the highlight and tells the
    // delegate, unlike the hoverable tables, which keep their lit row while a modal is open.
    void hoverableViewIgnoresEntryWhileModalOpen()
    {
        ModalFixture modal;
        HoverableNSView view;
        HoverRecorder recorder;
        view.setDelegate(&recorder);
        pointer::enter(&view);
        modal.open();
        pointer::leave(&view);
        QVERIFY(!view.highlight());
        pointer::enter(&view);
        QVERIFY(!view.highlight());
        QCOMPARE(recorder.values, (QList<bool>{true, false}));
    }

    void hoverableViewSurvivesItsDelegate()
    {
        HoverableNSView view;
        auto *recorder = new HoverRecorder;
        view.setDelegate(recorder);
        // The view must notice that its delegate is gone: delegate() then returns null, and
        // hovering goes on working without it.
        delete recorder;
        pointer::enter(&view);
        QVERIFY(view.highlight());
        QCOMPARE(view.delegate(), nullptr);
    }

    void clickableImageReportsPressAndHover()
    {
        NSImageViewLayerBackedClickable image;
        ClickRecorder recorder;
        image.setDelegate(&recorder);
        pointer::press(&image);
        QCOMPARE(recorder.imageClicks, 1);
        // The click is reported on the press, so the release must not add a second one.
        pointer::release(&image);
        QCOMPARE(recorder.imageClicks, 1);
        pointer::enter(&image);
        QVERIFY(image.highlight());
        QCOMPARE(image.cursor().shape(), Qt::PointingHandCursor);
        // Clears the highlight before the modal opens, so the check below shows that the new entry
        // was ignored.
        pointer::leave(&image);
        ModalFixture modal;
        modal.open();
        pointer::enter(&image);
        QVERIFY(!image.highlight());
    }

    void clickableViewSwallowsEventsAndReportsPresses()
    {
        // Qt hands an ignored mouse event on to the parent widget, so a count of 0 here shows that
        // the overlay accepted the press, the move and the release.
        MouseSink parent;
        auto *overlay = new ClickableView(&parent);
        overlay->resize(50, 50);
        ClickRecorder recorder;
        overlay->setDelegate(&recorder);
        QSignalSpy clicked(overlay, &ClickableView::clicked);
        pointer::press(overlay);
        pointer::move(overlay, QPointF(10, 10));
        pointer::release(overlay);
        QCOMPARE(recorder.viewClicks, 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(parent.events, 0);
        QCOMPARE(overlay->cursor().shape(), Qt::ArrowCursor);
    }

    void clickableViewWithGoneDelegateSwallowsSilently()
    {
        MouseSink parent;
        auto *overlay = new ClickableView(&parent);
        auto *recorder = new ClickRecorder;
        overlay->setDelegate(recorder);
        // With the delegate deleted there is nobody to tell, yet the overlay must still keep the
        // click from its parent.
        delete recorder;
        pointer::click(overlay);
        QCOMPARE(parent.events, 0);
    }

    // An ignored wheel event travels on to the parents (the enclosing scroll area).
    void disabledScrollViewLeavesWheelToOuter_data()
    {
        QTest::addColumn<bool>("innerEnabled");
        QTest::newRow("enabled: inner scrolls") << true;
        QTest::newRow("disabled: passed on") << false;
    }
    void disabledScrollViewLeavesWheelToOuter()
    {
        QFETCH(bool, innerEnabled);
        DisabledScrollView inner;
        inner.resize(150, 150);
        auto *content = new QWidget;
        // Far taller than the 150-high view, so the scroll bar has room to move and a value of 0
        // can only mean the wheel was not used.
        content->setFixedSize(130, 1000);
        inner.setWidget(content);
        inner.setScrollEnabled(innerEnabled);
        inner.show();

        const QPointF at(20, 20);
        // An angle delta of -120 is one notch downwards, which raises the scroll bar's value from
        // 0 when scrolling is enabled.
        QWheelEvent wheel(at, inner.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(inner.viewport(), &wheel);
        QCOMPARE(inner.verticalScrollBar()->value() > 0, innerEnabled);
        // The accepted flag stands in for an outer scroll area: Qt passes the event on to a parent
        // only when it is left unaccepted.
        QCOMPARE(wheel.isAccepted(), innerEnabled);
    }

    void searchBackgroundBorderFollowsHoverAndFocus()
    {
        NSSearchViewLayerBacked search;
        search.setHoverColor(Qt::blue);
        search.setDefaultColor(Qt::white);
        search.setBgColor(Qt::red);
        pointer::enter(&search);
        QCOMPARE(search.layerStyle().border, QColor(Qt::blue));
        pointer::leave(&search);
        QCOMPARE(search.layerStyle().border, QColor(Qt::white));

        // Taking focus replaces the red background with a transparent one but leaves the border
        // white for now. The border changes with the next hover cycle, whose leave now ends on the
        // hover colour, blue.
        search.setOnFocus(true);
        QCOMPARE(search.layerStyle().background, QColor(Qt::transparent));
        QCOMPARE(search.layerStyle().border, QColor(Qt::white));
        pointer::enter(&search);
        pointer::leave(&search);
        QCOMPARE(search.layerStyle().border, QColor(Qt::blue));
        // Once focus is lost, a leave ends on the default colour again, as it did at the start.
        search.setOnFocus(false);
        pointer::enter(&search);
        pointer::leave(&search);
        QCOMPARE(search.layerStyle().border, QColor(Qt::white));
    }

private:
    // A member of the test object, so it lasts from before the first test until after the last
    // one.
    TestEnvironment m_environment;
};

QTEST_MAIN(TestUikitViews)
#include "test_uikit_views.moc"
