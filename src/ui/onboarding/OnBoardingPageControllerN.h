#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/controls/NSPageController.h"
#include "ui/models/OnBoardingItemModel.h"
#include "ui/onboarding/OnBoardingItemControllerN.h"

#include <QColor>
#include <QList>

#include <functional>

class NSButtonWithHandCursor;
class NSPageControl;
class QLabel;
class Scheduler;

// The onboarding window's content: the four pages with their dots, and under them the
// already-have-an-account line with its log-in button (hidden on the last page). Log in, or next
// on the last page, ends the onboarding through the window router.
class OnBoardingPageControllerN : public NSPageController,
                                  public OnBoardingItemControllerDelegate,
                                  public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    struct Environment
    {
        // The router's end of the onboarding; none: the buttons do nothing.
        std::function<void()> skipOnBoardingScreen;
    };

    inline static const QColor loginButtonColor = QColor(0x6F, 0x9C, 0xD9);
    inline static const QColor activeDotColor = QColor(0x26, 0x6F, 0xE2);
    inline static const QColor inactiveDotColor = QColor(0x6F, 0x9C, 0xD9);

    OnBoardingPageControllerN(Environment environment, Scheduler &scheduler, const ViewContext &context,
                              QWidget *parent = nullptr);
    ~OnBoardingPageControllerN() override;

    NSPageControl *pageControl() const { return m_pageControl; }
    QWidget *welcomePageContainerView() const { return m_welcomePageContainerView; }
    NSButtonWithHandCursor *loginButton() const { return m_loginButton; }
    QWidget *loginStackView() const { return m_loginStackView; }
    QLabel *alreadyHaveAccountField() const { return m_alreadyHaveAccountField; }
    const QList<OnBoardingItemModel> &dataArray() const { return m_dataArray; }
    // The array controller's selection: follows the shown page.
    int selectionIndex() const { return m_selectionIndex; }
    bool canSelectNext() const { return m_selectionIndex + 1 < m_dataArray.size(); }
    // The shown page, when it is one of ours.
    OnBoardingItemControllerN *selectedPage() const;

    virtual void loginTap();
    void didTapNext() override;
    void updateLocale() override;

    // The page for an identifier: a page for a number, an empty view for anything else.
    QWidget *viewControllerForIdentifier(const QString &identifier) override;
    QString identifierForObject(int index) const override;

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
    void setupLoginViews();

    Environment m_env;
    Scheduler &m_scheduler;
    NSPageControl *m_pageControl = nullptr;
    QWidget *m_welcomePageContainerView = nullptr;
    NSButtonWithHandCursor *m_loginButton = nullptr;
    QWidget *m_loginStackView = nullptr;
    QLabel *m_alreadyHaveAccountField = nullptr;
    QList<OnBoardingItemModel> m_dataArray;
    int m_selectionIndex = 0;
};
