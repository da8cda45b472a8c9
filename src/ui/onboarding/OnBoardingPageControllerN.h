#pragma once

#include "ui/kit/controls/OnBoardingPageControllerBase.h"
#include "ui/onboarding/OnBoardingItemControllerN.h"

#include <QColor>

#include <functional>

class NSButtonWithHandCursor;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

// The onboarding window's content: the four pages with their dots, and under them the
// already-have-an-account line with its log-in button (hidden on the last page). Log in, or next
// on the last page, ends the onboarding through the window router.
class OnBoardingPageControllerN : public OnBoardingPageControllerBase, public OnBoardingItemControllerDelegate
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

    QWidget *welcomePageContainerView() const { return m_welcomePageContainerView; }
    NSButtonWithHandCursor *loginButton() const { return m_loginButton; }
    QWidget *loginStackView() const { return m_loginStackView; }
    QLabel *alreadyHaveAccountField() const { return m_alreadyHaveAccountField; }
    // The shown page, when it is one of ours.
    OnBoardingItemControllerN *selectedPage() const;

    // The regular layout when it fits in room, else the small screen's (a smaller animation, less
    // room between the parts): the next button stays in sight without scrolling.
    void fitRoom(const QSize &room);
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    virtual void loginTap();
    void didTapNext() override;
    void updateLocale() override;

protected:
    void viewDidLoad() override;
    OnBoardingItemControllerBase *makePage() override;
    void didShowPage(bool isLastPage) override;
    void didShowPages() override;
    void returnPressed() override;

private:
    void setupLoginViews();

    Environment m_env;
    QWidget *m_welcomePageContainerView = nullptr;
    NSButtonWithHandCursor *m_loginButton = nullptr;
    QWidget *m_loginStackView = nullptr;
    QLabel *m_alreadyHaveAccountField = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_pagesToDots = nullptr;
    QSpacerItem *m_dotsToLogin = nullptr;
    bool m_compact = false;
};
