#pragma once

#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

// Stand-in until the section is built: shows what will be there.
class QAUIStatusView : public QAUIStackMemberView, public QAUIStackMemberDelegate
{
    Q_OBJECT

public:
    explicit QAUIStatusView(QAUISectionContext &context, QWidget *parent = nullptr);

    int contentHeight() const override { return 0; }
    void refreshStatusView() {}
};
