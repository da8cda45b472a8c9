#include "ui/onboarding/OnBoardingItemControllerN.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 480;
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 44;
constexpr qreal kButtonCornerRadius = 8.0;

OnBoardingItemControllerBase::Style pageStyle()
{
    return {QSize(264, 220), 26, 15, NSColor::secondaryGray()};
}

} // namespace

OnBoardingItemControllerN::OnBoardingItemControllerN(const ViewContext &context, QWidget *parent)
    : OnBoardingItemControllerBase(pageStyle(), context, parent)
{
    setObjectName(QStringLiteral("OnBoardingItemControllerN"));
    titleTextField()->setFixedWidth(kTextWidth);
    descriptionTextField()->setFixedWidth(kTextWidth);

    m_nextButton = new NSButtonWithHandCursor(this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setFont(FontConstants::interMedium(15));
    m_nextButton->setFixedSize(kButtonWidth, kButtonHeight);
    m_nextButton->setLayerBackground(NSColor::accentBlue(), kButtonCornerRadius);
    m_nextButton->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(animationView(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(titleTextField(), 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    // Room for three lines, so the button stays put from page to page.
    descriptionTextField()->setMinimumHeight(3 * QFontMetrics(descriptionTextField()->font()).height() + 8);
    layout->addWidget(descriptionTextField(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(m_nextButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_nextButton, &QAbstractButton::clicked, this, &OnBoardingItemControllerN::nextTap);
}

OnBoardingItemControllerN::~OnBoardingItemControllerN() = default;

void OnBoardingItemControllerN::nextTap()
{
    if (m_delegate)
        m_delegate->didTapNext();
}

void OnBoardingItemControllerN::updateNextButtonTitle(bool isLastPage)
{
    m_nextButton->setTitle(localizer().text(isLastPage ? LocalizationKey::onBoardingFinishButton
                                                       : LocalizationKey::onBoardingNextButton),
                           Qt::white);
    m_nextButton->setAccessibleName(m_nextButton->text());
}

void OnBoardingItemControllerN::updateTexts()
{
    if (!dataObject())
        return;
    OnBoardingItemControllerBase::updateTexts();
    m_nextButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_nextButton->font());
    updateNextButtonTitle(false);
}
