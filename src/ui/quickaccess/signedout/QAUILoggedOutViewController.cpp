#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"

#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"

#include <QVBoxLayout>

QAUILoggedOutViewController::QAUILoggedOutViewController(QAUISectionContext &context, QWidget *parent)
    : QWidget(parent), m_loggedOutView(new QAUIStatusLoggedOutView(context))
{
    setObjectName(QStringLiteral("QAUILoggedOutViewController"));
    setFixedWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loggedOutView);
}
