/*
 * Builds the animation view and two centred, wrapping labels in the constructor and fills them
 * from the stored model when the view loads. The model is optional, and the filling steps skip
 * their work without it. Playing and stopping are passed on to the animation view, for the owner
 * to call as the page comes and goes.
 */
#include "ui/kit/controls/OnBoardingItemControllerBase.h"

#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSTextField.h"

#include <QLabel>

OnBoardingItemControllerBase::OnBoardingItemControllerBase(const Style &style, const ViewContext &context,
                                                           QWidget *parent)
    : NSViewControllerBase(context, parent), m_descriptionColor(style.descriptionColor)
{
    m_animationView = new ZQAnimationView(this);
    m_animationView->setObjectName(QStringLiteral("animationView"));
    m_animationView->setFixedSize(style.animationSize);
    m_animationView->setFocusPolicy(Qt::NoFocus);

    m_titleTextField = new QLabel(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_titleTextField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), style.titleFontSize));
    m_titleTextField->setAlignment(Qt::AlignHCenter);
    m_titleTextField->setWordWrap(true);
    // The palette is a copy, so it has to be set back on the label for the colour to apply.
    QPalette palette = m_titleTextField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleTextField->setPalette(palette);

    m_descriptionTextField = new QLabel(this);
    m_descriptionTextField->setObjectName(QStringLiteral("descriptionTextField"));
    m_descriptionTextField->setFont(FontConstants::interRegular(style.descriptionFontSize));
    m_descriptionTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_descriptionTextField->setWordWrap(true);
    palette = m_descriptionTextField->palette();
    palette.setColor(QPalette::WindowText, m_descriptionColor);
    m_descriptionTextField->setPalette(palette);
}

OnBoardingItemControllerBase::~OnBoardingItemControllerBase() = default;

void OnBoardingItemControllerBase::setDataObject(const OnBoardingItemModel &model)
{
    // Only stores the model. Set it before the view loads; after that, texts change with the next
    // updateTexts(), while the animation file is read only in viewDidLoad().
    m_dataObject = model;
}

void OnBoardingItemControllerBase::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    if (m_dataObject)
        m_animationView->setAnimation(m_dataObject->filename());
    // Called at load rather than in the constructor, so a subclass's override of updateTexts() is
    // reached.
    updateTexts();
}

void OnBoardingItemControllerBase::playAnimation()
{
    if (m_animationView)
        m_animationView->play();
}

void OnBoardingItemControllerBase::stopAnimation()
{
    if (m_animationView)
        m_animationView->stop(false);
}

void OnBoardingItemControllerBase::updateTexts()
{
    if (!m_dataObject)
        return;
    m_titleTextField->setText(m_dataObject->title());
    // Font and colour are passed along with the text; the font is read back from the label, so a
    // font set on it later is used at the next update.
    NSTextField::setStyledText(m_descriptionTextField, m_dataObject->description(), Qt::AlignHCenter,
                               m_descriptionTextField->font(), m_descriptionColor, 40, 4);
}
