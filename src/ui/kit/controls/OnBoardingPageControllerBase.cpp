/*
 * Joins the paging of NSPageController to the onboarding models, the dots and the page animations.
 * setupData() loads the models and sets the count, which makes the base ask for an identifier and
 * then a page; both answers come from m_dataArray. Dots, arrow keys and the subclass move through
 * navigateTo() or its one-step forms, whose hooks stop the old page's animation, complete the
 * switch, start the new one and update the dots. Showing and hiding the whole view starts and
 * stops the animation as well.
 */
#include "ui/kit/controls/OnBoardingPageControllerBase.h"

#include "shared/Scheduler.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/controls/OnBoardingItemControllerBase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>

using namespace std::chrono_literals;

OnBoardingPageControllerBase::OnBoardingPageControllerBase(const DotColors &dotColors, Scheduler &scheduler,
                                                           const ViewContext &context, QWidget *parent)
    : NSPageController(context, parent), m_dotColors(dotColors), m_scheduler(scheduler)
{
    m_pageControl = new NSPageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setAccessibleName(QStringLiteral("Pages"));
    m_pageControl->setCursor(Qt::PointingHandCursor);
    // The filter sees the mouse release before the dots do, so eventFilter() can match it to a
    // dot.
    m_pageControl->installEventFilter(this);
    m_pageControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Left and Right page through wherever the focus is inside the pages: a focused button would
    // otherwise take them to move the focus.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            // Right moves forward in left-to-right layout and back in right-to-left, as in the
            // base's key handling.
            const bool forward = (key == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft);
            if (forward)
                navigateForward();
            else
                navigateBack();
        });
    }
}

OnBoardingPageControllerBase::~OnBoardingPageControllerBase()
{
    stopObserveLocalization();
}

void OnBoardingPageControllerBase::setupPageController()
{
    // Comes first, because the number of dots and the selected index used below depend on it.
    setupData();
    m_pageControl->setNumberOfPages(int(m_dataArray.size()));
    m_pageControl->setPageIndicatorTintColor(m_dotColors.inactive);
    m_pageControl->setCurrentPageIndicatorTintColor(m_dotColors.active);
    if (m_dotColors.inactiveBorder) {
        m_pageControl->setPageIndicatorBorderColor(*m_dotColors.inactiveBorder);
        m_pageControl->setPageIndicatorBorderWidth(1);
    }
    m_pageControl->setDotLength(12);
    m_pageControl->setDotMargin(8);
    m_pageControl->setCurrentPage(selectedIndex());
    // The size policy is fixed, so the layout goes by the size hint and must be told to ask for it
    // again after the changes above.
    m_pageControl->updateGeometry();
}

void OnBoardingPageControllerBase::setupData()
{
    // The array is replaced before the count is set, since setArrangedObjectCount() shows a page
    // at once and looks it up here. That can call the pure virtual makePage(), so this must not
    // run from this class's constructor.
    m_dataArray = OnBoardingItemModel::pages(localizer());
    setArrangedObjectCount(int(m_dataArray.size()));
}

OnBoardingItemControllerBase *OnBoardingPageControllerBase::shownPage() const
{
    // Null when nothing is selected and also when the page is a plain placeholder widget, so
    // callers check the result.
    return qobject_cast<OnBoardingItemControllerBase *>(selectedViewController());
}

QString OnBoardingPageControllerBase::identifierForObject(int index) const
{
    if (index < 0 || index >= m_dataArray.size())
        return QStringLiteral("0");
    return OnBoardingItemModel::identifier(m_dataArray, &m_dataArray.at(index));
}

QWidget *OnBoardingPageControllerBase::viewControllerForIdentifier(const QString &identifier)
{
    const std::optional<int> position = OnBoardingItemModel::position(m_dataArray, identifier);
    // An identifier without a model gets an empty widget, which the base stores and shows like a
    // page.
    if (!position)
        return new QWidget;
    OnBoardingItemControllerBase *page = makePage();
    // The model goes in before the load, because the page reads it in viewDidLoad().
    page->setDataObject(m_dataArray.at(*position));
    // Loaded when made, so what the controller sets next is not overwritten by the load.
    page->ensurePolished();
    return page;
}

void OnBoardingPageControllerBase::pageControllerWillStartLiveTransition()
{
    // The selection has not moved yet, so shownPage() is still the page being left.
    if (OnBoardingItemControllerBase *page = shownPage())
        page->stopAnimation();
}

void OnBoardingPageControllerBase::pageControllerDidEndLiveTransition()
{
    // Completed here so that shownPage() and selectedIndex() below mean the new page. The base
    // calls completeTransition() again afterwards, which then does nothing.
    completeTransition();
    OnBoardingItemControllerBase *page = shownPage();
    if (page)
        page->playAnimation();
    // With 4 pages, index 3 is the last. m_selectionIndex is updated only after this call, so the
    // subclass should go by the argument rather than canSelectNext().
    didShowPage(selectedIndex() == arrangedObjectCount() - 1);
    m_pageControl->setCurrentPage(selectedIndex());
    m_selectionIndex = selectedIndex();
}

void OnBoardingPageControllerBase::showEvent(QShowEvent *event)
{
    NSPageController::showEvent(event);
    didShowPages();
    QPointer<OnBoardingPageControllerBase> self(this);
    m_scheduler.scheduleAfter(
        500ms,
        [self] {
            // The view may have been destroyed or hidden again during the half second.
            if (!self || !self->isVisible())
                return;
            // Looked up when the delay ends, so after a quick move the page then shown is the one
            // that plays.
            if (OnBoardingItemControllerBase *page = self->shownPage())
                page->playAnimation();
        },
        this);
}

void OnBoardingPageControllerBase::hideEvent(QHideEvent *event)
{
    NSPageController::hideEvent(event);
    if (OnBoardingItemControllerBase *page = shownPage())
        page->stopAnimation();
}

void OnBoardingPageControllerBase::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter go to the subclass; other keys go on to the base, which pages on Left and
    // Right.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        returnPressed();
        event->accept();
        return;
    }
    NSPageController::keyPressEvent(event);
}

bool OnBoardingPageControllerBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageControl && event->type() == QEvent::MouseButtonRelease) {
        const QPointF point = static_cast<QMouseEvent *>(event)->position();
        const QList<QRectF> dots = m_pageControl->dotRects();
        for (int i = 0; i < dots.size(); ++i) {
            // A finger's width around each dot.
            if (dots.at(i).adjusted(-4, -8, 4, 8).contains(point)) {
                navigateTo(i);
                // The release is consumed even when the dot is the current page's and navigateTo()
                // does nothing, so the dots' own handling does not run for it.
                return true;
            }
        }
    }
    return NSPageController::eventFilter(watched, event);
}
