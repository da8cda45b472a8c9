/*
 * Lays out one onboarding page as a centred column of animation, title, description and button,
 * and switches it between a regular and a compact set of measures. The constructor builds the
 * column with the regular measures and keeps pointers to the spacers, which setCompact later
 * resizes in place. Button presses are not handled here but handed to the delegate. Reloading the
 * texts puts the button back to its "next" title, so the owner must call updateNextButtonTitle
 * again afterwards for the last page.
 */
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
constexpr int kItemButtonHeight = 44;
constexpr qreal kItemButtonCornerRadius = 8.0;

// The room between the parts, and the animation's size, in each layout.
struct ItemMetrics
{
    QSize animation;
    int animationToTitle;
    int titleToDescription;
    int descriptionToButton;
};
constexpr ItemMetrics kRegularItem{QSize(264, 220), 20, 10, 20};
// Animation height and gaps add up to 128 here (100 + 10 + 6 + 12) against 270 in the regular
// layout (220 + 20 + 10 + 20), so a compact page needs 142 less in height.
constexpr ItemMetrics kCompactItem{QSize(120, 100), 10, 6, 12};

OnBoardingItemControllerBase::Style itemPageStyle()
{
    return {kRegularItem.animation, 26, 15, NSColor::secondaryGray()};
}

// The caller adds the spacer to a layout, which then owns it; the pointers kept in the members are
// only for resizing and must not be deleted.
QSpacerItem *fixedSpace(int height)
{
    return new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace

OnBoardingItemControllerN::OnBoardingItemControllerN(const ViewContext &context, QWidget *parent)
    : OnBoardingItemControllerBase(itemPageStyle(), context, parent)
{
    setObjectName(QStringLiteral("OnBoardingItemControllerN"));
    titleTextField()->setFixedWidth(kTextWidth);
    descriptionTextField()->setFixedWidth(kTextWidth);

    m_nextButton = new NSButtonWithHandCursor(this);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setFont(FontConstants::interMedium(15));
    m_nextButton->setFixedSize(kButtonWidth, kItemButtonHeight);
    m_nextButton->setLayerBackground(NSColor::accentBlue(), kItemButtonCornerRadius);
    m_nextButton->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // vertically centred.
    layout->addStretch(1);
    layout->addWidget(animationView(), 0, Qt::AlignHCenter);
    m_animationToTitle = fixedSpace(kRegularItem.animationToTitle);
    layout->addSpacerItem(m_animationToTitle);
    layout->addWidget(titleTextField(), 0, Qt::AlignHCenter);
    m_titleToDescription = fixedSpace(kRegularItem.titleToDescription);
    layout->addSpacerItem(m_titleToDescription);
    // Room for three lines, so the button stays put from page to page.
    descriptionTextField()->setMinimumHeight(3 * QFontMetrics(descriptionTextField()->font()).height() + 8);
    layout->addWidget(descriptionTextField(), 0, Qt::AlignHCenter);
    m_descriptionToButton = fixedSpace(kRegularItem.descriptionToButton);
    layout->addSpacerItem(m_descriptionToButton);
    layout->addWidget(m_nextButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_nextButton, &QAbstractButton::clicked, this, &OnBoardingItemControllerN::nextTap);
}

OnBoardingItemControllerN::~OnBoardingItemControllerN() = default;

void OnBoardingItemControllerN::nextTap()
{
    // Without a delegate a press does nothing.
    if (m_delegate)
        m_delegate->didTapNext();
}

void OnBoardingItemControllerN::updateNextButtonTitle(bool isLastPage)
{
    m_nextButton->setTitle(localizer().text(isLastPage ? LocalizationKey::onBoardingFinishButton
                                                       : LocalizationKey::onBoardingNextButton),
                           Qt::white);
    // Taken from the button after setTitle, so that the accessible name follows each switch
    // between next and finish.
    m_nextButton->setAccessibleName(m_nextButton->text());
}

void OnBoardingItemControllerN::setCompact(bool compact)
{
    // The constructor has already applied the regular measures and m_compact starts false, so a
    // first call with false has nothing to do.
    if (compact == m_compact)
        return;
    m_compact = compact;
    const ItemMetrics &metrics = compact ? kCompactItem : kRegularItem;
    animationView()->setFixedSize(metrics.animation);
    m_animationToTitle->changeSize(0, metrics.animationToTitle, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_titleToDescription->changeSize(0, metrics.titleToDescription, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_descriptionToButton->changeSize(0, metrics.descriptionToButton, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed);
    // QSpacerItem::changeSize does not tell the layout about the new size; without this the old
    // cached sizes would stay in use.
    layout()->invalidate();
    // Passes the changed size hint on to the layout that holds this page.
    updateGeometry();
}

void OnBoardingItemControllerN::updateTexts()
{
    // Before a model is set there are no texts to show, and the button is left untouched too.
    if (!dataObject())
        return;
    OnBoardingItemControllerBase::updateTexts();
    m_nextButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_nextButton->font());
    // The page does not know its own position, so it assumes that another page follows.
    updateNextButtonTitle(false);
}
