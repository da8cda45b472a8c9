#pragma once

#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/models/OnBoardingItemModel.h"

#include <optional>

class NSButtonWithHandCursor;
class QLabel;
class ZQAnimationView;

// What a page of the onboarding window tells its page controller.
class OnBoardingItemControllerDelegate
{
public:
    virtual ~OnBoardingItemControllerDelegate() = default;
    virtual void didTapNext() = 0;
};

// One page of the onboarding window: animation, title, description and the next (finish) button.
// The texts and the animation are taken from the model when the view loads.
class OnBoardingItemControllerN : public NSViewControllerBase
{
    Q_OBJECT

public:
    explicit OnBoardingItemControllerN(const ViewContext &context, QWidget *parent = nullptr);
    ~OnBoardingItemControllerN() override;

    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *descriptionTextField() const { return m_descriptionTextField; }
    NSButtonWithHandCursor *nextButton() const { return m_nextButton; }
    ZQAnimationView *animationView() const { return m_animationView; }

    const std::optional<OnBoardingItemModel> &dataObject() const { return m_dataObject; }
    virtual void setDataObject(const OnBoardingItemModel &model);
    OnBoardingItemControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(OnBoardingItemControllerDelegate *delegate) { m_delegate = delegate; }

    virtual void nextTap();
    // Finish on the last page, next on the others.
    virtual void updateNextButtonTitle(bool isLastPage);
    virtual void playAnimation();
    // Pauses; the animation stays loaded.
    virtual void stopAnimation();
    virtual void updateTexts();

protected:
    void viewDidLoad() override;

private:
    QLabel *m_titleTextField = nullptr;
    QLabel *m_descriptionTextField = nullptr;
    NSButtonWithHandCursor *m_nextButton = nullptr;
    ZQAnimationView *m_animationView = nullptr;
    std::optional<OnBoardingItemModel> m_dataObject;
    OnBoardingItemControllerDelegate *m_delegate = nullptr;
};
