#pragma once

#include <QWidget>

// A thin horizontal bar of a value from 0 to 100 (fractions kept).
class UpdateProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateProgressIndicator(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Clamped to 0 to 100; NaN reads 0.
    void setValue(double value);

    QSize sizeHint() const override { return {320, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};
