#include "ui/onboarding/OnBoardingItemControllerN.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/style/NSTextField.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kAnimationWidth = 264;
constexpr int kAnimationHeight = 220;
constexpr int kTextWidth = 480;
constexpr int kButtonWidth = 220;
constexpr int kButtonHeight = 44;
constexpr qreal kButtonCornerRadius = 8.0;

} // namespace

OnBoardingItemControllerN::OnBoardingItemControllerN(const ViewContext &context, QWidget *parent)
    : NSViewControllerBase(context, parent)
{
    setObjectName(QStringLiteral("OnBoardingItemControllerN"));
    m_animationView = new ZQAnimationView(this);
    m_animationView->setObjectName(QStringLiteral("animationView"));
    m_animationView->setFixedSize(kAnimationWidth, kAnimationHeight);
    m_animationView->setFocusPolicy(Qt::NoFocus);

    m_titleTextField = new QLabel(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_titleTextField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 26));
    m_titleTextField->setAlignment(Qt::AlignHCenter);
    m_titleTextField->setWordWrap(true);
    m_titleTextField->setFixedWidth(kTextWidth);

    m_descriptionTextField = new QLabel(this);
    m_descriptionTextField->setObjectName(QStringLiteral("descriptionTextField"));
    m_descriptionTextField->setFont(FontConstants::interRegular(15));
    m_descriptionTextField->setAlignment(Qt::AlignHCenter);
    m_descriptionTextField->setWordWrap(true);
    m_descriptionTextField->setFixedWidth(kTextWidth);
    QPalette palette = m_descriptionTextField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_descriptionTextField->setPalette(palette);
    palette = m_titleTextField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleTextField->setPalette(palette);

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
    layout->addWidget(m_animationView, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(m_titleTextField, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    // Room for three lines, so the button stays put from page to page.
    m_descriptionTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_descriptionTextField->setMinimumHeight(3 * QFontMetrics(m_descriptionTextField->font()).height() + 8);
    layout->addWidget(m_descriptionTextField, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(m_nextButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_nextButton, &QAbstractButton::clicked, this, &OnBoardingItemControllerN::nextTap);
}

OnBoardingItemControllerN::~OnBoardingItemControllerN() = default;

void OnBoardingItemControllerN::setDataObject(const OnBoardingItemModel &model)
{
    m_dataObject = model;
}

void OnBoardingItemControllerN::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    if (m_dataObject)
        m_animationView->setAnimation(m_dataObject->filename());
    updateTexts();
}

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

void OnBoardingItemControllerN::playAnimation()
{
    if (m_animationView)
        m_animationView->play();
}

void OnBoardingItemControllerN::stopAnimation()
{
    if (m_animationView)
        m_animationView->stop(false);
}

void OnBoardingItemControllerN::updateTexts()
{
    if (!m_dataObject)
        return;
    m_titleTextField->setText(m_dataObject->title());
    NSTextField::setStyledText(m_descriptionTextField, m_dataObject->description(), Qt::AlignHCenter,
                               m_descriptionTextField->font(), NSColor::secondaryGray(), 40, 4);
    m_nextButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_nextButton->font());
    updateNextButtonTitle(false);
}
