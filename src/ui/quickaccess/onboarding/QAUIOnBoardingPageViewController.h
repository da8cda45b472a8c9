#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/controls/NSPageController.h"
#include "ui/models/OnBoardingItemModel.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingItemViewController.h"

#include <QList>

class NSButtonWithHandCursor;
class NSPageControl;
class Scheduler;
struct QAUISectionContext;
namespace appnav {
class AppNavigatorUIProtocol;
}

// The onboarding pages inside the quick-access window: the four pages, their dots and one button
// that moves on and, on the last page, ends the onboarding through the window router.
class QAUIOnBoardingPageViewController : public NSPageController, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit QAUIOnBoardingPageViewController(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIOnBoardingPageViewController() override;

    // The window router that ends the onboarding; none: the last page's button does nothing.
    appnav::AppNavigatorUIProtocol *appNavigator() const { return m_appNavigator; }
    void setAppNavigator(appnav::AppNavigatorUIProtocol *navigator) { m_appNavigator = navigator; }

    NSPageControl *pageControl() const { return m_pageControl; }
    NSButtonWithHandCursor *nextButton() const { return m_nextButton; }
    const QList<OnBoardingItemModel> &dataArray() const { return m_dataArray; }
    // The array controller's selection: follows the shown page.
    int selectionIndex() const { return m_selectionIndex; }
    bool canSelectNext() const { return m_selectionIndex + 1 < m_dataArray.size(); }
    QAUIOnBoardingItemViewController *selectedPage() const;

    virtual void nextTap();
    // The button's plain title: next.
    virtual void updateNextButtonTitle();
    void updateLocale() override;

    QWidget *viewControllerForIdentifier(const QString &identifier) override;
    QString identifierForObject(int index) const override;

    QSize sizeHint() const override;

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void pageControllerWillStartLiveTransition() override;
    void pageControllerDidEndLiveTransition() override;

private:
    void setupPageController();
    void setupData();

    Scheduler &m_scheduler;
    appnav::AppNavigatorUIProtocol *m_appNavigator = nullptr;
    NSPageControl *m_pageControl = nullptr;
    NSButtonWithHandCursor *m_nextButton = nullptr;
    QList<OnBoardingItemModel> m_dataArray;
    int m_selectionIndex = 0;
};
