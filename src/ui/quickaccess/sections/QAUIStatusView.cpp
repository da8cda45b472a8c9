#include "ui/quickaccess/sections/QAUIStatusView.h"

#include <QLabel>

QAUIStatusView::QAUIStatusView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent)
{
    setObjectName(QStringLiteral("QAUIStatusView"));
    auto *label = new QLabel(QStringLiteral("Status rows"));
    label->setStyleSheet(QStringLiteral("color: #B4BCCA; padding: 4px 12px;"));
    setView(label);
}
