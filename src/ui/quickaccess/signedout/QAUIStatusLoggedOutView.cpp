#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"

#include <QLabel>

QAUIStatusLoggedOutView::QAUIStatusLoggedOutView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent)
{
    setObjectName(QStringLiteral("QAUIStatusLoggedOutView"));
    auto *label = new QLabel(QStringLiteral("Signed out"));
    label->setStyleSheet(QStringLiteral("color: #B4BCCA; padding: 24px 12px;"));
    label->setAlignment(Qt::AlignCenter);
    setView(label);
}
