#pragma once

#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/models/OnBoardingItemModel.h"

#include <QColor>
#include <QSize>

#include <optional>

class QLabel;
class ZQAnimationView;

// One onboarding page: animation, title and description, taken from the model when the view
// loads. Without a model it shows no texts and loads no animation. The base makes and fills the
// three views; the subclass places them and adds what else its page shows.
class OnBoardingItemControllerBase : public NSViewControllerBase
{
    Q_OBJECT

public:
    struct Style
    {
        QSize animationSize;
        int titleFontSize = 0;
        int descriptionFontSize = 0;
        QColor descriptionColor;
    };

    ~OnBoardingItemControllerBase() override;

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
    OnBoardingItemControllerBase(const Style &style, const ViewContext &context, QWidget *parent);

    void viewDidLoad() override;

private:
    QColor m_descriptionColor;
    QLabel *m_titleTextField = nullptr;
    QLabel *m_descriptionTextField = nullptr;
    ZQAnimationView *m_animationView = nullptr;
    std::optional<OnBoardingItemModel> m_dataObject;
};
