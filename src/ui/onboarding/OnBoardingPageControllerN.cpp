/*
 * Hosts the onboarding pages above a row of dots and a login link, and decides what the next
 * button, the link and the Return key do. Pages come from makePage with this controller as their
 * delegate, so a press on a page's button arrives at didTapNext, which moves forward or, at the
 * end, calls the environment's skipOnBoardingScreen, as the link does. didShowPage and
 * updateLocale set the button title from the page's position, because a page alone cannot tell
 * whether it is the last. fitRoom measures the regular layout and falls back to the compact one,
 * and m_compact carries that choice to pages made later.
 */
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

// Vertical measures around the pages; the spacing inside a page is kept by the page controller
// itself.
struct PageMetrics
{
    int topMargin;
    int bottomMargin;
    int pagesToDots;
    int dotsToLogin;
};
constexpr PageMetrics kRegularPage{24, 28, 20, 16};
// The margins and gaps take 42 in height here (12 + 12 + 10 + 8) against 88 in the regular layout
// (24 + 28 + 20 + 16).
constexpr PageMetrics kCompactPage{12, 12, 10, 8};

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
    // Starts again from the label's own palette, so only the text colour differs from what it
    // already had.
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

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, kRegularPage.topMargin, 0, kRegularPage.bottomMargin);
    m_layout->setSpacing(0);
    // The only item with a stretch factor: spare height goes to the pages, while the dots and the
    // login row stay at the bottom.
    m_layout->addWidget(m_welcomePageContainerView, 1);
    // The layout owns both spacers; the members are kept so that setCompact can resize them.
    m_pagesToDots = new QSpacerItem(0, kRegularPage.pagesToDots, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_pagesToDots);
    m_layout->addWidget(pageControl(), 0, Qt::AlignHCenter);
    m_dotsToLogin = new QSpacerItem(0, kRegularPage.dotsToLogin, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_dotsToLogin);
    m_layout->addWidget(m_loginStackView, 0, Qt::AlignHCenter);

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
    // Null when nothing is selected or the selected controller is of another type, so callers
    // check the result.
    return qobject_cast<OnBoardingItemControllerN *>(selectedViewController());
}

OnBoardingItemControllerBase *OnBoardingPageControllerN::makePage()
{
    auto *page = new OnBoardingItemControllerN(viewContext());
    page->setDelegate(this);
    // A page starts out regular; one made after fitRoom has chosen the compact layout must be
    // brought in line with the others.
    page->setCompact(m_compact);
    return page;
}

void OnBoardingPageControllerN::fitRoom(const QSize &room)
{
    // The hint depends on the layout in force, so the regular one is restored before measuring. If
    // regular needs 600 in height and the room has 500, compact is chosen; measured while compact,
    // the hint could fall below 500 and the next call would switch back.
    setCompact(false);
    const QSize regular = minimumSizeHint();
    // A room with no width or no height counts as unknown and keeps the regular layout. A hint
    // exactly as large as the room still fits.
    setCompact(!room.isEmpty() && (regular.height() > room.height() || regular.width() > room.width()));
}

void OnBoardingPageControllerN::setCompact(bool compact)
{
    // Set before the pages are visited, so that makePage and the existing pages agree on the same
    // state.
    m_compact = compact;
    const PageMetrics &metrics = compact ? kCompactPage : kRegularPage;
    m_layout->setContentsMargins(0, metrics.topMargin, 0, metrics.bottomMargin);
    m_pagesToDots->changeSize(0, metrics.pagesToDots, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_dotsToLogin->changeSize(0, metrics.dotsToLogin, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Layouts keep their items' hints until told: the change goes up from each page.
    for (OnBoardingItemControllerN *page : findChildren<OnBoardingItemControllerN *>()) {
        page->setCompact(compact);
        // Each container between the page and this controller may hold a cached size hint, so all
        // of them are refreshed, from the inside out. The walk stops at this controller, whose own
        // layout follows after the loop. Skipping this would let fitRoom measure outdated sizes.
        for (QWidget *view = page->parentWidget(); view && view != this; view = view->parentWidget()) {
            if (view->layout())
                view->layout()->invalidate();
            view->updateGeometry();
        }
    }
    m_layout->invalidate();
    updateGeometry();
}

void OnBoardingPageControllerN::loginTap()
{
    // When no callback is set, the link does nothing.
    if (m_env.skipOnBoardingScreen)
        m_env.skipOnBoardingScreen();
}

void OnBoardingPageControllerN::didTapNext()
{
    // While a further page can be selected the button moves on; after that the same button ends
    // the onboarding through the callback that the login link uses.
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
        // Needed each time a page is shown, since updateTexts on the page resets the title to
        // "next".
        page->updateNextButtonTitle(isLastPage);
        // Focus is moved only on a visible window; didShowPages sets it without this check.
        if (isVisible())
            page->nextButton()->setFocus(Qt::OtherFocusReason);
    }
    m_loginStackView->setVisible(!isLastPage);
}

void OnBoardingPageControllerN::updateLocale()
{
    setupData();
    if (OnBoardingItemControllerN *page = selectedPage()) {
        // currentPage counts from zero: with four pages, the last one is 3, and 3 + 1 equals the
        // number of pages. The title is set after setupData so that it is the last word on the
        // button.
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
    // Return presses the button that has the focus, so the login link can be used from the
    // keyboard too. With the focus elsewhere, or on a button that is hidden, as the login link is
    // on the last page, it counts as a press on the next button.
    if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()); button && button->isVisible())
        button->click();
    else
        didTapNext();
}
