/*
 * Builds the quick-access form of the paged onboarding: the base class brings the page view and
 * the dots, this class the pages, the button and the layout. A click and the returnPressed() hook
 * both lead to nextTap(), which goes one page forward or, with none left, calls the navigator. The
 * button's title has two writers: updateNextButtonTitle() puts in the plain one, didShowPage() the
 * one that fits the page shown.
 */
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace {

constexpr int kQuickPageWidth = 320;
constexpr int kHeight = 470;
constexpr int kQuickPageSideMargin = 20;
constexpr int kBottomMargin = 20;
constexpr int kQuickPageButtonHeight = 40;
constexpr qreal kQuickPageButtonCornerRadius = 8.0;

} // namespace

QAUIOnBoardingPageViewController::QAUIOnBoardingPageViewController(QAUISectionContext &context,
                                                                   QWidget *parent)
    : OnBoardingPageControllerBase({NSColor::appBackground(), NSColor::accentBlue(), NSColor::accentBlue()},
                                   context.scheduler, ViewContext{context.localizer}, parent)
{
    setObjectName(QStringLiteral("QAUIOnBoardingPageViewController"));
    // As a child widget it paints the palette's Window colour only with this on; otherwise the
    // parent would show through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    m_nextButton = new NSButtonWithHandCursor(this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setFont(FontConstants::interMedium(14));
    m_nextButton->setFixedHeight(kQuickPageButtonHeight);
    m_nextButton->setLayerBackground(NSColor::accentBlue(), kQuickPageButtonCornerRadius);
    m_nextButton->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomMargin);
    layout->setSpacing(0);
    layout->addWidget(pageView(), 1);
    layout->addWidget(pageControl(), 0, Qt::AlignHCenter);
    layout->addSpacing(18);
    // A layout of its own gives the button side margins while the pages keep the full width: at
    // 320 wide the button gets 320 - 2 * 20 = 280.
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(kQuickPageSideMargin, 0, kQuickPageSideMargin, 0);
    buttonRow->addWidget(m_nextButton);
    layout->addLayout(buttonRow);

    connect(m_nextButton, &QAbstractButton::clicked, this, &QAUIOnBoardingPageViewController::nextTap);
}

QAUIOnBoardingPageViewController::~QAUIOnBoardingPageViewController() = default;

QSize QAUIOnBoardingPageViewController::sizeHint() const
{
    return {kQuickPageWidth, kHeight};
}

void QAUIOnBoardingPageViewController::viewDidLoad()
{
    OnBoardingPageControllerBase::viewDidLoad();
    updateNextButtonTitle();
    m_nextButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_nextButton->font());
    setupPageController();
}

QAUIOnBoardingItemViewController *QAUIOnBoardingPageViewController::selectedPage() const
{
    // Null when no page is selected or the page has another type, so callers must check.
    return qobject_cast<QAUIOnBoardingItemViewController *>(selectedViewController());
}

OnBoardingItemControllerBase *QAUIOnBoardingPageViewController::makePage()
{
    // Created without a parent, so whoever receives the page has to take it over.
    return new QAUIOnBoardingItemViewController(viewContext());
}

void QAUIOnBoardingPageViewController::nextTap()
{
    if (canSelectNext()) {
        navigateForward();
        return;
    }
    // The navigator is not owned and may be unset. The same call serves a user who has gone
    // through the pages to the end.
    if (m_appNavigator)
        m_appNavigator->skipOnBoardingScreen();
}

void QAUIOnBoardingPageViewController::updateNextButtonTitle()
{
    m_nextButton->setText(localizer().text(LocalizationKey::onBoardingNextButton));
    m_nextButton->setAccessibleName(m_nextButton->text());
}

void QAUIOnBoardingPageViewController::didShowPage(bool isLastPage)
{
    m_nextButton->setTitle(localizer().text(isLastPage ? LocalizationKey::onBoardingFinishButton
                                                       : LocalizationKey::onBoardingNextButton),
                           Qt::white);
    // Read back after the title is set, so a screen reader speaks the label that is shown.
    m_nextButton->setAccessibleName(m_nextButton->text());
}

void QAUIOnBoardingPageViewController::updateLocale()
{
    updateNextButtonTitle();
    setupPageController();
    // The page is looked up only after setupPageController(), so the animation starts on the page
    // selected by then, and not while the view is hidden.
    if (QAUIOnBoardingItemViewController *page = selectedPage(); page && isVisible())
        page->playAnimation();
}

void QAUIOnBoardingPageViewController::didShowPages()
{
    m_nextButton->setFocus(Qt::OtherFocusReason);
}

void QAUIOnBoardingPageViewController::returnPressed()
{
    nextTap();
}
