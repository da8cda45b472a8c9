#include "ui/onboarding/OnBoardingPageControllerN.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr int kTopMargin = 24;
constexpr int kBottomMargin = 28;
constexpr int kPagesToDots = 20;
constexpr int kDotsToLogin = 16;

} // namespace

OnBoardingPageControllerN::OnBoardingPageControllerN(Environment environment, Scheduler &scheduler,
                                                     const ViewContext &context, QWidget *parent)
    : NSPageController(context, parent), m_env(std::move(environment)), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("OnBoardingPageControllerN"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);
    setFont(FontConstants::interRegular(14));

    m_welcomePageContainerView = new QWidget(this);
    m_welcomePageContainerView->setObjectName(QStringLiteral("welcomePageContainerView"));
    auto *container = new QVBoxLayout(m_welcomePageContainerView);
    container->setContentsMargins(0, 0, 0, 0);
    container->addWidget(pageView());

    m_pageControl = new NSPageControl(this);
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setAccessibleName(QStringLiteral("Pages"));
    m_pageControl->setCursor(Qt::PointingHandCursor);
    m_pageControl->installEventFilter(this);
    m_pageControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_loginStackView = new QWidget(this);
    m_loginStackView->setObjectName(QStringLiteral("loginStackView"));
    m_alreadyHaveAccountField = new QLabel(m_loginStackView);
    m_alreadyHaveAccountField->setObjectName(QStringLiteral("alreadyHaveAccountField"));
    m_alreadyHaveAccountField->setFont(FontConstants::interRegular(14));
    palette = m_alreadyHaveAccountField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_alreadyHaveAccountField->setPalette(palette);
    m_loginButton = new NSButtonWithHandCursor(m_loginStackView);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFont(FontConstants::interMedium(14));
    m_loginButton->setFocusPolicy(Qt::StrongFocus);
    auto *loginRow = new QHBoxLayout(m_loginStackView);
    loginRow->setContentsMargins(0, 0, 0, 0);
    loginRow->setSpacing(4);
    loginRow->addWidget(m_alreadyHaveAccountField);
    loginRow->addWidget(m_loginButton);
    // Hidden on the last page without moving the dots.
    QSizePolicy policy = m_loginStackView->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_loginStackView->setSizePolicy(policy);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopMargin, 0, kBottomMargin);
    layout->setSpacing(0);
    layout->addWidget(m_welcomePageContainerView, 1);
    layout->addSpacing(kPagesToDots);
    layout->addWidget(m_pageControl, 0, Qt::AlignHCenter);
    layout->addSpacing(kDotsToLogin);
    layout->addWidget(m_loginStackView, 0, Qt::AlignHCenter);

    connect(m_loginButton, &QAbstractButton::clicked, this, &OnBoardingPageControllerN::loginTap);
}

OnBoardingPageControllerN::~OnBoardingPageControllerN()
{
    stopObserveLocalization();
}

void OnBoardingPageControllerN::viewDidLoad()
{
    NSPageController::viewDidLoad();
    setupLoginViews();
    setupPageController();
}

void OnBoardingPageControllerN::setupLoginViews()
{
    m_alreadyHaveAccountField->setText(localizer().text(LocalizationKey::alreadyHaveAccountTitle));
    m_loginButton->setTitle(localizer().text(LocalizationKey::logInButtonTitle), Qt::white);
    m_loginButton->applyTitleStyle(loginButtonColor, Qt::AlignHCenter, m_loginButton->font());
    m_loginButton->setAccessibleName(m_loginButton->text());
}

void OnBoardingPageControllerN::setupPageController()
{
    if (!m_dataArray.isEmpty())
        setArrangedObjectCount(int(m_dataArray.size()));
    setupData();
    m_pageControl->setNumberOfPages(int(m_dataArray.size()));
    m_pageControl->setPageIndicatorTintColor(inactiveDotColor);
    m_pageControl->setCurrentPageIndicatorTintColor(activeDotColor);
    m_pageControl->setDotLength(12);
    m_pageControl->setDotMargin(8);
    m_pageControl->setCurrentPage(selectedIndex());
    m_pageControl->updateGeometry();
}

void OnBoardingPageControllerN::setupData()
{
    m_dataArray = OnBoardingItemModel::pages(localizer());
    setArrangedObjectCount(int(m_dataArray.size()));
}

OnBoardingItemControllerN *OnBoardingPageControllerN::selectedPage() const
{
    return qobject_cast<OnBoardingItemControllerN *>(selectedViewController());
}

QString OnBoardingPageControllerN::identifierForObject(int index) const
{
    if (index < 0 || index >= m_dataArray.size())
        return QStringLiteral("0");
    return OnBoardingItemModel::identifier(m_dataArray, &m_dataArray.at(index));
}

QWidget *OnBoardingPageControllerN::viewControllerForIdentifier(const QString &identifier)
{
    const std::optional<int> position = OnBoardingItemModel::position(m_dataArray, identifier);
    if (!position)
        return new QWidget;
    auto *page = new OnBoardingItemControllerN(viewContext());
    page->setDelegate(this);
    page->setDataObject(m_dataArray.at(*position));
    // Loaded when made, so what the controller sets next is not overwritten by the load.
    page->ensurePolished();
    return page;
}

void OnBoardingPageControllerN::loginTap()
{
    if (m_env.skipOnBoardingScreen)
        m_env.skipOnBoardingScreen();
}

void OnBoardingPageControllerN::didTapNext()
{
    if (canSelectNext()) {
        navigateForward();
        return;
    }
    if (m_env.skipOnBoardingScreen)
        m_env.skipOnBoardingScreen();
}

void OnBoardingPageControllerN::pageControllerWillStartLiveTransition()
{
    if (OnBoardingItemControllerN *page = selectedPage())
        page->stopAnimation();
}

void OnBoardingPageControllerN::pageControllerDidEndLiveTransition()
{
    completeTransition();
    OnBoardingItemControllerN *page = selectedPage();
    if (page)
        page->playAnimation();
    const bool isLastPage = selectedIndex() == arrangedObjectCount() - 1;
    if (page) {
        page->updateNextButtonTitle(isLastPage);
        if (isVisible())
            page->nextButton()->setFocus(Qt::OtherFocusReason);
    }
    m_loginStackView->setVisible(!isLastPage);
    m_pageControl->setCurrentPage(selectedIndex());
    m_selectionIndex = selectedIndex();
}

void OnBoardingPageControllerN::updateLocale()
{
    m_dataArray.clear();
    setupData();
    if (OnBoardingItemControllerN *page = selectedPage()) {
        page->updateNextButtonTitle(m_pageControl->numberOfPages() == m_pageControl->currentPage() + 1);
        if (isVisible()) {
            page->playAnimation();
            page->nextButton()->setFocus(Qt::OtherFocusReason);
        }
    }
}

void OnBoardingPageControllerN::showEvent(QShowEvent *event)
{
    NSPageController::showEvent(event);
    // The window carries the product's name.
    window()->setWindowTitle(GlobalConstants::appProductName());
    if (OnBoardingItemControllerN *page = selectedPage())
        page->nextButton()->setFocus(Qt::OtherFocusReason);
    QPointer<OnBoardingPageControllerN> self(this);
    m_scheduler.scheduleAfter(
        500ms,
        [self] {
            if (!self || !self->isVisible())
                return;
            if (OnBoardingItemControllerN *page = self->selectedPage())
                page->playAnimation();
        },
        this);
}

void OnBoardingPageControllerN::hideEvent(QHideEvent *event)
{
    NSPageController::hideEvent(event);
    if (OnBoardingItemControllerN *page = selectedPage())
        page->stopAnimation();
}

void OnBoardingPageControllerN::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button->isVisible())
            button->click();
        else
            didTapNext();
        event->accept();
        return;
    }
    NSPageController::keyPressEvent(event);
}

bool OnBoardingPageControllerN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageControl && event->type() == QEvent::MouseButtonRelease) {
        const QPointF point = static_cast<QMouseEvent *>(event)->position();
        const QList<QRectF> dots = m_pageControl->dotRects();
        for (int i = 0; i < dots.size(); ++i) {
            // A finger's width around each dot.
            if (dots.at(i).adjusted(-4, -8, 4, 8).contains(point)) {
                navigateTo(i);
                return true;
            }
        }
    }
    return NSPageController::eventFilter(watched, event);
}
