#pragma once

#include "platform/daemonlink/types/ZQPublicIPInfo.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/sections/QAUIQuickAccessViewDelegate.h"

// Stand-in until the section is built: shows what will be there.
class QAUINetworkView : public QAUIStackMemberView, public QAUIStackMemberDelegate
{
    Q_OBJECT

public:
    explicit QAUINetworkView(QAUISectionContext &context, QWidget *parent = nullptr);

    int contentHeight() const override { return 0; }
    QAUIQuickAccessViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QAUIQuickAccessViewDelegate *delegate) { m_delegate = delegate; }
    void reloadView() {}
    void updateIpAddress(const ZQPublicIPInfo &info) { Q_UNUSED(info); }
    void updateTimeConnected(const QString &time) { Q_UNUSED(time); }
    void updateVPNState() {}

private:
    QAUIQuickAccessViewDelegate *m_delegate = nullptr;
};
