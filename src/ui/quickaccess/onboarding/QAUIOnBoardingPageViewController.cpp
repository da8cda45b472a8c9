#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 470;
constexpr int kSideMargin = 20;
constexpr int kBottomMargin = 20;
constexpr int kButtonHeight = 40;
constexpr qreal kButtonCornerRadius = 8.0;

} // namespace

QAUIOnBoardingPageViewController::QAUIOnBoardingPageViewController(QAUISectionContext &context,
                                                                   QWidget *parent)
    : NSPageController(ViewContext{context.localizer}, parent), m_scheduler(context.scheduler)
{
    setObjectName(QStringLiteral("QAUIOnBoardingPageViewController"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    m_pageControl = new NSPageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setAccessibleName(QStringLiteral("Pages"));
    m_pageControl->setCursor(Qt::PointingHandCursor);
    m_pageControl->installEventFilter(this);
    m_pageControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_nextButton = new NSButtonWithHandCursor(this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setFont(FontConstants::interMedium(14));
    m_nextButton->setFixedHeight(kButtonHeight);
    m_nextButton->setLayerBackground(NSColor::accentBlue(), kButtonCornerRadius);
    m_nextButton->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomMargin);
    layout->setSpacing(0);
    layout->addWidget(pageView(), 1);
    layout->addWidget(m_pageControl, 0, Qt::AlignHCenter);
    layout->addSpacing(18);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    buttonRow->addWidget(m_nextButton);
    layout->addLayout(buttonRow);

    connect(m_nextButton, &QAbstractButton::clicked, this, &QAUIOnBoardingPageViewController::nextTap);
}

QAUIOnBoardingPageViewController::~QAUIOnBoardingPageViewController()
{
    stopObserveLocalization();
}

QSize QAUIOnBoardingPageViewController::sizeHint() const
{
    return {kWidth, kHeight};
}

void QAUIOnBoardingPageViewController::viewDidLoad()
{
    NSPageController::viewDidLoad();
    updateNextButtonTitle();
    m_nextButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_nextButton->font());
    setupPageController();
}

void QAUIOnBoardingPageViewController::setupPageController()
{
    if (!m_dataArray.isEmpty())
        setArrangedObjectCount(int(m_dataArray.size()));
    setupData();
    m_pageControl->setNumberOfPages(int(m_dataArray.size()));
    m_pageControl->setPageIndicatorTintColor(NSColor::appBackground());
    m_pageControl->setCurrentPageIndicatorTintColor(NSColor::accentBlue());
    m_pageControl->setPageIndicatorBorderColor(NSColor::accentBlue());
    m_pageControl->setPageIndicatorBorderWidth(1);
    m_pageControl->setDotLength(12);
    m_pageControl->setDotMargin(8);
    m_pageControl->updateGeometry();
}

void QAUIOnBoardingPageViewController::setupData()
{
    m_dataArray = OnBoardingItemModel::pages(localizer());
    setArrangedObjectCount(int(m_dataArray.size()));
}

QAUIOnBoardingItemViewController *QAUIOnBoardingPageViewController::selectedPage() const
{
    return qobject_cast<QAUIOnBoardingItemViewController *>(selectedViewController());
}

QString QAUIOnBoardingPageViewController::identifierForObject(int index) const
{
    if (index < 0 || index >= m_dataArray.size())
        return QStringLiteral("0");
    return OnBoardingItemModel::identifier(m_dataArray, &m_dataArray.at(index));
}

QWidget *QAUIOnBoardingPageViewController::viewControllerForIdentifier(const QString &identifier)
{
    const std::optional<int> position = OnBoardingItemModel::position(m_dataArray, identifier);
    if (!position)
        return new QWidget;
    auto *page = new QAUIOnBoardingItemViewController(viewContext());
    page->setDataObject(m_dataArray.at(*position));
    page->ensurePolished();
    return page;
}

void QAUIOnBoardingPageViewController::nextTap()
{
    if (canSelectNext()) {
        navigateForward();
        return;
    }
    if (m_appNavigator)
        m_appNavigator->skipOnBoardingScreen();
}

void QAUIOnBoardingPageViewController::updateNextButtonTitle()
{
    m_nextButton->setText(localizer().text(LocalizationKey::onBoardingNextButton));
    m_nextButton->setAccessibleName(m_nextButton->text());
}

void QAUIOnBoardingPageViewController::pageControllerWillStartLiveTransition()
{
    if (QAUIOnBoardingItemViewController *page = selectedPage())
        page->stopAnimation();
}

void QAUIOnBoardingPageViewController::pageControllerDidEndLiveTransition()
{
    completeTransition();
    if (QAUIOnBoardingItemViewController *page = selectedPage())
        page->playAnimation();
    const bool isLastPage = selectedIndex() == arrangedObjectCount() - 1;
    m_nextButton->setTitle(localizer().text(isLastPage ? LocalizationKey::onBoardingFinishButton
                                                       : LocalizationKey::onBoardingNextButton),
                           Qt::white);
    m_nextButton->setAccessibleName(m_nextButton->text());
    m_pageControl->setCurrentPage(selectedIndex());
    m_selectionIndex = selectedIndex();
}

void QAUIOnBoardingPageViewController::updateLocale()
{
    m_dataArray.clear();
    updateNextButtonTitle();
    setupPageController();
    if (QAUIOnBoardingItemViewController *page = selectedPage(); page && isVisible())
        page->playAnimation();
}

void QAUIOnBoardingPageViewController::showEvent(QShowEvent *event)
{
    NSPageController::showEvent(event);
    m_nextButton->setFocus(Qt::OtherFocusReason);
    QPointer<QAUIOnBoardingPageViewController> self(this);
    m_scheduler.scheduleAfter(
        500ms,
        [self] {
            if (!self || !self->isVisible())
                return;
            if (QAUIOnBoardingItemViewController *page = self->selectedPage())
                page->playAnimation();
        },
        this);
}

void QAUIOnBoardingPageViewController::hideEvent(QHideEvent *event)
{
    NSPageController::hideEvent(event);
    if (QAUIOnBoardingItemViewController *page = selectedPage())
        page->stopAnimation();
}

void QAUIOnBoardingPageViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        nextTap();
        event->accept();
        return;
    }
    NSPageController::keyPressEvent(event);
}

bool QAUIOnBoardingPageViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageControl && event->type() == QEvent::MouseButtonRelease) {
        const QPointF point = static_cast<QMouseEvent *>(event)->position();
        const QList<QRectF> dots = m_pageControl->dotRects();
        for (int i = 0; i < dots.size(); ++i) {
            if (dots.at(i).adjusted(-4, -8, 4, 8).contains(point)) {
                navigateTo(i);
                return true;
            }
        }
    }
    return NSPageController::eventFilter(watched, event);
}
