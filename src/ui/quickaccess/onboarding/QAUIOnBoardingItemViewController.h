#pragma once

#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/models/OnBoardingItemModel.h"

#include <optional>

class QLabel;
class ZQAnimationView;

// One onboarding page of the quick-access window: animation, title and description, taken from
// the model when the view loads. Without a model it shows no texts and loads no animation.
class QAUIOnBoardingItemViewController : public NSViewControllerBase
{
    Q_OBJECT

public:
    explicit QAUIOnBoardingItemViewController(const ViewContext &context, QWidget *parent = nullptr);
    ~QAUIOnBoardingItemViewController() override;

    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *descriptionTextField() const { return m_descriptionTextField; }
    ZQAnimationView *animationView() const { return m_animationView; }

    const std::optional<OnBoardingItemModel> &dataObject() const { return m_dataObject; }
    virtual void setDataObject(const OnBoardingItemModel &model);
    virtual void playAnimation();
    // Pauses; the animation stays loaded, so playing again resumes it.
    virtual void stopAnimation();
    virtual void updateTexts();

protected:
    void viewDidLoad() override;

private:
    QLabel *m_titleTextField = nullptr;
    QLabel *m_descriptionTextField = nullptr;
    ZQAnimationView *m_animationView = nullptr;
    std::optional<OnBoardingItemModel> m_dataObject;
};
