#pragma once

#include "ui/kit/controls/OnBoardingItemControllerBase.h"

class NSButtonWithHandCursor;
class QSpacerItem;

// What a page of the onboarding window tells its page controller.
class OnBoardingItemControllerDelegate
{
public:
    virtual ~OnBoardingItemControllerDelegate() = default;
    virtual void didTapNext() = 0;
};

// One page of the onboarding window: animation, title, description and the next (finish) button.
// The texts and the animation are taken from the model when the view loads.
class OnBoardingItemControllerN : public OnBoardingItemControllerBase
{
    Q_OBJECT

public:
    explicit OnBoardingItemControllerN(const ViewContext &context, QWidget *parent = nullptr);
    ~OnBoardingItemControllerN() override;

    NSButtonWithHandCursor *nextButton() const { return m_nextButton; }

    OnBoardingItemControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(OnBoardingItemControllerDelegate *delegate) { m_delegate = delegate; }

    virtual void nextTap();
    // Finish on the last page, next on the others.
    virtual void updateNextButtonTitle(bool isLastPage);
    void updateTexts() override;

    // The small screen's layout: a smaller animation and less room between the parts.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

private:
    NSButtonWithHandCursor *m_nextButton = nullptr;
    QSpacerItem *m_animationToTitle = nullptr;
    QSpacerItem *m_titleToDescription = nullptr;
    QSpacerItem *m_descriptionToButton = nullptr;
    bool m_compact = false;
    OnBoardingItemControllerDelegate *m_delegate = nullptr;
};
