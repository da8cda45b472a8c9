#pragma once

#include "ui/kit/controls/OnBoardingItemControllerBase.h"

// One onboarding page of the quick-access window: animation, title and description, taken from
// the model when the view loads. Without a model it shows no texts and loads no animation.
class QAUIOnBoardingItemViewController : public OnBoardingItemControllerBase
{
    Q_OBJECT

public:
    explicit QAUIOnBoardingItemViewController(const ViewContext &context, QWidget *parent = nullptr);
    ~QAUIOnBoardingItemViewController() override;
};
