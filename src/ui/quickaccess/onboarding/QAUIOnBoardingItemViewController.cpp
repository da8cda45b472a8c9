#include "ui/quickaccess/onboarding/QAUIOnBoardingItemViewController.h"

#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSTextField.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kAnimationWidth = 216;
constexpr int kAnimationHeight = 180;
constexpr int kSideMargin = 24;
constexpr int kDescriptionLines = 4;

} // namespace

QAUIOnBoardingItemViewController::QAUIOnBoardingItemViewController(const ViewContext &context,
                                                                   QWidget *parent)
    : NSViewControllerBase(context, parent)
{
    setObjectName(QStringLiteral("QAUIOnBoardingItemViewController"));
    m_animationView = new ZQAnimationView(this);
    m_animationView->setObjectName(QStringLiteral("animationView"));
    m_animationView->setFixedSize(kAnimationWidth, kAnimationHeight);
    m_animationView->setFocusPolicy(Qt::NoFocus);

    m_titleTextField = new QLabel(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_titleTextField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 18));
    m_titleTextField->setAlignment(Qt::AlignHCenter);
    m_titleTextField->setWordWrap(true);
    m_descriptionTextField = new QLabel(this);
    m_descriptionTextField->setObjectName(QStringLiteral("descriptionTextField"));
    m_descriptionTextField->setFont(FontConstants::interRegular(13));
    m_descriptionTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_descriptionTextField->setWordWrap(true);
    // Room for the longest description, so nothing below moves from page to page.
    m_descriptionTextField->setMinimumHeight(kDescriptionLines *
                                             (QFontMetrics(m_descriptionTextField->font()).height() + 4));
    for (QLabel *label : {m_titleTextField, m_descriptionTextField}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 12, kSideMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(m_animationView, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(m_titleTextField);
    layout->addSpacing(8);
    layout->addWidget(m_descriptionTextField);
    layout->addStretch(1);
}

QAUIOnBoardingItemViewController::~QAUIOnBoardingItemViewController() = default;

void QAUIOnBoardingItemViewController::setDataObject(const OnBoardingItemModel &model)
{
    m_dataObject = model;
}

void QAUIOnBoardingItemViewController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    if (m_dataObject)
        m_animationView->setAnimation(m_dataObject->filename());
    updateTexts();
}

void QAUIOnBoardingItemViewController::playAnimation()
{
    if (m_animationView)
        m_animationView->play();
}

void QAUIOnBoardingItemViewController::stopAnimation()
{
    if (m_animationView)
        m_animationView->stop(false);
}

void QAUIOnBoardingItemViewController::updateTexts()
{
    if (!m_dataObject)
        return;
    m_titleTextField->setText(m_dataObject->title());
    NSTextField::setStyledText(m_descriptionTextField, m_dataObject->description(), Qt::AlignHCenter,
                               m_descriptionTextField->font(), QColor(Qt::white), 40, 4);
}
