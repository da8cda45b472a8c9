#pragma once

#include "ui/quickaccess/QAUISectionContext.h"

#include <QWidget>

// Stand-in until the onboarding pages are built: shows what will be there.
class QAUIOnBoardingPageViewController : public QWidget
{
    Q_OBJECT

public:
    explicit QAUIOnBoardingPageViewController(QAUISectionContext &context, QWidget *parent = nullptr);
};
