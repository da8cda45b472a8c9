#pragma once

#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

// Stand-in until the signed-out view is built: shows what will be there.
class QAUIStatusLoggedOutView : public QAUIStackMemberView, public QAUIStackMemberDelegate
{
    Q_OBJECT

public:
    explicit QAUIStatusLoggedOutView(QAUISectionContext &context, QWidget *parent = nullptr);

    int contentHeight() const override { return 0; }
    void showAppManagementRecovery() {}
};
