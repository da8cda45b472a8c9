#pragma once

#include "ui/kit/controls/OnBoardingPageControllerBase.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingItemViewController.h"

class NSButtonWithHandCursor;
struct QAUISectionContext;
namespace appnav {
class AppNavigatorUIProtocol;
}

// The onboarding pages inside the quick-access window: the four pages, their dots and one button
// that moves on and, on the last page, ends the onboarding through the window router.
class QAUIOnBoardingPageViewController : public OnBoardingPageControllerBase
{
    Q_OBJECT

public:
    explicit QAUIOnBoardingPageViewController(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIOnBoardingPageViewController() override;

    // The window router that ends the onboarding; none: the last page's button does nothing.
    appnav::AppNavigatorUIProtocol *appNavigator() const { return m_appNavigator; }
    void setAppNavigator(appnav::AppNavigatorUIProtocol *navigator) { m_appNavigator = navigator; }

    NSButtonWithHandCursor *nextButton() const { return m_nextButton; }
    QAUIOnBoardingItemViewController *selectedPage() const;

    virtual void nextTap();
    // The button's plain title: next.
    virtual void updateNextButtonTitle();
    void updateLocale() override;

    QSize sizeHint() const override;

protected:
    void viewDidLoad() override;
    OnBoardingItemControllerBase *makePage() override;
    void didShowPage(bool isLastPage) override;
    void didShowPages() override;
    void returnPressed() override;

private:
    appnav::AppNavigatorUIProtocol *m_appNavigator = nullptr;
    NSButtonWithHandCursor *m_nextButton = nullptr;
};
