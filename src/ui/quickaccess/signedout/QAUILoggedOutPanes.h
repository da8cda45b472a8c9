#pragma once

#include "services/notifications/QAUINotificationParameters.h"

#include <QList>
#include <QMargins>

// What a view that carries the signed-out window's banners answers.
class QAUIErrorProtocol
{
public:
    virtual ~QAUIErrorProtocol() = default;
    virtual void showNotifications(const QList<QAUINotificationParameters> &notifications, bool animated) = 0;
    virtual void clearNotifications(bool animated) = 0;
};

// One of the signed-out window's alternative views, as its controller shows, hides and sizes it.
class QAUILoggedOutPane
{
public:
    virtual ~QAUILoggedOutPane() = default;
    virtual void setPaneHidden(bool hidden) = 0;
    // The view takes the height its content needs now.
    virtual void fitHeight() = 0;
};

// A view with a sign-in in progress: the loader, and after a while the reset offer.
class QAUISignInProgressView
{
public:
    virtual ~QAUISignInProgressView() = default;
    virtual void showProgressIndicator() = 0;
    virtual void hideProgressIndicator() = 0;
};

// The banner view that stands alone after a clear install.
class QAUIErrorPane : public QAUILoggedOutPane, public QAUIErrorProtocol
{
public:
    // The banners' side margins; the sign-in button under them follows.
    virtual void setNotificationInsets(const QMargins &insets) = 0;
};

// The clear-install view.
class QAUIClearInstallPane : public QAUILoggedOutPane, public QAUISignInProgressView
{
};

// The tenant-awareness view: it shows banners inside itself.
class QAUITenantAwarenessPane : public QAUILoggedOutPane,
                                public QAUISignInProgressView,
                                public QAUIErrorProtocol
{
public:
    // Rebuilds its status rows and layout.
    virtual void refresh() = 0;
};
