#include "ui/quickaccess/sections/QAUINetworkView.h"

#include <QLabel>

QAUINetworkView::QAUINetworkView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent)
{
    setObjectName(QStringLiteral("QAUINetworkView"));
    auto *label = new QLabel(QStringLiteral("Selected location"));
    label->setStyleSheet(QStringLiteral("color: #B4BCCA; padding: 4px 12px;"));
    setView(label);
}
