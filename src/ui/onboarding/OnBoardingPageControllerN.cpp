#include "ui/onboarding/OnBoardingPageControllerN.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTopMargin = 24;
constexpr int kBottomMargin = 28;
constexpr int kPagesToDots = 20;
constexpr int kDotsToLogin = 16;

} // namespace

OnBoardingPageControllerN::OnBoardingPageControllerN(Environment environment, Scheduler &scheduler,
                                                     const ViewContext &context, QWidget *parent)
    : OnBoardingPageControllerBase({inactiveDotColor, activeDotColor, std::nullopt}, scheduler, context,
                                   parent),
      m_env(std::move(environment))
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
    layout->addWidget(pageControl(), 0, Qt::AlignHCenter);
    layout->addSpacing(kDotsToLogin);
    layout->addWidget(m_loginStackView, 0, Qt::AlignHCenter);

    connect(m_loginButton, &QAbstractButton::clicked, this, &OnBoardingPageControllerN::loginTap);
}

OnBoardingPageControllerN::~OnBoardingPageControllerN() = default;

void OnBoardingPageControllerN::viewDidLoad()
{
    OnBoardingPageControllerBase::viewDidLoad();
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

OnBoardingItemControllerN *OnBoardingPageControllerN::selectedPage() const
{
    return qobject_cast<OnBoardingItemControllerN *>(selectedViewController());
}

OnBoardingItemControllerBase *OnBoardingPageControllerN::makePage()
{
    auto *page = new OnBoardingItemControllerN(viewContext());
    page->setDelegate(this);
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

void OnBoardingPageControllerN::didShowPage(bool isLastPage)
{
    if (OnBoardingItemControllerN *page = selectedPage()) {
        page->updateNextButtonTitle(isLastPage);
        if (isVisible())
            page->nextButton()->setFocus(Qt::OtherFocusReason);
    }
    m_loginStackView->setVisible(!isLastPage);
}

void OnBoardingPageControllerN::updateLocale()
{
    setupData();
    if (OnBoardingItemControllerN *page = selectedPage()) {
        page->updateNextButtonTitle(pageControl()->numberOfPages() == pageControl()->currentPage() + 1);
        if (isVisible()) {
            page->playAnimation();
            page->nextButton()->setFocus(Qt::OtherFocusReason);
        }
    }
}

void OnBoardingPageControllerN::didShowPages()
{
    // The window carries the product's name.
    window()->setWindowTitle(GlobalConstants::appProductName());
    if (OnBoardingItemControllerN *page = selectedPage())
        page->nextButton()->setFocus(Qt::OtherFocusReason);
}

void OnBoardingPageControllerN::returnPressed()
{
    if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button->isVisible())
        button->click();
    else
        didTapNext();
}
