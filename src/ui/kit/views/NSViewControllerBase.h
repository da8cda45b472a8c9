#pragma once

#include "ui/kit/views/ViewContext.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Base of the application's view controllers: the controller is its own view.
// Holds the router and localizer it was given and tracks the controllers it presents.
// A subclass that is a linguaset::UILocalizableObserver is registered with the
// given localizer when its view loads and unregistered when it is destroyed.
class NSViewControllerBase : public QWidget
{
    Q_OBJECT

public:
    explicit NSViewControllerBase(const ViewContext &context, QWidget *parent = nullptr);
    ~NSViewControllerBase() override;

    // The application delegate as router, as given; none when none was given.
    virtual AppRouterProtocol *appRouter() const;
    linguaset::Localizer &localizer() const { return m_context.localizer; }
    // What this controller was given, to hand on to the controllers it makes.
    const ViewContext &viewContext() const { return m_context; }

    // True when this very instance (not an equal one) is presented by this controller.
    virtual bool isPresenting(const QWidget *controller) const;
    QList<QWidget *> presentedViewControllers() const;

    // Places and animates a presented controller over (or out of) the presenting one.
    using Animation = std::function<void(QWidget *presented, QWidget *presenting)>;
    // Records controller as presented; without an animation it fills this view at once.
    void presentViewController(QWidget *controller, const Animation &animate = {});
    // Forgets controller; without an animation it is hidden at once.
    void dismissViewController(QWidget *controller, const Animation &animate = {});

    bool isViewLoaded() const { return m_viewLoaded; }

Q_SIGNALS:
    void presentedViewControllersChanged();

protected:
    // Runs once, when the view is first polished (before it is first shown);
    // the localization registration follows it.
    virtual void viewDidLoad();
    bool event(QEvent *event) override;

private:
    ViewContext m_context;
    QList<QPointer<QWidget>> m_presented;
    bool m_viewLoaded = false;
};
