#pragma once

#include <QLabel>

// A title that screen readers announce as a heading (the accessible role Heading), with its
// text as the accessible name.
class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit HeadingLabel(QWidget *parent = nullptr);
};
