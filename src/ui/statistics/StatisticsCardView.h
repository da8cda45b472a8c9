#pragma once

#include "services/statistics/StatisticsRecords.h"

#include <QWidget>

class ElidingLabel;
class QLabel;

// One device figure: a rounded tile with the card's title above its value.
class StatisticsCardView : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsCardView(const DisplayCard &card, QWidget *parent = nullptr);

    void setCard(const DisplayCard &card);
    const DisplayCard &card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    ElidingLabel *valueLabel() const { return m_value; }
    // Wide enough for the whole title and value: the row of cards gives a long value (memory)
    // the room that the short ones leave, instead of cutting it.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DisplayCard m_card;
    QLabel *m_title;
    ElidingLabel *m_value;
};
