#pragma once

#include "ui/kit/views/XibView.h"

// Five rating stars; its content is all it has.
class RateStarsView : public XibView
{
    Q_OBJECT

public:
    explicit RateStarsView(QWidget *parent = nullptr);
};
