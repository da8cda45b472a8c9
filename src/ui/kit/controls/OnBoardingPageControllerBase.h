#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/controls/NSPageController.h"
#include "ui/models/OnBoardingItemModel.h"

#include <QColor>
#include <QList>

#include <optional>

class NSPageControl;
class OnBoardingItemControllerBase;
class Scheduler;

// Pages through the onboarding pages with their dots: a click on a dot moves there, Left and Right
// one page; the shown page's animation plays (half a second after the pages are shown) and stops
// when it is left or hidden. The subclass makes the pages, places the page view and the dots, and
// says what moving on, Return and the end of a transition do.
class OnBoardingPageControllerBase : public NSPageController, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    struct DotColors
    {
        QColor inactive;
        QColor active;
        // A ring around the inactive dots, when given.
        std::optional<QColor> inactiveBorder;
    };

    ~OnBoardingPageControllerBase() override;

    NSPageControl *pageControl() const { return m_pageControl; }
    const QList<OnBoardingItemModel> &dataArray() const { return m_dataArray; }
    // The array controller's selection: follows the shown page.
    int selectionIndex() const { return m_selectionIndex; }
    bool canSelectNext() const { return m_selectionIndex + 1 < m_dataArray.size(); }

    // The page for an identifier: a page for a number, an empty view for anything else.
    QWidget *viewControllerForIdentifier(const QString &identifier) override;
    QString identifierForObject(int index) const override;

protected:
    OnBoardingPageControllerBase(const DotColors &dotColors, Scheduler &scheduler, const ViewContext &context,
                                 QWidget *parent);

    // A new, empty page; the base gives it its model.
    virtual OnBoardingItemControllerBase *makePage() = 0;
    // A transition ended; the shown page's animation plays already.
    virtual void didShowPage(bool isLastPage) = 0;
    // The pages were shown (the focus goes to the subclass's button); the animation plays later.
    virtual void didShowPages() = 0;
    // Return or Enter was pressed.
    virtual void returnPressed() = 0;

    // The shown page, when it is one.
    OnBoardingItemControllerBase *shownPage() const;
    // Reloads the pages in the localizer's language and sets up the dots for them.
    void setupPageController();
    // Reloads the pages in the localizer's language.
    void setupData();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void pageControllerWillStartLiveTransition() override;
    void pageControllerDidEndLiveTransition() override;

private:
    DotColors m_dotColors;
    Scheduler &m_scheduler;
    NSPageControl *m_pageControl = nullptr;
    QList<OnBoardingItemModel> m_dataArray;
    int m_selectionIndex = 0;
};
