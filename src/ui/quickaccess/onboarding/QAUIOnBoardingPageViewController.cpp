#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"

#include <QLabel>
#include <QVBoxLayout>

QAUIOnBoardingPageViewController::QAUIOnBoardingPageViewController(QAUISectionContext &context,
                                                                   QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(context);
    setObjectName(QStringLiteral("QAUIOnBoardingPageViewController"));
    setFixedSize(320, 420);
    auto *label = new QLabel(QStringLiteral("Onboarding pages"));
    label->setStyleSheet(QStringLiteral("color: #B4BCCA;"));
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
