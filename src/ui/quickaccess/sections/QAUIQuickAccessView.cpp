/*
 * Builds a section whose content is a single styled caption label, handed to the stack-member base
 * class as its view.
 */
#include "ui/quickaccess/sections/QAUIQuickAccessView.h"

#include <QLabel>

QAUIQuickAccessView::QAUIQuickAccessView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent)
{
    setObjectName(QStringLiteral("QAUIQuickAccessView"));
    auto *label = new QLabel(QStringLiteral("Recent locations"));
    label->setStyleSheet(QStringLiteral("color: #B4BCCA; padding: 4px 12px;"));
    setView(label);
}
